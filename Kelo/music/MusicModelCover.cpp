// The music model's cover: finding the current track's artwork (the player's
// own bytes, the Music app's or a download), showing it, its tint, and the
// cover settings.
#include "Kelo/music/MusicModel.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/CoverTint.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/music/AppleEventSending.hpp"
#include "Kelo/music/ArtworkService.hpp"
#include "Kelo/music/CoverPixels.hpp"
#include "Kelo/music/MusicModelInternal.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

namespace {

using music_model::isWatched;
using music_model::kCategory;

// Key of the song alone: the source bundle ID (or "?" when there is none), a "|" and the track's
// identity, so one song played by two players gives two keys. It tells a new song apart from new
// artwork data for the same song.
std::string trackKeyOf(const NowPlayingTrack& track) {
    return track.sourceBundleID.value_or("?") + "|" + track.identity();
}

// Adds the artwork URL (empty when absent) and the size of artworkData (0 when absent) to the song
// key. For example, no URL and 1024 bytes gives a key ending in "||1024". A change in any part
// makes updateArtworkForCurrentTrack look at the track again.
std::string artworkKeyOf(const NowPlayingTrack& track) {
    const std::size_t bytes = track.artworkData ? track.artworkData->size() : 0;
    return trackKeyOf(track) + "|" + track.artworkURL.value_or("") + "|" + std::to_string(bytes);
}

}  // namespace

// --- cover ----------------------------------------------------------------------------------------

void MusicModel::updateArtworkForCurrentTrack() {
    // With no track the key is dropped, so whatever track comes next always counts as new, and
    // every cover field is cleared.
    if (!track_) {
        artworkKey_.reset();
        clearArtwork(ArtworkStatus::noTrack());
        return;
    }
    const NowPlayingTrack& track = *track_;
    const std::string trackKey = trackKeyOf(track);
    const std::string artworkKey = artworkKeyOf(track);
    // An unchanged key means nothing about the cover changed, so work already running or already
    // shown is left alone.
    if (artworkKey == artworkKey_) return;
    // This only applies while an image is actually shown; if the earlier try for this song ended
    // with no image, the new URL or bytes get a fresh try below.
    if (trackKey == artworkTrackKey_ && !artwork_.isNull()) {
        // The same song with another address or other bytes: the cover shown stays.
        artworkKey_ = artworkKey;
        return;
    }
    // Both keys are recorded before any work starts, because the callbacks compare against
    // artworkKey_ to drop answers that arrive for an older track.
    artworkKey_ = artworkKey;
    artworkTrackKey_ = trackKey;
    // Pending service work is cancelled and the old image cleared before a source is chosen, so
    // the previous song's cover never stays under the new one.
    cancelArtworkWork();
    showArtwork(std::nullopt);
    artworkAttempts_.clear();
    artworkUsedSource_.reset();
    artworkFinalReason_.reset();

    const std::string bundleID = track.sourceBundleID.value_or("?");
    // Sources are tried in a fixed order: the player's own non-empty bytes first, then the Music
    // app through a script, then a download, which only Spotify tracks may use. Any other player
    // ends as unavailable.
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
    // An empty URL string is treated the same as no URL for what is displayed.
    artworkURLText_ = track.artworkURL && !track.artworkURL->empty() ? track.artworkURL : std::nullopt;
    artworkSourceLabel_ = spotifyArtworkLabel;
    // With downloading off, the label and URL are still set for display, but no request is made.
    if (!artworkDownloadEnabled_) {
        setArtworkStatus(ArtworkStatus::optedOut());
        return;
    }
    // resolvedArtworkURLs_ remembers, per song key, the URL that worked before. If artworkMemory_
    // still holds that URL's decoded image, it is shown at once without asking the service.
    if (const auto resolved = resolvedArtworkURLs_.find(trackKey); resolved != resolvedArtworkURLs_.end()) {
        if (std::optional<DecodedArtwork> remembered = artworkMemory_.get(ArtworkCacheKey::key(resolved->second))) {
            showArtwork(remembered);
            setArtworkStatus(ArtworkStatus::memoryHit());
            return;
        }
    }
    setArtworkStatus(ArtworkStatus::loading());
    ArtworkRequest request{artworkKey, track.artworkURL.value_or(""), track.trackID, track.artist, track.album};
    // The callback holds only a weak alive token and copies of both keys. A reply after the model
    // is gone does nothing, and artworkResolved can check that the reply still belongs to the
    // current track.
    artworkService_->resolve(std::move(request),
                             [this, alive = Alive(alive_), artworkKey, trackKey](ArtworkDelivery delivery) {
                                 if (alive.expired()) return;
                                 artworkResolved(artworkKey, trackKey, std::move(delivery));
                             });
}

