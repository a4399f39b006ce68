#include "Kelo/music/MusicModel.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/ArtworkDiagnostics.hpp"
#include "core/artwork/CoverTint.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/lyrics/LyricsDiagnostics.hpp"
#include "core/lyrics/LyricsPreference.hpp"
#include "core/lyrics/LyricsSyncOffset.hpp"
#include "core/music/MediaSourceDeduper.hpp"
#include "core/music/MediaSourceMapper.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerDiagnostics.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/music/SeekMath.hpp"
#include "core/music/SeekMessages.hpp"
#include "core/music/SeekScript.hpp"
#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"
#include "core/nowplaying/SystemNowPlayingMapper.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/DateText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/music/AppleEventSending.hpp"
#include "Kelo/music/ArtworkService.hpp"
#include "Kelo/music/CoverPixels.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <algorithm>

namespace kelo {

namespace {

constexpr const char* kCategory = "musica";
constexpr const char* kAutomationAnchor = "Privacy_Automation";

bool isWatched(std::string_view bundleID) {
    return bundleID == MusicModel::spotifyID || bundleID == MusicModel::musicID;
}

bool storedBool(const Defaults& defaults, std::string_view key, bool fallback) {
    const std::optional<DefaultsValue> stored = defaults.object(key);
    return stored && stored->holds<bool>() ? *stored->get<bool>() : fallback;
}

std::string trackKeyOf(const NowPlayingTrack& track) {
    return track.sourceBundleID.value_or("?") + "|" + track.identity();
}

std::string artworkKeyOf(const NowPlayingTrack& track) {
    const std::size_t bytes = track.artworkData ? track.artworkData->size() : 0;
    return trackKeyOf(track) + "|" + track.artworkURL.value_or("") + "|" + std::to_string(bytes);
}

// The transient lyrics failures worth a later look: 5xx, time-outs, rate limits.
bool isTransient(const LyricsFailure& failure) {
    return failure.isServerSide();
}

LyricsUIState uiState(const std::optional<LyricsResult>& result) {
    if (!result) return LyricsUIState::notFound();
    switch (result->kind) {
        case LyricsResult::Kind::synced:
            return LyricsUIState::synced(result->document);
        case LyricsResult::Kind::plain:
            return LyricsUIState::plain(result->text);
        case LyricsResult::Kind::instrumental:
            return LyricsUIState::instrumental();
        case LyricsResult::Kind::notFound:
            break;
    }
    return LyricsUIState::notFound();
}

}  // namespace

MusicModel::MusicModel(MusicEnvironment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      systemNowPlaying_(std::move(env_.systemNowPlaying)),
      artworkService_(std::move(env_.artwork)),
      sources_(std::move(env_.safari), env_.clock) {
    lyricsEnabled_ = LyricsPreference::load(env_.defaults);
    lyricsOffsetMs_ = LyricsSyncOffset::load(env_.defaults);
    artworkDownloadEnabled_ = storedBool(env_.defaults, artworkDownloadKey, true);
    coverTintPanelEnabled_ = storedBool(env_.defaults, CoverTint::panelPreferenceKey, CoverTint::panelDefaultEnabled);
    coverTintPillEnabled_ = storedBool(env_.defaults, CoverTint::pillPreferenceKey, CoverTint::pillDefaultEnabled);
    sources_.attach(this);
    systemNowPlaying_->setOnChange([this, alive = Alive(alive_)] {
        if (alive.expired()) return;
        syncSystemTrack();
        considerPlayingFromSystem();
    });
}

MusicModel::~MusicModel() {
    alive_.reset();
    systemNowPlaying_->setOnChange(nullptr);
    lyricsHandle_.cancel();
}

// --- start and stop ------------------------------------------------------------

void MusicModel::start() {
    if (active_) return;
    active_ = true;
    observers_.push_back(
        connect(&env_.players, &PlayerEvents::notificationPosted, this, &MusicModel::handleNotification));
    observers_.push_back(connect(&env_.players, &PlayerEvents::launched, this,
                                 [this](const QString& id) { handleAppLaunched(id.toStdString()); }));
    observers_.push_back(connect(&env_.players, &PlayerEvents::terminated, this,
                                 [this](const QString& id) { handleAppTerminated(id.toStdString()); }));
    env_.log.log(kCategory, "módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)");
    refreshRunningState();
    if (env_.systemReaderAllowed) systemNowPlaying_->start();
    updateLyricsForCurrentTrack();
    sources_.safari().start();
    for (std::string_view player : watchedPlayers) {
        scheduleAutomation(std::string(player), AutomationConsentIntent::silentPoll);
    }
}

void MusicModel::stop() {
    if (!active_) return;
    active_ = false;
    for (const auto& observer : observers_) disconnect(observer);
    observers_.clear();
    pollRunning_ = false;
    ++pollGeneration_;
    systemNowPlaying_->stop();  // its change callback drops the system feed
    cancelLyrics();
    sources_.safari().stop();
    playerTracks_.clear();
    feedSources_.clear();
    appAggregator_.reset();
    sources_.rebuild();
    const bool trackChanges = track_ || featuredID_ || feedSource_;
    track_.reset();
    featuredID_.reset();
    featuredSource_.reset();
    feedSource_.reset();
    if (trackChanges) {
        emit trackChanged();
        emit changed();
    }
    setStatusMessage(std::nullopt);
    setLyrics(LyricsUIState::off());
    artworkKey_.reset();
    clearArtwork(ArtworkStatus::idle());
    env_.log.log(kCategory, "módulo desligado");
}

// --- feeds -------------------------------------------------------------------------

void MusicModel::handleNotification(const QString& name, const PlayerUserInfo& userInfo) {
    if (name == QString::fromUtf8(SpotifyNotification::name.data(), SpotifyNotification::name.size())) {
        handlePlayerNotification(spotifyID, userInfo);
    } else if (name == QString::fromUtf8(AppleMusicNotification::name.data(), AppleMusicNotification::name.size())) {
        handlePlayerNotification(musicID, userInfo);
    }
}

void MusicModel::handlePlayerNotification(std::string_view bundleID, const PlayerUserInfo& userInfo) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : userInfo) keys.push_back(key);  // a sorted map: already in order
    const Date date = now();
    updateProbe(bundleID, [&](PlayerProbe& p) {
        p.isRunning = true;
        p.lastNotificationAt = date;
        p.lastNotificationKeys = keys;
    });
    updatePollTimer();
    const bool spotify = bundleID == spotifyID;
    NowPlayingSnapshot snapshot =
        spotify ? SpotifyNotification::snapshot(userInfo, date) : AppleMusicNotification::snapshot(userInfo, date);
    if (!spotify && snapshot.isNothing() && !keys.empty()) {
        env_.log.log(kCategory, "notificação da Música sem faixa reconhecível (chaves: " + text::join(keys, ",") + ")");
    }
    const bool playing = snapshot.track && snapshot.track->isPlaying;
    apply(std::move(snapshot), std::string(bundleID), spotify ? "notificação do Spotify" : "notificação da Música");
    scheduleAutomation(std::string(bundleID),
                       playing ? AutomationConsentIntent::playingDetected : AutomationConsentIntent::silentPoll);
}

