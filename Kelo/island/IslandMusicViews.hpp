#pragma once

#include "Kelo/island/CoverRenderer.hpp"
#include "Kelo/island/IslandWaves.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <memory>
#include <QPointer>
#include <QWidget>
#include <string>

namespace kelo {

class MediaSourcesModel;
class MusicModel;

// The playing track's cover, 18 points square with rounded corners (radius
// 3.96); without one, "music.note" (or "safari" for a Safari tab). A new
// cover cross-fades over the old one in 0.25 s (0.1 s with Reduce Motion).
class IslandMusicCover final : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 18;

    explicit IslandMusicCover(MusicModel& model, QWidget* parent = nullptr);

    // The cover shown, or null for the symbol.
    const std::shared_ptr<const RenderedCover>& cover() const { return current_.cover; }
    const std::string& placeholderSymbol() const { return current_.symbol; }
    bool isCrossfading() const { return fade_.isRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Face {
        std::shared_ptr<const RenderedCover> cover;
        std::string symbol;
        std::int64_t id() const { return cover ? cover->serial : 0; }
    };
    void refresh();
    void paintFace(QPainter& painter, const Face& face) const;

    QPointer<MusicModel> model_;
    Face current_;
    Face previous_;
    KeloAnimatedValue fade_{1};
};

// The equaliser of the playing track: animated while the primary source
// plays, in the cover's colour (white without a cover), with the track's own
// pattern. The same view stands beside the notch.
class IslandMusicEqualizer final : public IslandWaves {
    Q_OBJECT
public:
    explicit IslandMusicEqualizer(MusicModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<MusicModel> model_;
};
using IslandMusicWavesSide = IslandMusicEqualizer;

// The Music module's views beside a notch: the cover and the equaliser, each
// centred in a frame 34 points wide.
namespace IslandMusicCompactViews {
inline constexpr double frameWidth = 34;
QWidget* leading(MusicModel& model, QWidget* parent);
QWidget* trailing(MusicModel& model, QWidget* parent);
}  // namespace IslandMusicCompactViews

}  // namespace kelo
