// The music model's commands to the players: the Automation consent and the
// state queries, play/pause/next/previous, and seeking.
#include "Kelo/music/MusicModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/music/SeekMath.hpp"
#include "core/music/SeekMessages.hpp"
#include "core/music/SeekScript.hpp"
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"
#include "Kelo/music/AppleEventSending.hpp"
#include "Kelo/music/MusicModelInternal.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

namespace {

using music_model::isWatched;
using music_model::kCategory;

// The anchor handed to openPrivacyPane wherever the Automation pane is opened: by
// openAutomationPane, and by control and seek after a refusal.
constexpr const char* kAutomationAnchor = "Privacy_Automation";

}  // namespace

// --- Automation and the state queries ------------------------------------------------

void MusicModel::openAutomationPane() {
    if (env_.openPrivacyPane) env_.openPrivacyPane(kAutomationAnchor);
}

// The probe's isRunning is refreshed first, so the policy and the skip branch below decide on the
// player's current state rather than on the last one recorded.
void MusicModel::scheduleAutomation(const std::string& bundleID, AutomationConsentIntent intent) {
    const bool running = env_.players.isRunning(bundleID);
    updateProbe(bundleID, [running](PlayerProbe& p) { p.isRunning = running; });
    const AutomationState known = probe(bundleID).automation;
    const bool inFlight = automationInFlight_.count(bundleID) != 0;
    switch (AutomationProbePolicy::work(intent, running, inFlight, known)) {
        case AutomationWork::skip:
            // Skipping still queries a running player whose Automation is already allowed, except
            // for the launch intent, which gets no query here.
            if (running && known.kind() == AutomationState::Kind::allowed &&
                intent != AutomationConsentIntent::launch) {
                enqueueQueryScript(bundleID);
            }
            break;
        case AutomationWork::checkSilent:
            enqueuePermission(bundleID, false);
            break;
        case AutomationWork::requestConsent:
            // No consent prompt exists on this desktop to bring forward: the
            // question is asked the same way, with the user's action behind it.
            enqueuePermission(bundleID, true);
            break;
    }
}

void MusicModel::enqueuePermission(const std::string& bundleID, bool askUserIfNeeded) {
    // At most one check per player is outstanding; a player that is not running gets none, and its
    // in-flight mark is never set.
    if (automationInFlight_.count(bundleID) || !env_.players.isRunning(bundleID)) return;
    automationInFlight_.insert(bundleID);
    env_.appleEvents.checkPermission(bundleID, askUserIfNeeded,
                                     [this, alive = Alive(alive_), bundleID](std::int32_t status) {
                                         // The mark is cleared when the answer arrives, whether
                                         // the model is active or stopped; after the model is
                                         // destroyed the callback does nothing.
                                         if (alive.expired()) return;
                                         automationInFlight_.erase(bundleID);
                                         finishAutomationRequest(bundleID, status);
                                     });
}

// The probe and the log always take the answer; only an active model changes the status message.
// Kinds other than allowed and denied leave the message as it was.
void MusicModel::finishAutomationRequest(const std::string& bundleID, std::int32_t status) {
    const AutomationState state(status);
    updateProbe(bundleID, [&](PlayerProbe& p) { p.automation = state; });
    env_.log.log(kCategory,
                 "pedido de Automação " + displayName(bundleID) + ": " + AutomationStatusCode::describe(status));
    // A stopped model only records what it learned.
    if (!active_) return;
    if (state.kind() == AutomationState::Kind::allowed) {
        setStatusMessage(std::nullopt);
        enqueueQueryScript(bundleID);
    } else if (state.kind() == AutomationState::Kind::denied) {
        setStatusMessage("Automação negada para " + displayName(bundleID) +
                             ". Libere em Ajustes do Sistema > Privacidade e Segurança > Automação.",
                         bundleID);
    }
}

// The checks run in order: an active model, a running player (if it is not running, the probe is
// marked so), allowed Automation, and no query already outstanding. insert(...).second is false
// when the id is already in the set.
void MusicModel::enqueueQueryScript(const std::string& bundleID) {
    if (!active_) return;
    if (!env_.players.isRunning(bundleID)) {
        updateProbe(bundleID, [](PlayerProbe& p) { p.isRunning = false; });
        return;
    }
    if (probe(bundleID).automation.kind() != AutomationState::Kind::allowed) return;
    // A player that has not answered the last query gets no second one: a hung
    // player would otherwise fill the Apple Event queue.
    if (!queryInFlight_.insert(bundleID).second) return;
    env_.appleEvents.runScript(PlayerQueryScripts::query(bundleID),
                               [this, alive = Alive(alive_), bundleID](AppleScriptRunner::Outcome outcome) {
                                   if (alive.expired()) return;
                                   queryInFlight_.erase(bundleID);
                                   finishQuery(bundleID, outcome);
                               });
}

