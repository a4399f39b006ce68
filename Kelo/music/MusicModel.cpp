#include "Kelo/music/MusicModel.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

MusicModel::MusicModel(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    const std::optional<DefaultsValue> stored = defaults_.object(artworkDownloadKey);
    artworkDownloadEnabled_ = stored && stored->holds<bool>() ? *stored->get<bool>() : true;
}

void MusicModel::setTrack(std::optional<NowPlayingTrack> track) {
    if (track == track_) return;
    track_ = std::move(track);
    emit trackChanged();
    emit changed();
}

void MusicModel::setArtwork(QImage artwork) {
    // The same pixels (an implicitly shared copy) are no change.
    if (artwork.cacheKey() == artwork_.cacheKey() || (artwork.isNull() && artwork_.isNull())) return;
    artwork_ = std::move(artwork);
    emit artworkChanged();
    emit changed();
}

void MusicModel::setArtworkDownloadEnabled(bool enabled) {
    artworkDownloadEnabled_ = enabled;
    defaults_.set(artworkDownloadKey, enabled);
    KeloLog::shared().log("musica",
                          enabled ? "download da capa do Spotify ligado" : "download da capa do Spotify desligado");
    emit artworkDownloadEnabledChanged();
    emit changed();
}

}  // namespace kelo