void MusicModel::handleAppLaunched(const std::string& bundleID) {
    if (!isWatched(bundleID)) return;
    updateProbe(bundleID, [](PlayerProbe& p) { p.isRunning = true; });
    updatePollTimer();
    env_.log.log(kCategory, displayName(bundleID) + " abriu; relendo o estado");
    after(launchReadDelay, [this, bundleID] {
        if (active_) scheduleAutomation(bundleID, AutomationConsentIntent::silentPoll);
    });
}

void MusicModel::handleAppTerminated(const std::string& bundleID) {
    if (!isWatched(bundleID)) return;
    updateProbe(bundleID, [](PlayerProbe& p) { p.isRunning = false; });
    env_.log.log(kCategory, displayName(bundleID) + " fechou");
    // What the status line said about the player goes with it.
    if (statusSubject_ == bundleID) setStatusMessage(std::nullopt);
    apply(NowPlayingSnapshot::nothing(), bundleID, {});
    updatePollTimer();
}

void MusicModel::refreshRunningState() {
    for (std::string_view player : watchedPlayers) {
        const std::string id(player);
        const bool running = env_.players.isRunning(id);
        if (!running && probe(id).isRunning && statusSubject_ == id) setStatusMessage(std::nullopt);
        updateProbe(id, [running](PlayerProbe& p) { p.isRunning = running; });
        if (!running && playerTracks_.count(id)) apply(NowPlayingSnapshot::nothing(), id, {});
    }
    updatePollTimer();
}

void MusicModel::updatePollTimer() {
    const bool anyRunning =
        std::any_of(probes_.begin(), probes_.end(), [](const auto& entry) { return entry.second.isRunning; });
    const bool wanted = active_ && anyRunning;
    if (wanted == pollRunning_) return;
    pollRunning_ = wanted;
    const Token generation = ++pollGeneration_;
    if (wanted) after(pollInterval, [this, generation] { pollTick(generation); });
}

void MusicModel::pollTick(Token generation) {
    if (generation != pollGeneration_) return;
    pollStep();
    // The step may have stopped the poll (nothing runs any more) or started a new one.
    if (generation == pollGeneration_) after(pollInterval, [this, generation] { pollTick(generation); });
}

void MusicModel::pollStep() {
    if (!active_) return;
    refreshRunningState();
    for (std::string_view player : watchedPlayers) {
        scheduleAutomation(std::string(player), AutomationConsentIntent::silentPoll);
    }
}

void MusicModel::schedulePollStep(double delay) {
    after(delay, [this] { pollStep(); });
}