void MusicModel::finishQuery(const std::string& bundleID, const AppleScriptRunner::Outcome& outcome) {
    // One date stamps the probe and the parsed track, so the two agree.
    const Date date = now();
    const std::optional<ScriptResult> previous = probe(bundleID).lastScript;
    if (outcome.failed()) {
        // A failure without an error code is recorded as code 0.
        const int code = outcome.errorCode.value_or(0);
        updateProbe(bundleID, [&](PlayerProbe& p) {
            p.lastScript = ScriptResult::failed(code);
            p.lastScriptAt = date;
            // A not-permitted failure turns the probe to denied. From then on, control and seek
            // stop and open the pane instead of sending scripts.
            if (code == AutomationStatusCode::errAEEventNotPermitted) p.automation = AutomationState::denied();
        });
        // The failure is logged only when it is new: there was no earlier script, the earlier one
        // succeeded, or the code changed. Example: three polls failing with code N log once; after
        // a success, the next failure with N logs again.
        if (!previous || previous->isOK() || previous->code() != code) {
            env_.log.error(kCategory, "AppleScript " + displayName(bundleID) + " falhou (" + std::to_string(code) +
                                          "): " + DiagnosticsLog::sanitize(*outcome.errorMessage));
        }
        return;
    }
    updateProbe(bundleID, [&](PlayerProbe& p) {
        p.lastScript = ScriptResult::ok();
        p.lastScriptAt = date;
    });
    // A stopped model keeps no feed: the answer only tells the probe the script ran.
    if (!active_) return;
    const std::string label = "AppleScript do " + displayName(bundleID);
    // A missing reply counts as empty text and goes to the parser; only the exact reply "stopped"
    // clears this player's feed.
    const std::string reply = outcome.text.value_or("");
    if (reply == "stopped") {
        apply(NowPlayingSnapshot::nothing(), bundleID, label);
        return;
    }
    // The parser is told whether the reply came from Spotify.
    apply(MusicScriptParser::parse(reply, bundleID, bundleID == spotifyID, date), bundleID, label);
}

// --- control ----------------------------------------------------------------------------

bool MusicModel::canControl() const {
    // Control needs a featured track whose source bundle id is one of the two watched players.
    return track_ && track_->sourceBundleID && isWatched(*track_->sourceBundleID);
}

void MusicModel::control(const std::string& verb) {
    if (!canControl()) {
        const std::optional<MediaSource> system = featuredSystemSource();
        if (!system) return;  // a Safari tab or another player is not commanded from here
        // The system reader's sources take a command only when the policy maps the verb, given the
        // playing state, to a command id; otherwise nothing is sent.
        const auto command = SystemNowPlayingControlPolicy::commandID(verb, system->isPlaying());
        if (!command) return;
        sources_.clearNotice();  // as a command given on the listed source does
        if (verb == "next track") {
            systemNowPlaying_->sendTrackCommand(SystemNowPlayingControlPolicy::nextCommandID);
        } else if (verb == "previous track") {
            systemNowPlaying_->sendTrackCommand(SystemNowPlayingControlPolicy::previousCommandID);
        } else {
            systemNowPlaying_->sendPlayPause();
        }
        return;
    }
    control(verb, *track_->sourceBundleID);
}

// Unwatched ids are ignored without any message.
void MusicModel::control(const std::string& verb, const std::string& bundleID) {
    if (!isWatched(bundleID)) return;
    const std::string name = displayName(bundleID);
    if (!env_.players.isRunning(bundleID)) {
        setStatusMessage(name + " não está aberto.", bundleID);
        return;
    }
    // A running player (its bus name has an owner) takes the command: only a
    // refusal holds it back, not a check that has not answered yet.
    const AutomationState automation = probe(bundleID).automation;
    if (automation.kind() == AutomationState::Kind::denied) {
        setStatusMessage("Para controlar o " + name + ", libere a Automação e toque de novo.", bundleID);
        if (env_.openPrivacyPane) env_.openPrivacyPane(kAutomationAnchor);
        return;
    }
    // An unknown state starts a consent check but does not wait for it. The script is sent at once
    // and succeeds or fails on its own.
    if (automation.kind() != AutomationState::Kind::allowed) {
        scheduleAutomation(bundleID, AutomationConsentIntent::userAction);
    }
    // The verb goes into the script as given, for example: tell application id "com.apple.Music"
    // to next track.
    env_.appleEvents.runScript("tell application id \"" + bundleID + "\" to " + verb,
                               [this, alive = Alive(alive_), verb, bundleID](AppleScriptRunner::Outcome outcome) {
                                   if (alive.expired()) return;
                                   controlDone(verb, bundleID, outcome);
                               });
}

void MusicModel::controlDone(const std::string& verb, const std::string& bundleID,
                             const AppleScriptRunner::Outcome& outcome) {
    // A failure leaves the status message naming the player, so the message goes when that player
    // quits.
    if (outcome.failed()) {
        env_.log.error(kCategory, "controle " + verb + " falhou (" + std::to_string(outcome.errorCode.value_or(0)) +
                                      "): " + DiagnosticsLog::sanitize(*outcome.errorMessage));
        setStatusMessage("Não consegui enviar o comando ao " + displayName(bundleID) + ".", bundleID);
        return;
    }
    // On success, stale messages are cleared, and a poll 0.4 s later picks up the player's new
    // state.
    setStatusMessage(std::nullopt);
    sources_.clearNotice();
    schedulePollStep(commandPollDelay);
}

