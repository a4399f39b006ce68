#pragma once

#include "core/music/NowPlayingTrack.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"

#include <optional>
#include <QImage>
#include <QObject>

namespace kelo {

class Defaults;

// The music module's observable model. Main thread only.
//
// Deliberately small for now: the published track, its cover, the artwork
// download switch and the sources model, which is what the closed island and
// the shell read. The player feeds, the artwork chain and the lyrics arrive
// with the music subsystem, which will fill these fields; until then nothing
// here reads a player.
class MusicModel final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* artworkDownloadKey = "kelo.music.artworkDownloadEnabled";

    // Reads the artwork switch: the stored Bool, or on when none is stored.
    explicit MusicModel(Defaults& defaults, QObject* parent = nullptr);

    MediaSourcesModel& sources() { return sources_; }
    const MediaSourcesModel& sources() const { return sources_; }

    const std::optional<NowPlayingTrack>& track() const { return track_; }
    void setTrack(std::optional<NowPlayingTrack> track);

    // The current track's cover; a null image means none.
    const QImage& artwork() const { return artwork_; }
    void setArtwork(QImage artwork);

    bool artworkDownloadEnabled() const { return artworkDownloadEnabled_; }
    // Publishes the switch, stores it and logs it. Resolving the cover again
    // belongs to the artwork chain, which does not exist yet.
    void setArtworkDownloadEnabled(bool enabled);

signals:
    void trackChanged();
    void artworkChanged();
    void artworkDownloadEnabledChanged();
    // Any published change of this model; what observers subscribe to.
    void changed();

private:
    Defaults& defaults_;
    MediaSourcesModel sources_;
    std::optional<NowPlayingTrack> track_;
    QImage artwork_;
    bool artworkDownloadEnabled_ = true;
};

}  // namespace kelo
