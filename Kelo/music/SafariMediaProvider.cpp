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

#include <algorithm>

namespace kelo {

// The outcome of one scan job, handed from the Apple Event queue to the main thread.
struct SafariScanRaw {
    enum class Kind {
        notAllowed,  // the silent check: not asked, denied, no answer in time, Safari gone
        listFailed,  // the tab-list script failed
        jsBlocked,  // a read was refused: JavaScript from Apple Events is off
        deniedMidScan,  // a read failed with -1743
        ok,  // the list was read and every allowed tab up to the limit was tried
    };

    Kind kind = Kind::ok;
    // notAllowed, listFailed.
    std::optional<AutomationState> automation;
    // listFailed, jsBlocked, deniedMidScan.
    std::int64_t code = 0;
    std::string message;
    std::int64_t windows = 0;
    std::int64_t tabsRead = 0;
    std::int64_t allowed = 0;
    // ok.
    std::int64_t scanned = 0;
    std::int64_t playing = 0;
    std::vector<SafariTabReading> readings;
    std::map<std::string, SafariTabRef> refs;
    bool jsOK = false;
    std::optional<std::int64_t> jsErrorCode;
    std::optional<std::string> jsErrorMessage;
};

namespace {

using Kind = SafariSourceStatus::Kind;

const std::string kSafari(SafariScripts::bundleID);

constexpr const char* kBlockedControlReason =
    "ligue \"Permitir JavaScript de Apple Events\" no Safari (veja Ajustes > Avançado)";

int errorNumber(const AppleScriptRunner::Outcome& outcome) {
    return outcome.errorCode.value_or(0);
}

// Runs on the Apple Event queue: touches nothing but its own copy of the policy.
SafariScanRaw runScan(AppleEventSession& session, const SafariHostPolicy& policy) {
    SafariScanRaw raw;
    const std::int32_t permission = session.permission(kSafari, false);
    if (permission == AutomationStatusCode::errAEEventWouldRequireUserConsent ||
        permission == AutomationStatusCode::errAEEventNotPermitted ||
        permission == AutomationStatusCode::probeTimedOut || permission == AutomationStatusCode::procNotFound) {
        raw.kind = SafariScanRaw::Kind::notAllowed;
        raw.automation = AutomationState(permission);
        return raw;
    }

    const AppleScriptRunner::Outcome list = session.runScript(SafariScripts::listTabsScript());
    if (list.failed()) {
        raw.kind = SafariScanRaw::Kind::listFailed;
        raw.code = errorNumber(list);
        raw.message = *list.errorMessage;
        raw.automation = SafariAutomationMapper::state(raw.code);
        return raw;
    }

    const std::string reply = list.text.value_or("");
    const SafariTabListStats stats = SafariTabListParser::stats(reply, policy);
    const std::vector<SafariTabRef> refs = SafariTabListParser::parse(reply, policy, SafariMediaProvider::tabLimit);
    raw.windows = stats.windows;
    raw.tabsRead = stats.tabs;
    raw.allowed = stats.allowedTabs;

    for (const SafariTabRef& ref : refs) {
        const SafariTabKey key{ref.windowID, ref.tabIndex, ref.host};
        raw.refs[key.sourceID()] = ref;
        const AppleScriptRunner::Outcome read = session.runScript(
            SafariScripts::doJavaScriptScript(SafariScripts::readJavaScript, ref.windowID, ref.tabIndex));
        if (read.failed()) {
            const std::int64_t code = errorNumber(read);
            const std::string& message = *read.errorMessage;
            raw.jsErrorCode = code;
            raw.jsErrorMessage = message;
            if (code != AutomationStatusCode::probeTimedOut && code != AutomationStatusCode::procNotFound) {
                const bool denied = code == AutomationStatusCode::errAEEventNotPermitted;
                if (denied || SafariErrorClassifier::isJavaScriptFromAppleEventsBlocked(code, message)) {
                    // Stopped early: what was gathered so far is dropped.
                    SafariScanRaw stopped;
                    stopped.kind = denied ? SafariScanRaw::Kind::deniedMidScan : SafariScanRaw::Kind::jsBlocked;
                    stopped.code = code;
                    stopped.message = message;
                    stopped.windows = raw.windows;
                    stopped.tabsRead = raw.tabsRead;
                    stopped.allowed = raw.allowed;
                    return stopped;
                }
            }
            raw.readings.push_back({key, SafariTabPlayback::unreadable, "", ""});
            continue;
        }
        const SafariJSReading reading = SafariReadingParser::parse(read.text.value_or(""));
        raw.readings.push_back({key, reading.playback, reading.title, reading.artist});
        raw.jsOK = true;
    }

    raw.kind = SafariScanRaw::Kind::ok;
    raw.scanned = static_cast<std::int64_t>(refs.size());
    raw.playing = std::count_if(raw.readings.begin(), raw.readings.end(),
                                [](const SafariTabReading& r) { return r.playback == SafariTabPlayback::playing; });
    return raw;
}

// The permission request's answer, from the Apple Event queue.
struct AutomationAnswer {
    std::int32_t status = 0;
    AutomationState state = AutomationState::allowed();
    std::string description;
};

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
    hostsText_ = policy_.text();
    diagnosis_.optInEnabled = isEnabled_;
}

SafariMediaProvider::~SafariMediaProvider() {
    for (const QMetaObject::Connection& c : observers_) QObject::disconnect(c);
}

// --- published values --------------------------------------------------------------

void SafariMediaProvider::setSources(std::vector<MediaSource> sources) {
    if (sources == sources_) return;
    sources_ = std::move(sources);
    emit changed();
    if (onChange_) onChange_();
}

bool SafariMediaProvider::safariRuns() const {
    return running_.isRunning(kSafari);
}

std::string SafariMediaProvider::bundleIDForTexts() const {
    return options_.bundleID.empty() ? std::string(PermissionGuideCatalog::defaultBundleID) : options_.bundleID;
}

// --- start, stop, switches ------------------------------------------------------------

void SafariMediaProvider::start() {
    if (active_) return;
    active_ = true;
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
    ++scanEpoch_;
    for (const QMetaObject::Connection& c : observers_) QObject::disconnect(c);
    observers_.clear();
    stopTimer();
    clear(Status::of(Kind::off));
}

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
    scheduleTick(++timerToken_);
}

