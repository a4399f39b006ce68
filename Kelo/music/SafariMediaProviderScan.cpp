// The Safari provider's scan: the job that reads the tab list and every
// allowed tab on the Apple Event queue, and what the main thread makes of its
// outcome (the sources, the diagnosis and the errors it latches).
#include "Kelo/music/SafariMediaProvider.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/AutomationState.hpp"
#include "core/nowplaying/SafariAutomationMapper.hpp"
#include "core/nowplaying/SafariErrorClassifier.hpp"
#include "core/nowplaying/SafariReadingParser.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaProviderInternal.hpp"

#include <algorithm>

namespace kelo {

// The outcome of one scan job, handed from the Apple Event queue to the main thread.
struct SafariScanRaw {
    // Exactly one kind per scan; applyScan switches on it to choose the status and the diagnosis
    // fields.
    enum class Kind {
        notAllowed,  // the silent check: not asked, denied, no answer in time, Safari gone
        listFailed,  // the tab-list script failed
        jsBlocked,  // a read was refused: JavaScript from Apple Events is off
        deniedMidScan,  // a read failed with -1743
        ok,  // the list was read and every allowed tab up to the limit was tried
    };

    // runScan sets the kind explicitly on every return.
    Kind kind = Kind::ok;
    // notAllowed, listFailed.
    std::optional<AutomationState> automation;
    // listFailed, jsBlocked, deniedMidScan.
    std::int64_t code = 0;
    // The script's error text, set for listFailed, jsBlocked and deniedMidScan.
    std::string message;
    // The tab-list counts: set for ok and copied into stopped scans, left zero for notAllowed and
    // listFailed.
    std::int64_t windows = 0;
    std::int64_t tabsRead = 0;
    std::int64_t allowed = 0;
    // ok.
    std::int64_t scanned = 0;
    std::int64_t playing = 0;
    // One entry per tried tab, in list order; a read that failed without stopping the scan adds an
    // unreadable entry.
    std::vector<SafariTabReading> readings;
    // Keyed by the source ID built from window, index and host, the same ID the tracker's sources
    // carry.
    std::map<std::string, SafariTabRef> refs;
    // True once any read has succeeded; it decides between an ok JavaScript state and an error
    // state.
    bool jsOK = false;
    // The last failed read's error, kept even when other reads succeeded.
    std::optional<std::int64_t> jsErrorCode;
    std::optional<std::string> jsErrorMessage;
};

namespace {

using safari_provider::errorNumber;
using safari_provider::Kind;
using safari_provider::kSafari;

// Runs on the Apple Event queue: touches nothing but its own copy of the policy.
SafariScanRaw runScan(AppleEventSession& session, const SafariHostPolicy& policy) {
    // Three steps in one session: the silent permission check, the tab-list script, then one
    // JavaScript read per allowed tab, up to tabLimit reads.
    SafariScanRaw raw;
    const std::int32_t permission = session.permission(kSafari, false);
    // Only these four statuses end the scan here. Any other status goes on to the tab list, where
    // Safari's own reply decides.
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
        // The list's error number is mapped to a state so that the diagnosis still tells what
        // blocks permission.
        raw.automation = SafariAutomationMapper::state(raw.code);
        return raw;
    }

    const std::string reply = list.text.value_or("");
    // The stats count every window and tab plus those on allowed hosts. The parsed references stop
    // at tabLimit: with 20 allowed tabs, allowed is 20 but only 12 are read.
    const SafariTabListStats stats = SafariTabListParser::stats(reply, policy);
    const std::vector<SafariTabRef> refs = SafariTabListParser::parse(reply, policy, SafariMediaProvider::tabLimit);
    raw.windows = stats.windows;
    raw.tabsRead = stats.tabs;
    raw.allowed = stats.allowedTabs;