// --- seeking ------------------------------------------------------------------------------

void MusicModel::seek(double seconds) {
    // Unlike control, seeking has no fallback to the system reader; without a commandable track
    // only the notice changes.
    if (!canControl()) {
        setSeekNotice(MusicSeekCopy::unavailable);
        return;
    }
    const std::string bundleID = *track_->sourceBundleID;
    const std::string name = displayName(bundleID);
    // The requested seconds are clamped against the track's duration before they are used. Each
    // early return below records that target in lastSeek_ with its block reason.
    const double target = SeekMath::clampForSeek(seconds, track_->duration);
    const Date date = now();
    if (!env_.players.isRunning(bundleID)) {
        setSeekNotice(name + " não está aberto.");
        lastSeek_ = SeekRecord{name, target, SeekOutcome::blocked(SeekBlockReason::playerClosed), date};
        return;
    }
    // As with a command: only a refusal holds the seek back.
    const AutomationState automation = probe(bundleID).automation;
    if (automation.kind() == AutomationState::Kind::denied) {
        setSeekNotice(SeekMessages::userMessage(AutomationStatusCode::errAEEventNotPermitted, name));
        lastSeek_ = SeekRecord{name, target, SeekOutcome::blocked(SeekBlockReason::noAutomation), date};
        if (env_.openPrivacyPane) env_.openPrivacyPane(kAutomationAnchor);
        return;
    }
    if (automation.kind() != AutomationState::Kind::allowed) {
        scheduleAutomation(bundleID, AutomationConsentIntent::userAction);
    }
    const std::optional<std::string> script = SeekScript::source(bundleID, target);
    // A player for which SeekScript builds no script counts as unsupported.
    if (!script) {
        setSeekNotice(MusicSeekCopy::unavailable);
        lastSeek_ = SeekRecord{name, target, SeekOutcome::blocked(SeekBlockReason::unsupported), date};
        return;
    }
    // Shown at once, running on from the target while it plays.
    const NowPlayingTrack before = *track_;
    // The moved copy is written both to track_ and to the player's stored track, so a reselect
    // before the answer still shows the target position. The signals are emitted directly rather
    // than through setTrack.
    NowPlayingTrack moved = before;
    moved.elapsedAtReference = target;
    moved.referenceDate = date;
    track_ = moved;
    playerTracks_[bundleID] = moved;
    emit trackChanged();
    emit changed();
    // The seek filter is started with the target, the time, the old playing state and the song's
    // identity before the script runs; seekDone cancels it if the seek fails.
    seekFilter_.begin(target, date, before.isPlaying, before.identity());
    env_.appleEvents.runScript(
        *script, [this, alive = Alive(alive_), before, bundleID, name, target](AppleScriptRunner::Outcome outcome) {
            if (alive.expired()) return;
            seekDone(before, bundleID, name, target, outcome);
        });
}

// On failure, the old position comes back only if the stored track is still the same song. The
// featured track is restored only if it is still that player's song. Example: a seek to 90 s on
// song A that fails after the player has moved to song B restores nothing.
void MusicModel::seekDone(const NowPlayingTrack& before, const std::string& bundleID, const std::string& name,
                          double target, const AppleScriptRunner::Outcome& outcome) {
    if (outcome.failed()) {
        const int code = outcome.errorCode.value_or(0);
        env_.log.error(kCategory, "seek falhou (" + std::to_string(code) +
                                      "): " + DiagnosticsLog::sanitize(*outcome.errorMessage));
        seekFilter_.cancel();
        // The old position comes back, unless the player reported another song meanwhile.
        const auto stored = playerTracks_.find(bundleID);
        if (stored != playerTracks_.end() && stored->second.identity() == before.identity()) {
            stored->second = before;
            if (track_ && track_->sourceBundleID == bundleID && track_->identity() == before.identity()) {
                track_ = before;
                emit trackChanged();
                emit changed();
            }
        }
        setSeekNotice(SeekMessages::userMessage(code, name));
        lastSeek_ = SeekRecord{name, target, SeekOutcome::failed(code), now()};
        // Here the optional error code itself is compared, so a failure without a code never marks
        // the player as denied.
        if (outcome.errorCode == AutomationStatusCode::errAEEventNotPermitted) {
            updateProbe(bundleID, [](PlayerProbe& p) { p.automation = AutomationState::denied(); });
        }
        return;
    }
    setSeekNotice(std::nullopt);
    lastSeek_ = SeekRecord{name, target, SeekOutcome::ok(), now()};
    // After a success the player is read twice, at 0.6 s and at 1.6 s, to replace the estimated
    // position with the one it reports.
    for (double delay : seekPollDelays) schedulePollStep(delay);
}

}  // namespace kelo
