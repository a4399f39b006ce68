/*
 * Drives the opt-in Safari source from the main thread. start() watches Safari's launch and quit,
 * refreshTimer() decides whether the repeating scan timer runs, and the switch and host-list
 * setters write to Defaults and then rescan. The permission request and the tab commands go to the
 * Apple Event queue with a weak handle on alive_, so replies that arrive after destruction do
 * nothing, and jobsInFlight_ counts what is still outstanding. A play command that went through
 * arms a check that the next successful scan turns into the autoplay notice or clears.
 */
#include "Kelo/music/SafariMediaProvider.hpp"

#include "core/app/PermissionGuideCatalog.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/AutomationState.hpp"
#include "core/music/MediaCommand.hpp"
#include "core/nowplaying/SafariAutomationMapper.hpp"
#include "core/nowplaying/SafariControlParser.hpp"
#include "core/nowplaying/SafariErrorClassifier.hpp"
#include "core/nowplaying/SafariReadingParser.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaProviderInternal.hpp"

#include <algorithm>

namespace kelo {

namespace {

using safari_provider::errorNumber;
using safari_provider::Kind;
using safari_provider::kSafari;

// Returned when a tab command is refused because Safari blocks JavaScript from Apple Events;
// unlike a refused read, this does not latch the automatic scans off.
constexpr const char* kBlockedControlReason =
    "ligue \"Permitir JavaScript de Apple Events\" no Safari (veja Ajustes > Avançado)";

// The permission request's answer, from the Apple Event queue.
struct AutomationAnswer {
    // The raw status of the permission query, before any refinement.
    std::int32_t status = 0;
    // Replaced in every path: first by the state built from the raw status, then possibly by the
    // window count's mapping.
    AutomationState state = AutomationState::allowed();
    // Only for the log line written when the answer arrives.
    std::string description;
};

// Runs on the Apple Event queue. It passes true where the scan's silent check passes false. An
// allowed or denied status is final. Any other status is refined, when Safari runs, by one
// window-count script: its error number, or none on success, is mapped to a state, and that label
// is appended to the description. With Safari closed, the state stays the one built from the raw
// status.
AutomationAnswer askAutomation(AppleEventSession& session) {
    AutomationAnswer answer;
    answer.status = session.permission(kSafari, true);
    answer.description = AutomationStatusCode::describe(answer.status);
    answer.state = AutomationState(answer.status);
    if (answer.status == AutomationStatusCode::allowed ||
        answer.status == AutomationStatusCode::errAEEventNotPermitted) {
        return answer;
    }
    // Not asked, closed or unknown: one harmless script tells what Safari itself says.
    if (session.isRunning(kSafari)) {
        const AppleScriptRunner::Outcome count = session.runScript(SafariScripts::countWindowsScript());
        answer.state = SafariAutomationMapper::state(count.failed() ? std::optional<std::int64_t>(errorNumber(count))
                                                                    : std::nullopt);
        answer.description += "; count windows: " + answer.state.label();
    }
    return answer;
}

// False both when there is no state and for any kind other than allowed.
bool isAllowed(const std::optional<AutomationState>& state) {
    return state && state->kind() == AutomationState::Kind::allowed;
}

}  // namespace

SafariMediaProvider::SafariMediaProvider(Defaults& defaults, AppleEventQueue& appleEvents, PlayerEvents& running,
                                         Scheduler& scheduler, DiagnosticsLog& log, Options options, DateClock clock,
                                         QObject* parent)
    : SafariMediaSource(parent),
      defaults_(defaults),
      appleEvents_(appleEvents),
      running_(running),
      scheduler_(scheduler),
      log_(log),
      options_(std::move(options)),
      clock_(std::move(clock)) {
    isEnabled_ = defaults_.boolValue(enabledKey);
    // Only a key never written gives the standard list; an emptied one stays empty.
    const std::optional<DefaultsValue> stored = defaults_.object(hostsKey);
    policy_ = stored && stored->holds<std::string>() ? SafariHostPolicy::parse(*stored->get<std::string>())
                                                     : SafariHostPolicy::standard();
    // The policy's own rendering is kept, so stored text is shown in the policy's normalized form.
    hostsText_ = policy_.text();
    diagnosis_.optInEnabled = isEnabled_;
}

SafariMediaProvider::~SafariMediaProvider() {
    // Only the launch and quit connections need undoing; queued callbacks are stopped by alive_
    // expiring.
    for (const QMetaObject::Connection& c : observers_) QObject::disconnect(c);
}

// --- published values --------------------------------------------------------------

void SafariMediaProvider::setSources(std::vector<MediaSource> sources) {
    // An equal list neither emits nor calls onChange_, so a scan that finds the same tabs is
    // silent for the views.
    if (sources == sources_) return;
    sources_ = std::move(sources);
    emit changed();
    if (onChange_) onChange_();
}

bool SafariMediaProvider::safariRuns() const {
    return running_.isRunning(kSafari);
}

std::string SafariMediaProvider::bundleIDForTexts() const {
    // An empty configured ID falls back to the catalog's default, so the self-test text always
    // names a bundle.
    return options_.bundleID.empty() ? std::string(PermissionGuideCatalog::defaultBundleID) : options_.bundleID;
}

// --- start, stop, switches ------------------------------------------------------------

void SafariMediaProvider::start() {
    // Calling start twice adds no second pair of connections.
    if (active_) return;
    active_ = true;
    // Launch and quit events of other players are ignored; only Safari's re-evaluate the timer.
    const auto watch = [this](const QString& bundleID) {
        if (bundleID.toStdString() == kSafari) refreshTimer();
    };
    observers_.push_back(connect(&running_, &PlayerEvents::launched, this, watch));
    observers_.push_back(connect(&running_, &PlayerEvents::terminated, this, watch));
    refreshTimer();
}

void SafariMediaProvider::stop() {
    if (!active_) return;
    active_ = false;
    // A scan already in flight sees the new epoch in its callback and is not applied.
    ++scanEpoch_;
    for (const QMetaObject::Connection& c : observers_) QObject::disconnect(c);
    observers_.clear();
    stopTimer();
    clear(Status::of(Kind::off));
}

// Enabled, active and Safari running: the timer starts if needed, with an immediate scan unless
// latched. Enabled with Safari closed: the list is cleared as safariNotRunning. Switched off:
// cleared as off. Enabled with Safari running but the provider not started: only the timer stops.
void SafariMediaProvider::refreshTimer() {
    const bool runs = safariRuns();
    if (active_ && isEnabled_ && runs) {
        if (!timerRunning_) startTimer();
        if (active_ && isEnabled_ && !javascriptLatched_) scan();
        return;
    }
    stopTimer();
    if (isEnabled_) {
        // Running here means only that the provider is not started: nothing to clear.
        if (!runs) clear(Status::of(Kind::safariNotRunning));
    } else {
        clear(Status::of(Kind::off));
    }
}

void SafariMediaProvider::startTimer() {
    timerRunning_ = true;
    // A fresh token invalidates every tick scheduled by an earlier timer, so a stop followed by a
    // start never leaves two chains.
    scheduleTick(++timerToken_);
}

// Each tick reschedules itself with the same token. The chain ends once stopTimer or startTimer
// moves timerToken_ on, or once the provider is gone. The token is checked again after the scan so
// that a change made during the tick also ends the chain.
void SafariMediaProvider::scheduleTick(std::uint64_t token) {
    scheduler_.after(scanInterval, [weak = std::weak_ptr<int>(alive_), this, token] {
        if (!weak.lock() || token != timerToken_) return;
        if (active_ && isEnabled_ && !javascriptLatched_) scan();
        if (token == timerToken_) scheduleTick(token);
    });
}

void SafariMediaProvider::stopTimer() {
    timerRunning_ = false;
    // Moving the token on is what cancels the pending tick; the scheduled call itself stays queued
    // and returns early.
    ++timerToken_;
}

// The value is written and logged even when it is unchanged. Turning on re-evaluates the timer and
// then asks for Automation with no completion. Turning off drops any scan in flight through the
// epoch, forgets the tracked tabs, lets refreshTimer clear the list as off, and removes the test
// result and the notice.
void SafariMediaProvider::setEnabled(bool on) {
    if (on != isEnabled_) {
        isEnabled_ = on;
        emit changed();
    }
    defaults_.set(enabledKey, on);
    log_.log(logCategory, on ? "fonte Safari ligada (opt-in)" : "fonte Safari desligada");
    if (on) {
        refreshTimer();
        requestAutomation(nullptr);
    } else {
        ++scanEpoch_;
        tracker_.reset();
        refreshTimer();
        setTestResult(std::nullopt);
        setNotice(std::nullopt);
    }
}

void SafariMediaProvider::setHostsText(const std::string& text) {
    // Whatever the user typed is replaced by the policy's rendering, and that rendering is what is
    // stored.
    policy_ = SafariHostPolicy::parse(text);
    const std::string shown = policy_.text();
    if (shown != hostsText_) {
        hostsText_ = shown;
        emit changed();
    }
    defaults_.set(hostsKey, shown);
    // The new host list takes effect at once instead of waiting up to one scan interval.
    if (isEnabled_ && active_ && !javascriptLatched_) scan();
}

// --- reports ---------------------------------------------------------------------------

std::string SafariMediaProvider::summary() const {
    return "fonte Safari: " + status_.label() + ", " +
           text::formatInteger(static_cast<std::int64_t>(policy_.hosts().size())) + " host(s) permitido(s), " +
           text::formatInteger(static_cast<std::int64_t>(sources_.size())) + " aba(s) listada(s)";
}

DiagnosticsSection SafariMediaProvider::diagnosticSection() const {
    DiagnosticsSection section;
    section.title = "Safari (fonte opcional)";
    // The diagnosis renders its own lines in the configured zone; the host list and the fixed
    // steps line follow.
    section.lines = diagnosis_.reportLines(options_.timeZoneID);
    section.lines.push_back("Sites permitidos: " + text::join(policy_.hosts(), ", "));
    section.lines.emplace_back(reportSteps);
    return section;
}

// Follows the order of sources_. A listed source without a stored tab reference is skipped.
std::vector<SafariTabCandidate> SafariMediaProvider::tabCandidates() const {
    std::vector<SafariTabCandidate> out;
    for (const MediaSource& source : sources_) {
        const auto it = refs_.find(source.id);
        if (it == refs_.end()) continue;
        out.push_back({it->second.windowID, it->second.tabIndex, source.title});
    }
    return out;
}

// --- commands, permission, self-test --------------------------------------------------------

void SafariMediaProvider::perform(MediaCommand command, const std::string& sourceID,
                                  std::function<void(MediaControlResult)> completion) {
    const auto done = [&completion](MediaControlResult result) {
        if (completion) completion(std::move(result));
    };
    // Checks run before anything is queued. An unknown source, a missing reference or a command
    // the planner rejects each give unsupported. Then Safari must run. Then either the last
    // diagnosis or the queue's cached state must say allowed.
    const auto source =
        std::find_if(sources_.begin(), sources_.end(), [&](const MediaSource& s) { return s.id == sourceID; });
    if (source == sources_.end()) return done(MediaControlResult::unsupported());
    const auto ref = refs_.find(sourceID);
    if (ref == refs_.end()) return done(MediaControlResult::unsupported());
    // The resolved command, not the one asked for, is both sent and remembered for the play check.
    const std::optional<MediaCommand> resolved = MediaCommandPlanner::resolve(command, *source);
    if (!resolved) return done(MediaControlResult::unsupported());
    if (!safariRuns()) return done(MediaControlResult::notRunning());
    if (!isAllowed(diagnosis_.automation) && !isAllowed(appleEvents_.cachedState(kSafari))) {
        return done(MediaControlResult::needsPermission());
    }

    const SafariTabRef& tab = ref->second;
    // The script targets the tab by window ID and index, with control JavaScript built for the
    // tab's host.
    const std::string script = SafariScripts::doJavaScriptScript(SafariScripts::controlJavaScript(*resolved, tab.host),
                                                                 tab.windowID, tab.tabIndex);
    // Counted until the reply comes back.
    ++jobsInFlight_;
    appleEvents_.runScript(script, [weak = std::weak_ptr<int>(alive_), this, sent = *resolved, sourceID,
                                    completion = std::move(completion)](AppleScriptRunner::Outcome outcome) {
        // Decremented only while the provider lives; after that, only the completion runs.
        if (weak.lock()) --jobsInFlight_;
        const auto finish = [&completion](MediaControlResult result) {
            if (completion) completion(std::move(result));
        };
        // A denial asks for permission and a vanished Safari reports not running. A timeout and
        // any other code fail with that code; a blocked-JavaScript error gets its own reason.
        if (outcome.failed()) {
            const int code = errorNumber(outcome);
            if (code == AutomationStatusCode::errAEEventNotPermitted) {
                return finish(MediaControlResult::needsPermission());
            }
            if (code == AutomationStatusCode::probeTimedOut) return finish(MediaControlResult::failed(code));
            if (code == AutomationStatusCode::procNotFound) return finish(MediaControlResult::notRunning());
            // A refused control does not stop the scans: only a refused read does.
            if (SafariErrorClassifier::isJavaScriptFromAppleEventsBlocked(code, *outcome.errorMessage)) {
                return finish(MediaControlResult::blocked(kBlockedControlReason));
            }
            return finish(MediaControlResult::failed(code));
        }
        // Even a script that succeeded carries the page's own answer, which the parser turns into
        // the result.
        const MediaControlResult result = SafariControlParser::result(outcome.text.value_or(""));
        if (result.kind() == MediaControlResult::Kind::ok) {
            if (weak.lock()) {
                // Only play and toggle arm the check, so that the next scan can tell whether the
                // tab really started playing.
                if (sent == MediaCommand::play || sent == MediaCommand::togglePlayPause) pendingPlayCheck_ = sourceID;
                // Show the new state without waiting for the timer.
                scheduler_.after(rescanDelay, [weak, this] {
                    if (!weak.lock()) return;
                    if (active_ && isEnabled_ && !javascriptLatched_) scan();
                });
            }
        }
        finish(result);
    });
}

// Runs at the end of each successful scan and consumes the armed source ID once. A tab that is
// still listed but not playing brings the autoplay notice. A tab that is playing, or no longer
// listed, clears any notice.
void SafariMediaProvider::finishPlayCheck() {
    if (!pendingPlayCheck_) return;
    const std::string id = *pendingPlayCheck_;
    pendingPlayCheck_.reset();
    const auto it = std::find_if(sources_.begin(), sources_.end(), [&](const MediaSource& s) { return s.id == id; });
    if (it != sources_.end() && it->state != MediaPlaybackState::playing) {
        setNotice(std::string(autoplayNotice));
    } else {
        setNotice(std::nullopt);
    }
}

void SafariMediaProvider::requestAutomation(std::function<void()> completion) {
    // With Safari closed, appNotRunning is recorded, the closed notice is shown and the completion
    // runs at once; nothing is queued.
    if (!safariRuns()) {
        SafariDiagnosis d = diagnosis_;
        d.optInEnabled = isEnabled_;
        d.safariRunning = false;
        d.automation = AutomationState::appNotRunning();
        setDiagnosis(std::move(d));
        // Kelo never opens Safari itself.
        setNotice(std::string(closedNotice));
        log_.log(logCategory, "pedido de Automação Safari adiado: Safari fechado");
        if (completion) completion();
        return;
    }
    // Nothing to bring forward here: this desktop shows no consent prompt.
    ++jobsInFlight_;
    appleEvents_.perform(
        [](AppleEventSession& session) { return askAutomation(session); },
        [weak = std::weak_ptr<int>(alive_), this, completion = std::move(completion)](AutomationAnswer answer) {
            // Once the provider is gone, neither the counter nor the completion is touched.
            if (!weak.lock()) return;
            --jobsInFlight_;
            log_.log(logCategory, "pedido de Automação Safari: " + answer.description);
            SafariDiagnosis d = diagnosis_;
            d.optInEnabled = isEnabled_;
            d.safariRunning = safariRuns();
            d.automation = answer.state;
            setDiagnosis(std::move(d));
            // Removes the closed notice, or any earlier one, once an answer has arrived.
            setNotice(std::nullopt);
            // Even while latched: the user asked.
            if (isEnabled_) scan();
            if (completion) completion();
        });
}

// Ignored while a test runs. With the switch off, it only shows testOffText. Otherwise it marks
// testing, requests Automation and, on completion, lifts the JavaScript latch so the automatic
// scans resume. It then writes the diagnosis' own result text.
void SafariMediaProvider::runTest() {
    if (isTesting_) return;
    if (!isEnabled_) {
        setTestResult(std::string(testOffText));
        return;
    }
    setTesting(true);
    setTestResult(std::string(testingText));
    requestAutomation([weak = std::weak_ptr<int>(alive_), this] {
        if (!weak.lock()) return;
        javascriptLatched_ = false;
        // With Safari open the request has already started a scan.
        if (!safariRuns()) scan();
        setTestResult(diagnosis_.testResultText(bundleIDForTexts(), options_.timeZoneID));
        setTesting(false);
    });
}

}  // namespace kelo