void MusicModel::apply(NowPlayingSnapshot snapshot, const std::string& key, const std::string& label) {
    if (!snapshot.track) {
        playerTracks_.erase(key);
        feedSources_.erase(key);
        reselectFeatured();
        return;
    }
    NowPlayingTrack track = std::move(*snapshot.track);
    if (!track.sourceBundleID) track.sourceBundleID = key;
    if (const auto previous = playerTracks_.find(key); previous != playerTracks_.end()) {
        const bool sameSong = previous->second.query().cacheKey() == track.query().cacheKey();
        if (sameSong && !track.artworkURL) track.artworkURL = previous->second.artworkURL;
        if (sameSong && !track.trackID) track.trackID = previous->second.trackID;
        // A paused player polled again at the same position says nothing new:
        // its report keeps the stored reference date, so nothing is published.
        if (!track.isPlaying && !previous->second.isPlaying) {
            NowPlayingTrack same = track;
            same.referenceDate = previous->second.referenceDate;
            if (same == previous->second) track.referenceDate = previous->second.referenceDate;
        }
    }
    if (track_ && track_->sourceBundleID == key && seekFilter_.pending()) {
        const SeekResolution resolution =
            seekFilter_.resolve(track.elapsedAtReference, track.referenceDate, track.identity(), track.duration);
        if (!resolution.accept) {
            track.elapsedAtReference = resolution.position;
            track.referenceDate = now();
        }
    }
    playerTracks_[key] = std::move(track);
    feedSources_[key] = label;
    reselectFeatured();
}

void MusicModel::reselectFeatured() {
    const std::vector<MediaSource> players = playerSources();
    sources_.rebuild(players);
    const MediaSourceList appList = appAggregator_.update(players, std::nullopt, now());
    std::optional<MediaSource> featured = sources_.list().primary();
    if (!featured || featured->kind == MediaSourceKind::safariTab) featured = appList.primary();
    featuredSource_ = featured;

    std::optional<NowPlayingTrack> next;
    std::optional<std::string> nextID;
    if (featured) {
        if (const auto it = playerTracks_.find(featured->id); it != playerTracks_.end()) {
            next = it->second;
            nextID = featured->id;
        }
    }
    if (next == track_ && nextID == featuredID_) return;
    // Another song (or none): the list's last command notice is about what went before.
    const bool anotherSong = nextID != featuredID_ || !next || !track_ || next->identity() != track_->identity();
    track_ = std::move(next);
    featuredID_ = std::move(nextID);
    if (anotherSong) sources_.clearNotice();
    feedSource_.reset();
    if (featuredID_) {
        if (const auto it = feedSources_.find(*featuredID_); it != feedSources_.end()) feedSource_ = it->second;
    }
    emit trackChanged();
    emit changed();
    if (track_) setStatusMessage(std::nullopt);
    updateLyricsForCurrentTrack();
    updateArtworkForCurrentTrack();
}

std::vector<MediaSource> MusicModel::playerSources() const {
    std::vector<std::string> keys;
    for (std::string_view player : watchedPlayers) {
        if (playerTracks_.count(std::string(player))) keys.emplace_back(player);
    }
    for (const auto& [key, track] : playerTracks_) {
        if (!isWatched(key)) keys.push_back(key);  // the map keeps them in ascending order
    }
    std::vector<MediaSource> sources;
    const std::optional<SystemNowPlayingState>& state = systemNowPlaying_->current();
    for (const std::string& key : keys) {
        if (SystemNowPlayingMapper::isSystemID(key)) {
            if (state && SystemNowPlayingMapper::sourceID(state->appBundleID()) == key) {
                sources.push_back(SystemNowPlayingMapper::source(*state, systemNowPlaying_->sendFailures()));
            }
            continue;
        }
        sources.push_back(MediaSourceMapper::appSource(playerTracks_.at(key), key));
    }
    return MediaSourceDeduper::dropNativeDuplicates(sources);
}

void MusicModel::syncSystemTrack() {
    for (auto it = playerTracks_.begin(); it != playerTracks_.end();) {
        if (SystemNowPlayingMapper::isSystemID(it->first)) {
            feedSources_.erase(it->first);
            it = playerTracks_.erase(it);
        } else {
            ++it;
        }
    }
    const std::optional<SystemNowPlayingState>& state = systemNowPlaying_->current();
    if (active_ && state) {
        const std::string key = SystemNowPlayingMapper::sourceID(state->appBundleID());
        playerTracks_[key] = state->track();
        feedSources_[key] = systemFeedLabel;
    }
    reselectFeatured();
}

void MusicModel::considerPlayingFromSystem() {
    const std::optional<SystemNowPlayingState>& state = systemNowPlaying_->current();
    if (!active_ || !state || !state->isPlaying || !isWatched(state->appBundleID())) return;
    scheduleAutomation(state->appBundleID(), AutomationConsentIntent::playingDetected);
}

