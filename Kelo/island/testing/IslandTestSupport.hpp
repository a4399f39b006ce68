/*
 * Test helpers for the island widgets: a fixture that builds a music model over fakes, with a
 * registry holding fake Home and Music modules, plus a synthetic cover image. play() replaces the
 * source list with one source in a given state. setTrack() sets a playing track from a chosen
 * bundle, with a fixed artist, album and duration.
 */
#pragma once

#include "core/settings/Defaults.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"

#include <memory>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace kelo::testing {

// A music model over fakes (nothing started), its registry with the Music
// module registered, and helpers that stand in for the feeds.
struct MusicFixture {
    // Declared first because defaults and music read from it, and members are initialised in
    // declaration order.
    MusicTestEnvironment musicEnvironment;
    MemoryDefaults& defaults = musicEnvironment.defaults;
    MusicModel music{musicEnvironment.environment()};
    // The registry's settings come from the same defaults as the music environment.
    ModuleRegistry registry{ModuleSettingsStore(defaults)};

    MusicFixture() {
        registry.registerModule(std::make_shared<FakeModule>(ModuleDescriptors::home()));
        registry.registerModule(std::make_shared<FakeModule>(ModuleDescriptors::music()));
    }

    static MediaSource source(std::string id, MediaPlaybackState state,
                              MediaSourceKind kind = MediaSourceKind::spotify) {
        MediaSource s;
        s.id = std::move(id);
        s.kind = kind;
        s.state = state;
        return s;
    }

    void play(const std::string& id = "com.spotify.client", MediaPlaybackState state = MediaPlaybackState::playing) {
        // Replaces the whole list, so calling it again leaves only the newest source.
        music.sources().setList(MediaSourceList{{source(id, state)}, false});
    }

    void setTrack(const std::string& title, const std::string& bundleID = "com.spotify.client") {
        NowPlayingTrack track;
        track.title = title;
        track.artist = "Banda";
        track.album = "Álbum";
        track.duration = 200;
        track.isPlaying = true;
        track.sourceBundleID = bundleID;
        music.setTrack(track);
    }
};

// A colourful square cover: warm gradient, a pale disc in the middle.
inline QImage sampleCover(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(255, 120, 60));
    gradient.setColorAt(1, QColor(150, 40, 160));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 230, 200));
    painter.setPen(Qt::NoPen);
    // The disc's diameter is a third of the shorter side. For a 90 × 60 image, d = 20, drawn in
    // the rect (35, 20, 20, 20) centred at (45, 30).
    const int d = std::min(width, height) / 3;
    painter.drawEllipse(QRect(width / 2 - d / 2, height / 2 - d / 2, d, d));
    return image;
}

}  // namespace kelo::testing