void MusicModel::artworkResolved(const std::string& artworkKey, const std::string& trackKey, ArtworkDelivery delivery) {
    if (artworkKey_ != artworkKey || !delivery.resolution) return;  // another track by now
    const ArtworkResolution& resolution = *delivery.resolution;
    // The attempt details are stored even when no image came, so the diagnostics can say what was
    // tried.
    artworkAttempts_ = resolution.attempts;
    artworkUsedSource_ = resolution.usedSource;
    artworkFinalReason_ = resolution.finalReason;
    // Success needs both a decoded image and the URL it came from, because the URL is what the
    // memory and the map are keyed on.
    if (delivery.artwork && resolution.url) {
        const std::string url = resolution.url->string();
        // The map is emptied all at once rather than trimmed, so it never holds more than
        // resolvedURLLimit + 1 entries.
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
    // Bytes that arrived without a decoded image are reported as a decode failure, replacing the
    // service's own status; otherwise the service's status stands.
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
    // With no current key there is nothing to match the reply against, so no decode starts; the
    // label and URL are still set.
    if (!artworkKey_) return;
    // Decoded and tinted on the artwork worker; the answer counts only while
    // the cover is still decided for the same key.
    const std::string key = *artworkKey_;
    // The size is taken before the data is moved into the service, so the status can report it
    // later.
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
    // The script only runs when Automation for Music is already allowed.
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
    // The key is compared as an optional, so a reply is also dropped if artworkKey_ was reset
    // while the script ran.
    env_.appleEvents.runScriptData(script, [this, alive = Alive(alive_), key](AppleScriptRunner::DataOutcome outcome) {
        if (alive.expired() || artworkKey_ != key) return;
        // A missing error code is shown as 0, and the message is sanitized before it goes into the
        // status.
        if (outcome.failed()) {
            setArtworkStatus(ArtworkStatus::failed("AppleScript da Música (" +
                                                   std::to_string(outcome.errorCode.value_or(0)) +
                                                   "): " + DiagnosticsLog::sanitize(*outcome.errorMessage)));
        } else if (outcome.data && !outcome.data->empty()) {
            // The Music app's bytes take the same decode path as a player's own bytes, under the
            // Music label.
            showLocalArtwork(std::move(*outcome.data), musicArtworkLabel);
        } else {
            setArtworkStatus(ArtworkStatus::unavailable("a faixa não tem capa no app Música"));
        }
    });
}

// Resets every cover field. The tint is handled by showArtwork through updateArtworkTint, which
// clears it only after a delay.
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
    // Images are compared by QImage cacheKey, and two null images count as equal, so showing the
    // same image again emits nothing unless the size changed.
    const bool same = (image.isNull() && artwork_.isNull()) || image.cacheKey() == artwork_.cacheKey();
    if (!same || size != artworkSize_) {
        artwork_ = std::move(image);
        artworkSize_ = size;
        emit artworkChanged();
        emit changed();
    }
    // The tint is updated on every call, even when the image itself is unchanged.
    updateArtworkTint(artwork ? artwork->tint : std::nullopt);
}

void MusicModel::setArtworkStatus(ArtworkStatus status) {
    if (status == artworkStatus_) return;
    artworkStatus_ = std::move(status);
    emit artworkChanged();
    emit changed();
}

void MusicModel::updateArtworkTint(std::optional<CoverRGB> tint) {
    // Each call bumps the token, so a clearing scheduled by an earlier call finds a different
    // token and does nothing.
    const Token token = ++tintClearToken_;  // a pending clearing is off
    // While an image is shown, the tint follows the new value immediately, and that value may be
    // none.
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
    // The setting is saved and logged on every call, but the signals only fire on a real change.
    const bool changes = on != artworkDownloadEnabled_;
    artworkDownloadEnabled_ = on;
    env_.defaults.set(artworkDownloadKey, on);
    env_.log.log(kCategory, on ? "download da capa do Spotify ligado" : "download da capa do Spotify desligado");
    if (changes) {
        emit artworkDownloadEnabledChanged();
        emit settingsChanged();
        emit changed();
    }
    // Both keys are reset so the current track is handled as new and its source chosen again; for
    // example, a download starts right after it is enabled.
    artworkKey_.reset();
    artworkTrackKey_.reset();
    updateArtworkForCurrentTrack();
}

void MusicModel::setCoverTintPanelEnabled(bool on) {
    // The preference is written even when unchanged; the signals fire only on a real change.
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

}  // namespace kelo