void MusicModel::updateProbe(std::string_view bundleID, const std::function<void(PlayerProbe&)>& change) {
    PlayerProbe next = probe(bundleID);
    change(next);
    const auto it = probes_.find(std::string(bundleID));
    if (it != probes_.end() && it->second == next) return;
    probes_[std::string(bundleID)] = std::move(next);
    emit probesChanged();
    emit changed();
}

PlayerProbe MusicModel::probe(std::string_view bundleID) const {
    if (const auto it = probes_.find(std::string(bundleID)); it != probes_.end()) return it->second;
    PlayerProbe fresh;
    fresh.bundleID = std::string(bundleID);
    return fresh;
}

std::vector<PlayerStatus> MusicModel::playerStatuses() const {
    std::vector<PlayerStatus> statuses;
    for (std::string_view player : watchedPlayers) {
        const PlayerProbe p = probe(player);
        statuses.push_back({std::string(player), p.isRunning, p.automation});
    }
    return statuses;
}

std::vector<PlayerStatus> MusicModel::playersLackingPermission() const {
    std::vector<PlayerStatus> lacking;
    for (const PlayerStatus& status : playerStatuses()) {
        if (status.isRunning && status.automation.kind() != AutomationState::Kind::allowed) lacking.push_back(status);
    }
    return lacking;
}

std::optional<MediaSource> MusicModel::featuredSystemSource() const {
    if (featuredSource_ && featuredSource_->kind == MediaSourceKind::systemNowPlaying) return featuredSource_;
    return std::nullopt;
}

std::optional<std::string> MusicModel::systemNowPlayingNotice() const {
    const SafariMediaSource& safari = sources_.safari();
    const bool safariPlays = safari.isEnabled() && std::any_of(safari.sources().begin(), safari.sources().end(),
                                                               [](const MediaSource& s) { return s.isPlaying(); });
    return systemNowPlaying_->notice(safariPlays);
}

// --- Automation and the state queries ------------------------------------------------

void MusicModel::openAutomationPane() {
    if (env_.openPrivacyPane) env_.openPrivacyPane(kAutomationAnchor);
}

void MusicModel::scheduleAutomation(const std::string& bundleID, AutomationConsentIntent intent) {
    const bool running = env_.players.isRunning(bundleID);
    updateProbe(bundleID, [running](PlayerProbe& p) { p.isRunning = running; });
    const AutomationState known = probe(bundleID).automation;
    const bool inFlight = automationInFlight_.count(bundleID) != 0;
    switch (AutomationProbePolicy::work(intent, running, inFlight, known)) {
        case AutomationWork::skip:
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
    if (automationInFlight_.count(bundleID) || !env_.players.isRunning(bundleID)) return;
    automationInFlight_.insert(bundleID);
    env_.appleEvents.checkPermission(bundleID, askUserIfNeeded,
                                     [this, alive = Alive(alive_), bundleID](std::int32_t status) {
                                         if (alive.expired()) return;
                                         automationInFlight_.erase(bundleID);
                                         finishAutomationRequest(bundleID, status);
                                     });
}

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
    const Date date = now();
    const std::optional<ScriptResult> previous = probe(bundleID).lastScript;
    if (outcome.failed()) {
        const int code = outcome.errorCode.value_or(0);
        updateProbe(bundleID, [&](PlayerProbe& p) {
            p.lastScript = ScriptResult::failed(code);
            p.lastScriptAt = date;
            if (code == AutomationStatusCode::errAEEventNotPermitted) p.automation = AutomationState::denied();
        });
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
    const std::string reply = outcome.text.value_or("");
    if (reply == "stopped") {
        apply(NowPlayingSnapshot::nothing(), bundleID, label);
        return;
    }
    apply(MusicScriptParser::parse(reply, bundleID, bundleID == spotifyID, date), bundleID, label);
}

// --- control ----------------------------------------------------------------------------

bool MusicModel::canControl() const {
    return track_ && track_->sourceBundleID && isWatched(*track_->sourceBundleID);
}

void MusicModel::control(const std::string& verb) {
    if (!canControl()) {
        const std::optional<MediaSource> system = featuredSystemSource();
        if (!system) return;  // a Safari tab or another player is not commanded from here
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
    if (automation.kind() != AutomationState::Kind::allowed) {
        scheduleAutomation(bundleID, AutomationConsentIntent::userAction);
    }
    env_.appleEvents.runScript("tell application id \"" + bundleID + "\" to " + verb,
                               [this, alive = Alive(alive_), verb, bundleID](AppleScriptRunner::Outcome outcome) {
                                   if (alive.expired()) return;
                                   controlDone(verb, bundleID, outcome);
                               });
}

void MusicModel::controlDone(const std::string& verb, const std::string& bundleID,
                             const AppleScriptRunner::Outcome& outcome) {
    if (outcome.failed()) {
        env_.log.error(kCategory, "controle " + verb + " falhou (" + std::to_string(outcome.errorCode.value_or(0)) +
                                      "): " + DiagnosticsLog::sanitize(*outcome.errorMessage));
        setStatusMessage("Não consegui enviar o comando ao " + displayName(bundleID) + ".", bundleID);
        return;
    }
    setStatusMessage(std::nullopt);
    sources_.clearNotice();
    schedulePollStep(commandPollDelay);
}

// --- seeking ------------------------------------------------------------------------------

void MusicModel::seek(double seconds) {
    if (!canControl()) {
        setSeekNotice(MusicSeekCopy::unavailable);
        return;
    }
    const std::string bundleID = *track_->sourceBundleID;
    const std::string name = displayName(bundleID);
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
    if (!script) {
        setSeekNotice(MusicSeekCopy::unavailable);
        lastSeek_ = SeekRecord{name, target, SeekOutcome::blocked(SeekBlockReason::unsupported), date};
        return;
    }
    // Shown at once, running on from the target while it plays.
    const NowPlayingTrack before = *track_;
    NowPlayingTrack moved = before;
    moved.elapsedAtReference = target;
    moved.referenceDate = date;
    track_ = moved;
    playerTracks_[bundleID] = moved;
    emit trackChanged();
    emit changed();
    seekFilter_.begin(target, date, before.isPlaying, before.identity());
    env_.appleEvents.runScript(
        *script, [this, alive = Alive(alive_), before, bundleID, name, target](AppleScriptRunner::Outcome outcome) {
            if (alive.expired()) return;
            seekDone(before, bundleID, name, target, outcome);
        });
}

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
        if (outcome.errorCode == AutomationStatusCode::errAEEventNotPermitted) {
            updateProbe(bundleID, [](PlayerProbe& p) { p.automation = AutomationState::denied(); });
        }
        return;
    }
    setSeekNotice(std::nullopt);
    lastSeek_ = SeekRecord{name, target, SeekOutcome::ok(), now()};
    for (double delay : seekPollDelays) schedulePollStep(delay);
}