    for (const SafariTabRef& ref : refs) {
        const SafariTabKey key{ref.windowID, ref.tabIndex, ref.host};
        // The reference is stored before the read, so a tab whose read fails stays in refs and can
        // still take commands.
        raw.refs[key.sourceID()] = ref;
        const AppleScriptRunner::Outcome read = session.runScript(
            SafariScripts::doJavaScriptScript(SafariScripts::readJavaScript, ref.windowID, ref.tabIndex));
        if (read.failed()) {
            const std::int64_t code = errorNumber(read);
            const std::string& message = *read.errorMessage;
            raw.jsErrorCode = code;
            raw.jsErrorMessage = message;
            // A timeout or a vanished Safari on one read marks only that tab unreadable, and the
            // loop goes on.
            if (code != AutomationStatusCode::probeTimedOut && code != AutomationStatusCode::procNotFound) {
                const bool denied = code == AutomationStatusCode::errAEEventNotPermitted;
                // A denial or blocked JavaScript would fail every remaining read, so the scan ends
                // here.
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
            // An unreadable tab has an empty title and artist.
            raw.readings.push_back({key, SafariTabPlayback::unreadable, "", ""});
            continue;
        }
        const SafariJSReading reading = SafariReadingParser::parse(read.text.value_or(""));
        raw.readings.push_back({key, reading.playback, reading.title, reading.artist});
        raw.jsOK = true;
    }

    raw.kind = SafariScanRaw::Kind::ok;
    // Counts every tab tried, including unreadable ones.
    raw.scanned = static_cast<std::int64_t>(refs.size());
    raw.playing = std::count_if(raw.readings.begin(), raw.readings.end(),
                                [](const SafariTabReading& r) { return r.playback == SafariTabPlayback::playing; });
    return raw;
}

}  // namespace

// --- scanning ----------------------------------------------------------------------------

void SafariMediaProvider::scan() {
    // Returns at once when switched off or while a scan is in flight, so at most one scan job
    // runs. With Safari closed, the diagnosis is filled synchronously and the list is cleared; no
    // job is queued.
    if (!isEnabled_ || scanInFlight_) return;
    const bool runs = safariRuns();
    // Taken before the job is queued; applyScan stamps lastScanAt with this value rather than the
    // reply time.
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
    // The policy is copied into the job, so a host list changed mid-scan does not touch what the
    // queue reads.
    appleEvents_.perform([policy = policy_](AppleEventSession& session) { return runScan(session, policy); },
                         [weak = std::weak_ptr<int>(alive_), this, epoch = scanEpoch_](SafariScanRaw raw) {
                             if (!weak.lock()) return;
                             // The counters drop even for a dropped epoch, so the next scan can
                             // start.
                             --jobsInFlight_;
                             scanInFlight_ = false;
                             // Switched off or stopped meanwhile: the tabs read then are not listed.
                             if (epoch != scanEpoch_) return;
                             applyScan(raw);
                         });
}

void SafariMediaProvider::applyScan(const SafariScanRaw& raw) {
    // Per-scan fields are reset first; each kind then fills only what its outcome tells.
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
            // A denied state gives automationDenied; not asked, no answer in time or Safari gone
            // all give needsAutomation.
            const bool denied = raw.automation && raw.automation->kind() == AutomationState::Kind::denied;
            clear(Status::of(denied ? Kind::automationDenied : Kind::needsAutomation));
            return;
        }
        case SafariScanRaw::Kind::listFailed:
            d.automation = raw.automation;
            setDiagnosis(std::move(d));
            // The list failure becomes the current error; handleScriptError then sets the status
            // and may latch.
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
            // From here, only a self-test or a permission request scans again.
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
    // A single successful read makes JavaScript ok. Failures alone give an error state. With no
    // tab tried, it stays notTested.
    if (raw.jsOK) {
        d.javascript = SafariJSState::ok();
    } else if (raw.jsErrorCode) {
        d.javascript = SafariJSState::error(*raw.jsErrorCode, raw.jsErrorMessage.value_or(""));
    }
    // After a successful scan, the next script failure is logged even if its code repeats an
    // earlier one.
    lastLoggedErrorCode_.reset();
    // The tracker merges this scan's readings, stamped with the current time, into the sources it
    // lists.
    std::vector<MediaSource> listed = tracker_.update(raw.readings, clock_());
    d.sourcesListed = static_cast<std::int64_t>(listed.size());
    setDiagnosis(std::move(d));
    // A failed read is the current error only when no tab at all could be read.
    if (raw.jsErrorCode) recordError(*raw.jsErrorCode, raw.jsErrorMessage.value_or(""), !raw.jsOK);
    // Replaced wholesale, so commands reach only the tabs of this scan.
    refs_ = raw.refs;
    setStatus(Status::ok(static_cast<std::int64_t>(listed.size())));
    setSources(std::move(listed));
    // Runs after the new sources are set, so the play check sees this scan's states.
    finishPlayCheck();
}

// Each code maps to a status, and every branch clears the list. A blocked-JavaScript code latches
// and returns without an error log. Other codes are logged only when they differ from the last
// logged code, so a failure that repeats every 4.5 s logs once until a successful scan resets the
// record.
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

// The last error is always overwritten and timestamped; the current error is set only when current
// is true and is never cleared here.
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
    // The informational line is written once per provider, however often the latch is set again.
    if (javascriptInfoLogged_) return;
    javascriptInfoLogged_ = true;
    log_.log(logCategory, "Safari sem JavaScript de Apple Events (" + text::formatInteger(code) +
                              "); usando só o MediaRemote (último recurso desligado nesta sessão)");
}

// Every status drops the tracked tabs, the references and the list, and zeroes the playing and
// listed counts. Off also forgets the remaining counts, the JavaScript state, the automation
// state, the current error and scannedAtLeastOnce. safariNotRunning records appNotRunning. Any
// other status keeps the last counts and states.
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

}  // namespace kelo