void SafariMediaProvider::scheduleTick(std::uint64_t token) {
    scheduler_.after(scanInterval, [weak = std::weak_ptr<int>(alive_), this, token] {
        if (!weak.lock() || token != timerToken_) return;
        if (active_ && isEnabled_ && !javascriptLatched_) scan();
        if (token == timerToken_) scheduleTick(token);
    });
}

void SafariMediaProvider::stopTimer() {
    timerRunning_ = false;
    ++timerToken_;
}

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
    policy_ = SafariHostPolicy::parse(text);
    const std::string shown = policy_.text();
    if (shown != hostsText_) {
        hostsText_ = shown;
        emit changed();
    }
    defaults_.set(hostsKey, shown);
    if (isEnabled_ && active_ && !javascriptLatched_) scan();
}

// --- scanning ----------------------------------------------------------------------------

void SafariMediaProvider::scan() {
    if (!isEnabled_ || scanInFlight_) return;
    const bool runs = safariRuns();
    scanStartedAt_ = clock_();
    if (!runs) {
        SafariDiagnosis prepared = diagnosis_;
        prepared.optInEnabled = true;
        prepared.lastScanAt = scanStartedAt_;
        prepared.scannedAtLeastOnce = true;
        prepared.currentErrorCode.reset();
        prepared.windows = prepared.tabsRead = prepared.tabsOnAllowedHosts = 0;
        prepared.tabsScanned = prepared.tabsPlaying = prepared.sourcesListed = 0;
        prepared.javascript = SafariJSState::notTested();
        prepared.safariRunning = false;
        prepared.automation = AutomationState::appNotRunning();
        setDiagnosis(std::move(prepared));
        clear(Status::of(Kind::safariNotRunning));
        return;
    }
    scanInFlight_ = true;
    ++jobsInFlight_;
    appleEvents_.perform([policy = policy_](AppleEventSession& session) { return runScan(session, policy); },
                         [weak = std::weak_ptr<int>(alive_), this, epoch = scanEpoch_](SafariScanRaw raw) {
                             if (!weak.lock()) return;
                             --jobsInFlight_;
                             scanInFlight_ = false;
                             // Switched off or stopped meanwhile: the tabs read then are not listed.
                             if (epoch != scanEpoch_) return;
                             applyScan(raw);
                         });
}