// --- lyrics ---------------------------------------------------------------------------------

void MusicModel::updateLyricsForCurrentTrack() {
    if (!lyricsEnabled_ || (track_ && track_->sourceBundleID && !isWatched(*track_->sourceBundleID))) {
        cancelLyrics();
        setLyrics(LyricsUIState::off());
        lyricsIdentity_.reset();
        return;
    }
    if (!track_) {
        cancelLyrics();
        setLyrics(LyricsUIState::waiting());
        lyricsIdentity_.reset();
        return;
    }
    const std::string identity = track_->identity();
    if (identity == lyricsIdentity_) return;
    lyricsIdentity_ = identity;
    startLyricsLookup(track_->query(), false);
}

void MusicModel::startLyricsLookup(const TrackQuery& query, bool ignoreCache) {
    cancelLyrics();
    setLyrics(LyricsUIState::loading());
    lookUpLyrics(lyricsToken_, query, ignoreCache, 0);
}

void MusicModel::lookUpLyrics(Token token, const TrackQuery& query, bool ignoreCache, int rechecks) {
    if (!lyricsEnabled_ || !env_.lookupLyrics) return;
    lyricsHandle_ = env_.lookupLyrics(query, ignoreCache,
                                      [this, alive = Alive(alive_), token, query, rechecks](LyricsLookupResult result) {
                                          if (alive.expired()) return;
                                          lyricsArrived(token, query, rechecks, std::move(result));
                                      });
}

void MusicModel::lyricsArrived(Token token, const TrackQuery& query, int rechecks, LyricsLookupResult result) {
    if (token != lyricsToken_) return;  // cancelled: another track, switched off, stopped
    lyricsHandle_ = {};
    lastLyricsLookup_ = result;
    if (!result.failure) {
        const std::string origin = result.fromDisk    ? "cache em disco"
                                   : result.fromCache ? "cache em memória"
                                                      : env_.lyricsHost;
        keloLyricsLog.notice("resultado: " + LyricsDiagnosticsLabel::kind(result.result) + " (origem: " + origin + ")");
        setLyrics(uiState(result.result));
        return;
    }
    const LyricsFailure& failure = *result.failure;
    if (failure.kind == LyricsFailure::Kind::other && failure.reason == "cancelada") return;
    env_.log.error("letras", "falha ao buscar letra: " + failure.diagnosticText());
    setLyrics(LyricsUIState::failed(failure.userMessage()));
    if (!isTransient(failure) || rechecks >= env_.lyricsRetryPolicy.maxAutoRechecks) return;
    // The failure stays shown; one more look, past the caches, a while later.
    after(env_.lyricsRetryPolicy.negativeCacheTTL, [this, token, query, rechecks] {
        if (token != lyricsToken_) return;
        lookUpLyrics(token, query, true, rechecks + 1);
    });
}

void MusicModel::cancelLyrics() {
    ++lyricsToken_;
    lyricsHandle_.cancel();
    lyricsHandle_ = {};
}

void MusicModel::setLyrics(LyricsUIState state) {
    if (state == lyrics_) return;
    lyrics_ = std::move(state);
    emit lyricsChanged();
    emit changed();
}

