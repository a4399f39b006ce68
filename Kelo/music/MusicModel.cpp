/*
 * Merges what the watched players, the system now-playing reader and the other sources report into
 * one featured track, and keeps status, lyrics, artwork and diagnostics in step with it. Every
 * feed ends in apply or syncSystemTrack, which store one track per source key in playerTracks_,
 * with a label in feedSources_. reselectFeatured then rebuilds the source list, picks a primary
 * source and publishes track_ only when it or featuredID_ changed. Launches, quits and
 * notifications update per-player probes, whose running flags decide whether the
 * generation-guarded poll runs. start and stop pair up through active_, observers_ and
 * pollGeneration_, and delayed jobs go through after, which drops them once the model is
 * destroyed.
 */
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
#include "Kelo/music/MusicModelInternal.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <algorithm>

namespace kelo {

namespace {

using music_model::isWatched;
using music_model::kCategory;

bool storedBool(const Defaults& defaults, std::string_view key, bool fallback) {
    const std::optional<DefaultsValue> stored = defaults.object(key);
    // Uses the stored value only when the key holds a bool; a missing key or a value of another
    // type gives the fallback.
    return stored && stored->holds<bool>() ? *stored->get<bool>() : fallback;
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
    // The callback holds an Alive token, so a call after the destructor has reset alive_ does
    // nothing; otherwise it rebuilds the system entry first, then may ask a watched player for
    // automation.
    systemNowPlaying_->setOnChange([this, alive = Alive(alive_)] {
        if (alive.expired()) return;
        syncSystemTrack();
        considerPlayingFromSystem();
    });
}

MusicModel::~MusicModel() {
    // Expiring alive_ first makes every pending after job and the system callback return early;
    // the callback is then cleared and the lyrics lookup cancelled.
    alive_.reset();
    systemNowPlaying_->setOnChange(nullptr);
    lyricsHandle_.cancel();
}

// --- start and stop ------------------------------------------------------------

void MusicModel::start() {
    // A second start adds no second set of connections.
    if (active_) return;
    active_ = true;
    // Connections are kept so that stop can disconnect exactly these.
    observers_.push_back(
        connect(&env_.players, &PlayerEvents::notificationPosted, this, &MusicModel::handleNotification));
    observers_.push_back(connect(&env_.players, &PlayerEvents::launched, this,
                                 [this](const QString& id) { handleAppLaunched(id.toStdString()); }));
    observers_.push_back(connect(&env_.players, &PlayerEvents::terminated, this,
                                 [this](const QString& id) { handleAppTerminated(id.toStdString()); }));
    env_.log.log(kCategory, "módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)");
    // Reads which players already run before any feed arrives; through updatePollTimer this also
    // starts the poll if any of them do.
    refreshRunningState();
    if (env_.systemReaderAllowed) systemNowPlaying_->start();
    updateLyricsForCurrentTrack();
    sources_.safari().start();
    // Each watched player is asked once at start, with the silent intent.
    for (std::string_view player : watchedPlayers) {
        scheduleAutomation(std::string(player), AutomationConsentIntent::silentPoll);
    }
}

void MusicModel::stop() {
    if (!active_) return;
    active_ = false;
    for (const auto& observer : observers_) disconnect(observer);
    observers_.clear();
    // Bumping the generation makes any scheduled pollTick return at once, and clearing
    // pollRunning_ lets a later start schedule a fresh chain.
    pollRunning_ = false;
    ++pollGeneration_;
    systemNowPlaying_->stop();  // its change callback drops the system feed
    cancelLyrics();
    sources_.safari().stop();
    // Every per-source track and label goes, and the source list is rebuilt from nothing.
    playerTracks_.clear();
    feedSources_.clear();
    appAggregator_.reset();
    sources_.rebuild();
    // Computed before the reset, so trackChanged and changed fire only if something was actually
    // cleared.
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
    // Only the two known notification names are handled; any other name is ignored.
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
    // Any notification marks the player as running and records when it arrived and which keys it
    // carried.
    updateProbe(bundleID, [&](PlayerProbe& p) {
        p.isRunning = true;
        p.lastNotificationAt = date;
        p.lastNotificationKeys = keys;
    });
    // A player that is newly running may start the poll.
    updatePollTimer();
    const bool spotify = bundleID == spotifyID;
    NowPlayingSnapshot snapshot =
        spotify ? SpotifyNotification::snapshot(userInfo, date) : AppleMusicNotification::snapshot(userInfo, date);
    // Logs a musicID notification that carried keys yet gave no recognisable track, listing its
    // keys.
    if (!spotify && snapshot.isNothing() && !keys.empty()) {
        env_.log.log(kCategory, "notificação da Música sem faixa reconhecível (chaves: " + text::join(keys, ",") + ")");
    }
    // Read before the snapshot is moved into apply.
    const bool playing = snapshot.track && snapshot.track->isPlaying;
    apply(std::move(snapshot), std::string(bundleID), spotify ? "notificação do Spotify" : "notificação da Música");
    // A playing report asks with the playingDetected intent; anything else leads only to a silent
    // poll.
    scheduleAutomation(std::string(bundleID),
                       playing ? AutomationConsentIntent::playingDetected : AutomationConsentIntent::silentPoll);
}

void MusicModel::handleAppLaunched(const std::string& bundleID) {
    // Apps that are not watched players are ignored.
    if (!isWatched(bundleID)) return;
    updateProbe(bundleID, [](PlayerProbe& p) { p.isRunning = true; });
    updatePollTimer();
    env_.log.log(kCategory, displayName(bundleID) + " abriu; relendo o estado");
    // The state is reread after launchReadDelay, and only if the model is still active by then.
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
    // An empty snapshot removes the player's track and picks the featured track again.
    apply(NowPlayingSnapshot::nothing(), bundleID, {});
    updatePollTimer();
}

void MusicModel::refreshRunningState() {
    for (std::string_view player : watchedPlayers) {
        const std::string id(player);
        const bool running = env_.players.isRunning(id);
        // A player that ran before and has stopped now clears a status message about it, as
        // handleAppTerminated does.
        if (!running && probe(id).isRunning && statusSubject_ == id) setStatusMessage(std::nullopt);
        updateProbe(id, [running](PlayerProbe& p) { p.isRunning = running; });
        // Drops the track of a player that is no longer running, but only if one is stored.
        if (!running && playerTracks_.count(id)) apply(NowPlayingSnapshot::nothing(), id, {});
    }
    updatePollTimer();
}

void MusicModel::updatePollTimer() {
    const bool anyRunning =
        std::any_of(probes_.begin(), probes_.end(), [](const auto& entry) { return entry.second.isRunning; });
    // The poll is wanted while the model is active and any probe is running; if that wish is
    // unchanged, nothing happens.
    const bool wanted = active_ && anyRunning;
    if (wanted == pollRunning_) return;
    pollRunning_ = wanted;
    // Each change takes a new generation: starting at generation 4 schedules pollTick(5), and a
    // later stop moves to 6, so tick 5 returns without rescheduling.
    const Token generation = ++pollGeneration_;
    if (wanted) after(pollInterval, [this, generation] { pollTick(generation); });
}

void MusicModel::pollTick(Token generation) {
    // A tick from an older generation ends its chain here.
    if (generation != pollGeneration_) return;
    pollStep();
    // The step may have stopped the poll (nothing runs any more) or started a new one.
    if (generation == pollGeneration_) after(pollInterval, [this, generation] { pollTick(generation); });
}

void MusicModel::pollStep() {
    if (!active_) return;
    // Refreshes the running flags, then asks each watched player silently.
    refreshRunningState();
    for (std::string_view player : watchedPlayers) {
        scheduleAutomation(std::string(player), AutomationConsentIntent::silentPoll);
    }
}

void MusicModel::schedulePollStep(double delay) {
    // One extra step outside the poll chain; pollStep itself still does nothing while the model is
    // inactive.
    after(delay, [this] { pollStep(); });
}

void MusicModel::apply(NowPlayingSnapshot snapshot, const std::string& key, const std::string& label) {
    // No track: the key's entry and label are removed and the featured track is picked again.
    if (!snapshot.track) {
        playerTracks_.erase(key);
        feedSources_.erase(key);
        reselectFeatured();
        return;
    }
    NowPlayingTrack track = std::move(*snapshot.track);
    // A report that names no source takes the feed key as its source.
    if (!track.sourceBundleID) track.sourceBundleID = key;
    if (const auto previous = playerTracks_.find(key); previous != playerTracks_.end()) {
        // For the same song, judged by cache key, an artwork URL or track ID missing from the new
        // report is carried over from the previous one.
        const bool sameSong = previous->second.query().cacheKey() == track.query().cacheKey();
        if (sameSong && !track.artworkURL) track.artworkURL = previous->second.artworkURL;
        if (sameSong && !track.trackID) track.trackID = previous->second.trackID;
        // A paused player polled again at the same position says nothing new:
        // its report keeps the stored reference date, so nothing is published.
        if (!track.isPlaying && !previous->second.isPlaying) {
            // Compares the two with their reference dates aligned; when all else matches, the old
            // date is kept, so the stored track stays equal and reselectFeatured publishes
            // nothing.
            NowPlayingTrack same = track;
            same.referenceDate = previous->second.referenceDate;
            if (same == previous->second) track.referenceDate = previous->second.referenceDate;
        }
    }
    // While a seek is pending on the featured key, seekFilter_ judges the report, and a rejected
    // report is replaced by the filter's position, taken as of now.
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
    // The rebuilt list's primary is preferred; when there is none, or it is a safariTab, the app
    // aggregator's primary is used instead.
    const std::vector<MediaSource> players = playerSources();
    sources_.rebuild(players);
    const MediaSourceList appList = appAggregator_.update(players, std::nullopt, now());
    std::optional<MediaSource> featured = sources_.list().primary();
    if (!featured || featured->kind == MediaSourceKind::safariTab) featured = appList.primary();
    featuredSource_ = featured;

    std::optional<NowPlayingTrack> next;
    std::optional<std::string> nextID;
    // A source is featured only if a track is stored under its ID; otherwise track_ becomes empty.
    if (featured) {
        if (const auto it = playerTracks_.find(featured->id); it != playerTracks_.end()) {
            next = it->second;
            nextID = featured->id;
        }
    }
    // Nothing is published when both the track and its ID are unchanged.
    if (next == track_ && nextID == featuredID_) return;
    // Another song (or none): the list's last command notice is about what went before.
    const bool anotherSong = nextID != featuredID_ || !next || !track_ || next->identity() != track_->identity();
    track_ = std::move(next);
    featuredID_ = std::move(nextID);
    if (anotherSong) sources_.clearNotice();
    feedSource_.reset();
    // The feed label follows the featured ID and is empty when no label is stored for it.
    if (featuredID_) {
        if (const auto it = feedSources_.find(*featuredID_); it != feedSources_.end()) feedSource_ = it->second;
    }
    emit trackChanged();
    emit changed();
    // A track clears any status message; lyrics and artwork then follow the new track.
    if (track_) setStatusMessage(std::nullopt);
    updateLyricsForCurrentTrack();
    updateArtworkForCurrentTrack();
}

std::vector<MediaSource> MusicModel::playerSources() const {
    std::vector<std::string> keys;
    // Watched players come first, in watchedPlayers order, followed by every other stored key.
    for (std::string_view player : watchedPlayers) {
        if (playerTracks_.count(std::string(player))) keys.emplace_back(player);
    }
    for (const auto& [key, track] : playerTracks_) {
        if (!isWatched(key)) keys.push_back(key);  // the map keeps them in ascending order
    }
    std::vector<MediaSource> sources;
    const std::optional<SystemNowPlayingState>& state = systemNowPlaying_->current();
    for (const std::string& key : keys) {
        // A system key becomes a source only while it matches the reader's current state; a stale
        // key is skipped.
        if (SystemNowPlayingMapper::isSystemID(key)) {
            if (state && SystemNowPlayingMapper::sourceID(state->appBundleID()) == key) {
                sources.push_back(SystemNowPlayingMapper::source(*state, systemNowPlaying_->sendFailures()));
            }
            continue;
        }
        // Each key comes from playerTracks_, so at finds it.
        sources.push_back(MediaSourceMapper::appSource(playerTracks_.at(key), key));
    }
    return MediaSourceDeduper::dropNativeDuplicates(sources);
}

void MusicModel::syncSystemTrack() {
    // Removes every system key first, so afterwards at most the current one is present.
    for (auto it = playerTracks_.begin(); it != playerTracks_.end();) {
        if (SystemNowPlayingMapper::isSystemID(it->first)) {
            feedSources_.erase(it->first);
            it = playerTracks_.erase(it);
        } else {
            ++it;
        }
    }
    const std::optional<SystemNowPlayingState>& state = systemNowPlaying_->current();
    // Adds the current state back only while active.
    if (active_ && state) {
        const std::string key = SystemNowPlayingMapper::sourceID(state->appBundleID());
        playerTracks_[key] = state->track();
        feedSources_[key] = systemFeedLabel;
    }
    reselectFeatured();
}

void MusicModel::considerPlayingFromSystem() {
    const std::optional<SystemNowPlayingState>& state = systemNowPlaying_->current();
    // Only a playing state from a watched player leads to a playingDetected request.
    if (!active_ || !state || !state->isPlaying || !isWatched(state->appBundleID())) return;
    scheduleAutomation(state->appBundleID(), AutomationConsentIntent::playingDetected);
}

void MusicModel::updateProbe(std::string_view bundleID, const std::function<void(PlayerProbe&)>& change) {
    // Works on a copy of the stored probe, or a fresh one for an unknown ID; an unchanged result
    // emits nothing.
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
    // An unknown player gets a default probe that carries only its ID and is not stored.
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
        // A player lacks permission only while running with an automation state other than
        // allowed; closed players are never listed.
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
    // The browser source counts as playing only when it is enabled and one of its sources plays;
    // the reader's notice depends on that.
    const bool safariPlays = safari.isEnabled() && std::any_of(safari.sources().begin(), safari.sources().end(),
                                                               [](const MediaSource& s) { return s.isPlaying(); });
    return systemNowPlaying_->notice(safariPlays);
}

// --- diagnostics ---------------------------------------------------------------------------------

std::string MusicModel::summary() const {
    // Times are shown in 24-hour form, under a fixed POSIX locale and the configured zone.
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
    // A track given without an ID is featured under its own sourceBundleID, and no track means no
    // ID; only the two signals follow, with no lyrics, artwork or status updates.
    if (!featuredID && track) featuredID = track->sourceBundleID;
    if (!track) featuredID.reset();
    if (track == track_ && featuredID == featuredID_) return;
    track_ = std::move(track);
    featuredID_ = std::move(featuredID);
    emit trackChanged();
    emit changed();
}

void MusicModel::setArtwork(QImage artwork) {
    // A null image clears the shown artwork.
    if (artwork.isNull()) {
        showArtwork(std::nullopt);
        return;
    }
    DecodedArtwork decoded;
    decoded.size = artwork.size();
    // The tint is computed from the image before the image is moved into decoded.
    decoded.tint = CoverPixels::tint(artwork);
    decoded.image = std::move(artwork);
    showArtwork(decoded);
}

// --- helpers --------------------------------------------------------------------------------------------

void MusicModel::setStatusMessage(std::optional<std::string> message, std::optional<std::string> about) {
    // The subject is kept only alongside a message and is set even when the text is unchanged, so
    // repeating a message can change which player it is about.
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
    // Identifiers other than the two players' are named by SystemNowPlayingAppNames.
    return SystemNowPlayingAppNames::displayName(bundleID);
}

void MusicModel::after(double seconds, std::function<void()> job) {
    // The scheduler may still fire a job after the model is destroyed; each job carries an Alive
    // token and is skipped once that token has expired.
    env_.scheduler.after(seconds, [alive = Alive(alive_), job = std::move(job)] {
        if (!alive.expired()) job();
    });
}

}  // namespace kelo