void SafariMediaProvider::applyScan(const SafariScanRaw& raw) {
    SafariDiagnosis d = diagnosis_;
    // This scan's starting values first.
    d.lastScanAt = scanStartedAt_;
    d.scannedAtLeastOnce = true;
    d.currentErrorCode.reset();
    d.windows = d.tabsRead = d.tabsOnAllowedHosts = 0;
    d.tabsScanned = d.tabsPlaying = d.sourcesListed = 0;
    d.javascript = SafariJSState::notTested();
    d.optInEnabled = true;
    d.safariRunning = safariRuns();

    switch (raw.kind) {
        case SafariScanRaw::Kind::notAllowed: {
            d.automation = raw.automation;
            setDiagnosis(std::move(d));
            const bool denied = raw.automation && raw.automation->kind() == AutomationState::Kind::denied;
            clear(Status::of(denied ? Kind::automationDenied : Kind::needsAutomation));
            return;
        }
        case SafariScanRaw::Kind::listFailed:
            d.automation = raw.automation;
            setDiagnosis(std::move(d));
            recordError(raw.code, raw.message, true);
            handleScriptError(raw.code, raw.message);
            return;
        case SafariScanRaw::Kind::jsBlocked:
            d.automation = AutomationState::allowed();
            d.windows = raw.windows;
            d.tabsRead = raw.tabsRead;
            d.tabsOnAllowedHosts = raw.allowed;
            d.javascript = SafariJSState::blocked(raw.code, raw.message);
            setDiagnosis(std::move(d));
            recordError(raw.code, raw.message, true);
            latchJavaScriptBlocked(raw.code);
            clear(Status::of(Kind::javascriptDisabled));
            return;
        case SafariScanRaw::Kind::deniedMidScan:
            d.automation = AutomationState::denied();
            d.windows = raw.windows;
            d.tabsRead = raw.tabsRead;
            d.tabsOnAllowedHosts = raw.allowed;
            setDiagnosis(std::move(d));
            recordError(raw.code, raw.message, true);
            clear(Status::of(Kind::automationDenied));
            return;
        case SafariScanRaw::Kind::ok:
            break;
    }

    d.automation = AutomationState::allowed();
    d.windows = raw.windows;
    d.tabsRead = raw.tabsRead;
    d.tabsOnAllowedHosts = raw.allowed;
    d.tabsScanned = raw.scanned;
    d.tabsPlaying = raw.playing;
    if (raw.jsOK) {
        d.javascript = SafariJSState::ok();
    } else if (raw.jsErrorCode) {
        d.javascript = SafariJSState::error(*raw.jsErrorCode, raw.jsErrorMessage.value_or(""));
    }
    lastLoggedErrorCode_.reset();
    std::vector<MediaSource> listed = tracker_.update(raw.readings, clock_());
    d.sourcesListed = static_cast<std::int64_t>(listed.size());
    setDiagnosis(std::move(d));
    // A failed read is the current error only when no tab at all could be read.
    if (raw.jsErrorCode) recordError(*raw.jsErrorCode, raw.jsErrorMessage.value_or(""), !raw.jsOK);
    refs_ = raw.refs;
    setStatus(Status::ok(static_cast<std::int64_t>(listed.size())));
    setSources(std::move(listed));
    finishPlayCheck();
}

void SafariMediaProvider::handleScriptError(std::int64_t code, const std::string& message) {
    if (code == AutomationStatusCode::errAEEventNotPermitted) {
        clear(Status::of(Kind::automationDenied));
    } else if (code == AutomationStatusCode::probeTimedOut) {
        clear(Status::error(code));
    } else if (code == AutomationStatusCode::procNotFound) {
        clear(Status::of(Kind::safariNotRunning));
    } else if (SafariErrorClassifier::isJavaScriptFromAppleEventsBlocked(code, message)) {
        clear(Status::of(Kind::javascriptDisabled));
        latchJavaScriptBlocked(code);
        return;
    } else {
        clear(Status::error(code));
    }
    if (lastLoggedErrorCode_ == code) return;
    lastLoggedErrorCode_ = code;
    log_.error(logCategory,
               "Safari AppleScript falhou (" + text::formatInteger(code) + "): " + DiagnosticsLog::sanitize(message));
}