void MusicModel::retryLyrics() {
    if (!lyricsEnabled_ || !track_) return;
    lyricsIdentity_ = track_->identity();
    startLyricsLookup(track_->query(), true);
}

void MusicModel::setLyricsEnabled(bool on) {
    const bool changes = on != lyricsEnabled_;
    lyricsEnabled_ = on;
    LyricsPreference::save(on, env_.defaults);
    env_.log.log(kCategory, on ? "letras automáticas ligadas (consulta " + env_.lyricsHost + ")"
                               : std::string("letras automáticas desligadas"));
    if (changes) {
        emit settingsChanged();
        emit changed();
    }
    lyricsIdentity_.reset();
    updateLyricsForCurrentTrack();
}

void MusicModel::setLyricsOffset(std::int64_t milliseconds) {
    const std::int64_t snapped = LyricsSyncOffset::snapped(milliseconds);
    if (snapped == lyricsOffsetMs_) return;
    lyricsOffsetMs_ = snapped;
    LyricsSyncOffset::save(snapped, env_.defaults);
    emit settingsChanged();
    emit changed();
}

// --- cover ----------------------------------------------------------------------------------------

void MusicModel::updateArtworkForCurrentTrack() {
    if (!track_) {
        artworkKey_.reset();
        clearArtwork(ArtworkStatus::noTrack());
        return;
    }
    const NowPlayingTrack& track = *track_;
    const std::string trackKey = trackKeyOf(track);
    const std::string artworkKey = artworkKeyOf(track);
    if (artworkKey == artworkKey_) return;
    if (trackKey == artworkTrackKey_ && !artwork_.isNull()) {
        // The same song with another address or other bytes: the cover shown stays.
        artworkKey_ = artworkKey;
        return;
    }
    artworkKey_ = artworkKey;
    artworkTrackKey_ = trackKey;
    cancelArtworkWork();
    showArtwork(std::nullopt);
    artworkAttempts_.clear();
    artworkUsedSource_.reset();
    artworkFinalReason_.reset();

    const std::string bundleID = track.sourceBundleID.value_or("?");
    if (track.artworkData && !track.artworkData->empty()) {
        showLocalArtwork(*track.artworkData, localArtworkLabel);
        return;
    }
    if (bundleID == musicID) {
        loadAppleMusicArtwork();
        return;
    }
    if (bundleID != spotifyID) {
        clearArtwork(ArtworkStatus::unavailable("este player não informa capa"));
        return;
    }
    artworkURLText_ = track.artworkURL && !track.artworkURL->empty() ? track.artworkURL : std::nullopt;
    artworkSourceLabel_ = spotifyArtworkLabel;
    if (!artworkDownloadEnabled_) {
        setArtworkStatus(ArtworkStatus::optedOut());
        return;
    }
    if (const auto resolved = resolvedArtworkURLs_.find(trackKey); resolved != resolvedArtworkURLs_.end()) {
        if (std::optional<DecodedArtwork> remembered = artworkMemory_.get(ArtworkCacheKey::key(resolved->second))) {
            showArtwork(remembered);
            setArtworkStatus(ArtworkStatus::memoryHit());
            return;
        }
    }
    setArtworkStatus(ArtworkStatus::loading());
    ArtworkRequest request{artworkKey, track.artworkURL.value_or(""), track.trackID, track.artist, track.album};
    artworkService_->resolve(std::move(request),
                             [this, alive = Alive(alive_), artworkKey, trackKey](ArtworkDelivery delivery) {
                                 if (alive.expired()) return;
                                 artworkResolved(artworkKey, trackKey, std::move(delivery));
                             });
}

void MusicModel::artworkResolved(const std::string& artworkKey, const std::string& trackKey, ArtworkDelivery delivery) {
    if (artworkKey_ != artworkKey || !delivery.resolution) return;  // another track by now
    const ArtworkResolution& resolution = *delivery.resolution;
    artworkAttempts_ = resolution.attempts;
    artworkUsedSource_ = resolution.usedSource;
    artworkFinalReason_ = resolution.finalReason;
    if (delivery.artwork && resolution.url) {
        const std::string url = resolution.url->string();
        if (resolvedArtworkURLs_.size() > resolvedURLLimit) resolvedArtworkURLs_.clear();
        resolvedArtworkURLs_[trackKey] = url;
        artworkMemory_.put(ArtworkCacheKey::key(url), *delivery.artwork);
        showArtwork(delivery.artwork);
        setArtworkStatus(resolution.status);
        artworkURLText_ = url;
        if (resolution.usedSource) artworkSourceLabel_ = "Spotify (" + label(*resolution.usedSource) + ")";
        return;
    }
    showArtwork(std::nullopt);
    if (resolution.data) {
        setArtworkStatus(ArtworkStatus::failed("bytes de imagem não decodificaram"));
        artworkFinalReason_ = "a fonte entregou bytes que não viraram imagem";
    } else {
        setArtworkStatus(resolution.status);
    }
    env_.log.log(kCategory, "capa: " + artworkStatus_.description() + "; " +
                                artworkFinalReason_.value_or("sem motivo registrado"));
}

