// The music model's lyrics: the lookup for the current track, its answer and
// the later look after a transient failure, and the lyrics settings.
#include "Kelo/music/MusicModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/lyrics/LyricsDiagnostics.hpp"
#include "core/lyrics/LyricsPreference.hpp"
#include "core/lyrics/LyricsSyncOffset.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/music/MusicModelInternal.hpp"
#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

namespace {

using music_model::isWatched;
using music_model::kCategory;

// The transient lyrics failures worth a later look: 5xx, time-outs, rate limits.
bool isTransient(const LyricsFailure& failure) {
    // Which failures count as transient is decided entirely by LyricsFailure::isServerSide; every
    // other failure gets no later look.
    return failure.isServerSide();
}

// Having no result and Kind::notFound both map to notFound.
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

// --- lyrics ---------------------------------------------------------------------------------

void MusicModel::updateLyricsForCurrentTrack() {
    // Lyrics are off when the setting is off or the track's player is neither Spotify nor Music. A
    // track with no bundle ID still gets lyrics. The identity is reset so that switching back on
    // looks the song up again.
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
    // The same identity means no new lookup, so position updates within one song never fetch
    // again.
    if (identity == lyricsIdentity_) return;
    lyricsIdentity_ = identity;
    startLyricsLookup(track_->query(), false);
}

// cancelLyrics bumps lyricsToken_ first, so the lookup started here carries the new token and any
// reply to an older lookup is dropped.
void MusicModel::startLyricsLookup(const TrackQuery& query, bool ignoreCache) {
    cancelLyrics();
    setLyrics(LyricsUIState::loading());
    lookUpLyrics(lyricsToken_, query, ignoreCache, 0);
}

void MusicModel::lookUpLyrics(Token token, const TrackQuery& query, bool ignoreCache, int rechecks) {
    // This is checked again here because delayed rechecks reach this call later, when the setting
    // may have changed.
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
    // The last result is kept whether it succeeded or failed.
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
    // A cancelled lookup changes nothing on screen and is not logged as an error.
    if (failure.kind == LyricsFailure::Kind::other && failure.reason == "cancelada") return;
    env_.log.error("letras", "falha ao buscar letra: " + failure.diagnosticText());
    setLyrics(LyricsUIState::failed(failure.userMessage()));
    // For example, with maxAutoRechecks at 2: the first failure schedules rechecks 1, its failure
    // schedules rechecks 2, and a third failure stops because 2 >= 2.
    if (!isTransient(failure) || rechecks >= env_.lyricsRetryPolicy.maxAutoRechecks) return;
    // The failure stays shown; one more look, past the caches, a while later.
    after(env_.lyricsRetryPolicy.negativeCacheTTL, [this, token, query, rechecks] {
        // The token check drops the recheck if the track changed, lyrics were switched off, or a
        // manual retry ran in the meantime.
        if (token != lyricsToken_) return;
        lookUpLyrics(token, query, true, rechecks + 1);
    });
}

void MusicModel::cancelLyrics() {
    // Bumping the token is what invalidates pending replies and scheduled rechecks; cancelling the
    // handle only stops the running work.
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
    // The identity is recorded so the next track update does not start a second lookup for the
    // same song.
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
    // The identity is reset so that switching on always triggers a fresh lookup.
    lyricsIdentity_.reset();
    updateLyricsForCurrentTrack();
}

void MusicModel::setLyricsOffset(std::int64_t milliseconds) {
    // The value is snapped first, so a request that snaps to the current value changes nothing and
    // is not saved.
    const std::int64_t snapped = LyricsSyncOffset::snapped(milliseconds);
    if (snapped == lyricsOffsetMs_) return;
    lyricsOffsetMs_ = snapped;
    LyricsSyncOffset::save(snapped, env_.defaults);
    emit settingsChanged();
    emit changed();
}

}  // namespace kelo