void SafariMediaProvider::recordError(std::int64_t code, const std::string& message, bool current) {
    SafariDiagnosis d = diagnosis_;
    d.lastErrorCode = code;
    d.lastErrorMessage = message;
    d.lastErrorAt = clock_();
    if (current) d.currentErrorCode = code;
    setDiagnosis(std::move(d));
}

void SafariMediaProvider::latchJavaScriptBlocked(std::int64_t code) {
    javascriptLatched_ = true;
    if (javascriptInfoLogged_) return;
    javascriptInfoLogged_ = true;
    log_.log(logCategory, "Safari sem JavaScript de Apple Events (" + text::formatInteger(code) +
                              "); usando só o MediaRemote (último recurso desligado nesta sessão)");
}

void SafariMediaProvider::clear(Status status) {
    tracker_.reset();
    refs_.clear();
    setStatus(status);
    setSources({});
    SafariDiagnosis d = diagnosis_;
    d.optInEnabled = isEnabled_;
    d.safariRunning = safariRuns();
    d.tabsPlaying = 0;
    d.sourcesListed = 0;
    if (status.kind == Kind::off) {
        d.windows = d.tabsRead = d.tabsOnAllowedHosts = d.tabsScanned = 0;
        d.javascript = SafariJSState::notTested();
        d.automation.reset();
        d.currentErrorCode.reset();
        d.scannedAtLeastOnce = false;
    } else if (status.kind == Kind::safariNotRunning) {
        d.automation = AutomationState::appNotRunning();
    }
    setDiagnosis(std::move(d));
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
    section.lines = diagnosis_.reportLines(options_.timeZoneID);
    section.lines.push_back("Sites permitidos: " + text::join(policy_.hosts(), ", "));
    section.lines.emplace_back(reportSteps);
    return section;
}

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
    const auto source =
        std::find_if(sources_.begin(), sources_.end(), [&](const MediaSource& s) { return s.id == sourceID; });
    if (source == sources_.end()) return done(MediaControlResult::unsupported());
    const auto ref = refs_.find(sourceID);
    if (ref == refs_.end()) return done(MediaControlResult::unsupported());
    const std::optional<MediaCommand> resolved = MediaCommandPlanner::resolve(command, *source);
    if (!resolved) return done(MediaControlResult::unsupported());
    if (!safariRuns()) return done(MediaControlResult::notRunning());
    if (!isAllowed(diagnosis_.automation) && !isAllowed(appleEvents_.cachedState(kSafari))) {
        return done(MediaControlResult::needsPermission());
    }

    const SafariTabRef& tab = ref->second;
    const std::string script = SafariScripts::doJavaScriptScript(SafariScripts::controlJavaScript(*resolved, tab.host),
                                                                 tab.windowID, tab.tabIndex);
    ++jobsInFlight_;
    appleEvents_.runScript(script, [weak = std::weak_ptr<int>(alive_), this, sent = *resolved, sourceID,
                                    completion = std::move(completion)](AppleScriptRunner::Outcome outcome) {
        if (weak.lock()) --jobsInFlight_;
        const auto finish = [&completion](MediaControlResult result) {
            if (completion) completion(std::move(result));
        };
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
        const MediaControlResult result = SafariControlParser::result(outcome.text.value_or(""));
        if (result.kind() == MediaControlResult::Kind::ok) {
            if (weak.lock()) {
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
            if (!weak.lock()) return;
            --jobsInFlight_;
            log_.log(logCategory, "pedido de Automação Safari: " + answer.description);
            SafariDiagnosis d = diagnosis_;
            d.optInEnabled = isEnabled_;
            d.safariRunning = safariRuns();
            d.automation = answer.state;
            setDiagnosis(std::move(d));
            setNotice(std::nullopt);
            // Even while latched: the user asked.
            if (isEnabled_) scan();
            if (completion) completion();
        });
}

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