void MusicModel::showLocalArtwork(Bytes data, const std::string& label) {
    artworkSourceLabel_ = label;
    artworkURLText_.reset();
    if (!artworkKey_) return;
    // Decoded and tinted on the artwork worker; the answer counts only while
    // the cover is still decided for the same key.
    const std::string key = *artworkKey_;
    const std::int64_t bytes = static_cast<std::int64_t>(data.size());
    setArtworkStatus(ArtworkStatus::loading());
    artworkService_->decode(key, std::move(data), [this, alive = Alive(alive_), key, bytes](ArtworkDelivery delivery) {
        if (alive.expired() || artworkKey_ != key) return;
        if (delivery.artwork) {
            showArtwork(delivery.artwork);
            setArtworkStatus(ArtworkStatus::localData(bytes));
        } else {
            showArtwork(std::nullopt);
            setArtworkStatus(
                ArtworkStatus::failed("bytes de imagem não decodificaram (" + std::to_string(bytes) + " bytes)"));
        }
    });
}

void MusicModel::loadAppleMusicArtwork() {
    artworkSourceLabel_ = musicArtworkLabel;
    artworkURLText_.reset();
    if (probe(musicID).automation.kind() != AutomationState::Kind::allowed) {
        setArtworkStatus(ArtworkStatus::unavailable("sem permissão de Automação para a Música"));
        artworkKey_.reset();  // tried again at the next update
        return;
    }
    static const std::string script = "tell application id \"com.apple.Music\"\n"
                                      "    if player state is stopped then return missing value\n"
                                      "    if (count of artworks of current track) is 0 then return missing value\n"
                                      "    return (data of artwork 1 of current track)\n"
                                      "end tell";
    // The reply counts only for the track it was asked for.
    const std::optional<std::string> key = artworkKey_;
    env_.appleEvents.runScriptData(script, [this, alive = Alive(alive_), key](AppleScriptRunner::DataOutcome outcome) {
        if (alive.expired() || artworkKey_ != key) return;
        if (outcome.failed()) {
            setArtworkStatus(ArtworkStatus::failed("AppleScript da Música (" +
                                                   std::to_string(outcome.errorCode.value_or(0)) +
                                                   "): " + DiagnosticsLog::sanitize(*outcome.errorMessage)));
        } else if (outcome.data && !outcome.data->empty()) {
            showLocalArtwork(std::move(*outcome.data), musicArtworkLabel);
        } else {
            setArtworkStatus(ArtworkStatus::unavailable("a faixa não tem capa no app Música"));
        }
    });
}

void MusicModel::clearArtwork(ArtworkStatus status) {
    cancelArtworkWork();
    showArtwork(std::nullopt);
    setArtworkStatus(std::move(status));
    artworkSourceLabel_.reset();
    artworkURLText_.reset();
    artworkAttempts_.clear();
    artworkUsedSource_.reset();
    artworkFinalReason_.reset();
}

void MusicModel::cancelArtworkWork() {
    artworkService_->cancel();
}

void MusicModel::showArtwork(const std::optional<DecodedArtwork>& artwork) {
    QImage image = artwork ? artwork->image : QImage();
    const QSize size = artwork && !artwork->image.isNull() ? artwork->size : QSize();
    const bool same = (image.isNull() && artwork_.isNull()) || image.cacheKey() == artwork_.cacheKey();
    if (!same || size != artworkSize_) {
        artwork_ = std::move(image);
        artworkSize_ = size;
        emit artworkChanged();
        emit changed();
    }
    updateArtworkTint(artwork ? artwork->tint : std::nullopt);
}

void MusicModel::setArtworkStatus(ArtworkStatus status) {
    if (status == artworkStatus_) return;
    artworkStatus_ = std::move(status);
    emit artworkChanged();
    emit changed();
}

void MusicModel::updateArtworkTint(std::optional<CoverRGB> tint) {
    const Token token = ++tintClearToken_;  // a pending clearing is off
    if (!artwork_.isNull()) {
        if (tint != artworkTint_) {
            artworkTint_ = tint;
            emit artworkTintChanged();
            emit changed();
        }
        return;
    }
    if (!artworkTint_) return;
    // The old tint stays a moment across a change of cover.
    after(tintClearDelay, [this, token] {
        if (token != tintClearToken_ || !artwork_.isNull() || !artworkTint_) return;
        artworkTint_.reset();
        emit artworkTintChanged();
        emit changed();
    });
}

