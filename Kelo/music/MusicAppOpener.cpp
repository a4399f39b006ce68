/*
 * MusicAppOpener turns a cover click's MusicOpenAction into raising, activating or launching the
 * player, and keeps the last attempt as a CoverOpenRecord. perform routes the action. activate
 * writes a pending record and asks the raiser, and the raiser's outcome leads either to finish or
 * to a launch from the desktop entry. focusSafariTab runs a focus script first only when Safari
 * runs and Automation is cached as allowed, and then activates Safari in every case. Asynchronous
 * callbacks hold a weak_ptr to alive_, so after the opener is destroyed they return without
 * touching it. finish writes the result into whatever record is current and calls `done`.
 */
#include "Kelo/music/MusicAppOpener.hpp"

#include "core/app/DesktopEntryLookup.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "Kelo/music/AppleEventSending.hpp"
#include "Kelo/platform/ApplicationLauncher.hpp"
#include "Kelo/platform/FrontmostApplication.hpp"
#include "Kelo/platform/PlayerRaising.hpp"

namespace kelo {

namespace {

constexpr const char* kOpenerCategory = "musica";

}  // namespace

MusicAppOpener::MusicAppOpener(MusicAppOpenerEnvironment environment) : env_(std::move(environment)) {}

MusicAppOpener::~MusicAppOpener() = default;

void MusicAppOpener::perform(const MusicOpenAction& action, std::function<void()> done) {
    switch (action.kind) {
        case MusicOpenAction::Kind::activateApp:
            env_.log.log(kOpenerCategory,
                         "clique na capa: abrindo " + MusicOpenPlanner::appName(action).value_or("app"));
            activate(action.bundleID, CoverOpenMethod::openApplication, std::move(done));
            return;
        case MusicOpenAction::Kind::focusSafariTab:
            env_.log.log(kOpenerCategory, "clique na capa: trazendo a aba do Safari");
            focusSafariTab(action.windowID, action.tabIndex, std::move(done));
            return;
        case MusicOpenAction::Kind::none:
            // The none case only records a failure and never calls `done`.
            lastRecord_ =
                CoverOpenRecord{env_.clock(), std::nullopt, CoverOpenMethod::none, CoverOpenResult::failed("sem fonte"),
                                env_.isKeloActive ? env_.isKeloActive() : false};
            return;
    }
}

void MusicAppOpener::activate(const std::string& bundleID, CoverOpenMethod method, std::function<void()> done) {
    // Every attempt starts a fresh pending record that replaces the previous one. isKeloActive is
    // optional and counts as false when unset.
    lastRecord_ = CoverOpenRecord{env_.clock(), bundleID, method, CoverOpenResult::pending(),
                                  env_.isKeloActive ? env_.isKeloActive() : false};
    const bool safari = method == CoverOpenMethod::safariTab;
    env_.raiser.raise(bundleID, [this, alive = std::weak_ptr<int>(alive_), bundleID, method, safari,
                                 done = std::move(done)](PlayerRaising::Outcome outcome) {
        // alive_ dies with the opener, so an expired weak pointer means `this` must not be used.
        if (alive.expired()) return;
        // For Safari the record keeps its safariTab method; any other player that ends here is
        // recorded as runningActivate.
        const std::optional<CoverOpenMethod> running =
            safari ? std::nullopt : std::optional<CoverOpenMethod>(CoverOpenMethod::runningActivate);
        switch (outcome.kind) {
            case PlayerRaising::Outcome::Kind::raised:
                finish(CoverOpenResult::ok(), running, done);
                return;
            case PlayerRaising::Outcome::Kind::process: {
                const std::optional<RunningApplication> window =
                    outcome.pid ? env_.frontmost->application(*outcome.pid) : std::nullopt;
                const bool accepted = window && env_.frontmost->activate(*window);
                finish(accepted ? CoverOpenResult::ok() : CoverOpenResult::failed("activate recusado"), running, done);
                return;
            }
            case PlayerRaising::Outcome::Kind::notRunning:
                // `done` is passed by reference but still lives in this lambda's captures.
                // launchFromDesktopEntry finishes synchronously, so the reference stays valid.
                launchFromDesktopEntry(bundleID, method, done);
                return;
        }
    });
}

void MusicAppOpener::launchFromDesktopEntry(const std::string& bundleID, CoverOpenMethod method,
                                            const std::function<void()>& done) {
    const bool safari = method == CoverOpenMethod::safariTab;
    const auto launch = findLaunch(bundleID);
    if (!launch) {
        // Only the unusable kind carries a message worth logging; every miss also logs the id that
        // was not found.
        if (launch.error().first == Missing::unusable) {
            env_.log.log(kOpenerCategory, "abrir app: " + DiagnosticsLog::sanitize(launch.error().second));
        }
        env_.log.log(kOpenerCategory, "abrir app: não achei o app " + DiagnosticsLog::sanitize(bundleID));
        // A player found nowhere is recorded as runningActivate, or keeps the safariTab method for
        // Safari.
        finish(CoverOpenResult::failed("app não encontrado"),
               safari ? std::nullopt : std::optional<CoverOpenMethod>(CoverOpenMethod::runningActivate), done);
        return;
    }
    const auto started = env_.launcher.launch(launch->program, launch->arguments);
    if (!started) {
        const std::string text = DiagnosticsLog::sanitize(started.error());
        env_.log.error(kOpenerCategory, "abrir app falhou: " + text);
        // On launch failure or success no method is passed, so the record keeps the method
        // activate stored, such as openApplication.
        finish(CoverOpenResult::failed(text), std::nullopt, done);
        return;
    }
    finish(CoverOpenResult::ok(), std::nullopt, done);
}

Expected<MusicAppOpener::Launch, std::pair<MusicAppOpener::Missing, std::string>>
MusicAppOpener::findLaunch(const std::string& bundleID) const {
    std::vector<std::string> ids;
    // A directory entry can map the id to several desktop ids. An unknown id is tried as its own
    // desktop id.
    if (const PlayerDirectoryEntry* entry = env_.directory.entry(bundleID)) {
        ids = entry->desktopIDs;
    } else {
        ids.push_back(bundleID);
    }
    return DesktopEntryLookup::findLaunch(ids, env_.applicationDirectories, env_.executableDirectories);
}

void MusicAppOpener::focusSafariTab(std::int64_t windowID, std::int64_t tabIndex, std::function<void()> done) {
    const std::string safari(SafariScripts::bundleID);
    const std::optional<AutomationState> cached = env_.appleEvents.cachedState(safari);
    // Only the cached permission is consulted. With no cached state, the tab is not focused and
    // Safari is only activated.
    const bool allowed = cached && cached->kind() == AutomationState::Kind::allowed;
    // An unset isRunning counts as Safari not running.
    if (!(env_.isRunning && env_.isRunning(safari)) || !allowed) {
        activate(safari, CoverOpenMethod::safariTab, std::move(done));
        return;
    }
    env_.appleEvents.runScript(SafariScripts::focusTabScript(windowID, tabIndex),
                               [this, alive = std::weak_ptr<int>(alive_), safari,
                                done = std::move(done)](AppleScriptRunner::Outcome outcome) mutable {
                                   if (alive.expired()) return;
                                   // A failed script is only logged, with error code 0 when none
                                   // was given. Safari is activated either way.
                                   if (outcome.failed()) {
                                       env_.log.log(kOpenerCategory, "abrir aba do Safari falhou (" +
                                                                         std::to_string(outcome.errorCode.value_or(0)) +
                                                                         "); só ativando o Safari");
                                   }
                                   activate(safari, CoverOpenMethod::safariTab, std::move(done));
                               });
}

void MusicAppOpener::finish(CoverOpenResult result, std::optional<CoverOpenMethod> method,
                            const std::function<void()>& done) {
    // A newer click may have replaced the record meanwhile: it takes the result.
    if (lastRecord_) {
        lastRecord_->result = std::move(result);
        // With no method given, the method set when the attempt started stays in the record.
        if (method) lastRecord_->method = *method;
    }
    // An empty `done` is allowed and skipped.
    if (done) done();
}

}  // namespace kelo