void MusicModel::setArtworkDownloadEnabled(bool on) {
    const bool changes = on != artworkDownloadEnabled_;
    artworkDownloadEnabled_ = on;
    env_.defaults.set(artworkDownloadKey, on);
    env_.log.log(kCategory, on ? "download da capa do Spotify ligado" : "download da capa do Spotify desligado");
    if (changes) {
        emit artworkDownloadEnabledChanged();
        emit settingsChanged();
        emit changed();
    }
    artworkKey_.reset();
    artworkTrackKey_.reset();
    updateArtworkForCurrentTrack();
}

void MusicModel::setCoverTintPanelEnabled(bool on) {
    env_.defaults.set(CoverTint::panelPreferenceKey, on);
    if (on == coverTintPanelEnabled_) return;
    coverTintPanelEnabled_ = on;
    emit settingsChanged();
    emit changed();
}

void MusicModel::setCoverTintPillEnabled(bool on) {
    env_.defaults.set(CoverTint::pillPreferenceKey, on);
    if (on == coverTintPillEnabled_) return;
    coverTintPillEnabled_ = on;
    emit settingsChanged();
    emit changed();
}

// --- diagnostics ---------------------------------------------------------------------------------

std::string MusicModel::summary() const {
    const text::DateFormatter formatter("HH:mm:ss", "en_US_POSIX", env_.timeZoneID);
    const auto time = [&formatter](Date date) { return formatter.format(date); };
    std::vector<std::string> parts;
    parts.push_back(active_ ? "ligado" : "desligado");
    if (!track_) {
        parts.push_back("sem faixa");
    } else {
        parts.push_back("faixa de " + displayName(track_->sourceBundleID.value_or("?")) + ", " +
                        (track_->isPlaying ? "tocando" : "pausada"));
    }
    parts.push_back("fonte do estado atual: " + feedSource_.value_or("nenhuma"));
    for (std::string_view player : watchedPlayers) {
        const PlayerProbe p = probe(player);
        parts.push_back(PlayerDiagnostics::describe(player == spotifyID ? "Spotify" : "Música", p.isRunning,
                                                    p.lastNotificationAt, p.lastNotificationKeys, p.lastScript,
                                                    p.lastScriptAt, p.automation, time));
    }
    parts.push_back(std::string("poll de segurança: ") +
                    (pollRunning_ ? "ativo a cada 2,5 s" : "parado (nenhum player aberto)"));
    parts.push_back(systemNowPlaying_->summary());
    parts.push_back(ArtworkDiagnostics::describe(artworkDownloadEnabled_, artworkSourceLabel_, artworkURLText_,
                                                 artworkStatus_, artworkAttempts_, artworkUsedSource_,
                                                 artworkFinalReason_));
    parts.push_back(std::string("cor da capa: painel ") + (coverTintPanelEnabled_ ? "ligada" : "desligada") +
                    ", pílula " + (coverTintPillEnabled_ ? "ligada" : "desligada") + ", cor " +
                    CoverTint::key(artworkTint_));
    parts.push_back(SeekDiagnostics::describe(lastSeek_, time));
    parts.push_back(sources_.summary());
    parts.push_back(LyricsDiagnostics::describe(lyricsEnabled_, lyrics_.diagnosticLabel(), lastLyricsLookup_));
    // One line a part: joined on one line they made a report line of hundreds of characters.
    return text::join(parts, "\n");
}

// --- seams ------------------------------------------------------------------------------------------

void MusicModel::setTrack(std::optional<NowPlayingTrack> track, std::optional<std::string> featuredID) {
    if (!featuredID && track) featuredID = track->sourceBundleID;
    if (!track) featuredID.reset();
    if (track == track_ && featuredID == featuredID_) return;
    track_ = std::move(track);
    featuredID_ = std::move(featuredID);
    emit trackChanged();
    emit changed();
}

void MusicModel::setArtwork(QImage artwork) {
    if (artwork.isNull()) {
        showArtwork(std::nullopt);
        return;
    }
    DecodedArtwork decoded;
    decoded.size = artwork.size();
    decoded.tint = CoverPixels::tint(artwork);
    decoded.image = std::move(artwork);
    showArtwork(decoded);
}

// --- helpers --------------------------------------------------------------------------------------------

void MusicModel::setStatusMessage(std::optional<std::string> message, std::optional<std::string> about) {
    statusSubject_ = message ? std::move(about) : std::nullopt;
    if (message == statusMessage_) return;
    statusMessage_ = std::move(message);
    emit statusMessageChanged();
    emit changed();
}

void MusicModel::setSeekNotice(std::optional<std::string> notice) {
    if (notice == seekNotice_) return;
    seekNotice_ = std::move(notice);
    emit seekNoticeChanged();
    emit changed();
}

std::string MusicModel::displayName(std::string_view bundleID) const {
    if (bundleID == spotifyID) return "Spotify";
    if (bundleID == musicID) return "Música";
    return SystemNowPlayingAppNames::displayName(bundleID);
}

void MusicModel::after(double seconds, std::function<void()> job) {
    env_.scheduler.after(seconds, [alive = Alive(alive_), job = std::move(job)] {
        if (!alive.expired()) job();
    });
}

}  // namespace kelo
