#pragma once

#include "core/music/MusicProgressPresentation.hpp"
#include "core/music/NowPlayingTrack.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <optional>
#include <QColor>
#include <QTimer>
#include <QWidget>
#include <string>

class QLabel;
class QBoxLayout;

namespace kelo {

class MusicProgressBar;

// The progress bar between the elapsed and the total time (or with the
// times under it), and the model's seek notice in orange below. The times
// come from the track's snapshot (elapsed at a reference date, rate) read
// against the clock every 0.5 s, only while the row is visible and the
// track plays; the model is never asked per tick.
class MusicProgressRow final : public QWidget {
    Q_OBJECT
public:
    explicit MusicProgressRow(bool timesBelow = false, QWidget* parent = nullptr);

    void setTrack(const NowPlayingTrack& track);
    const NowPlayingTrack& track() const { return track_; }
    // The featured player takes seeks (the model's canControl).
    void setCanControl(bool canControl);
    // The model's seek notice; the "unavailable" sentence stays on the bar's tooltip.
    void setSeekNotice(std::optional<std::string> notice);
    // The bar's colour (white without one) and the times' (secondary white without one).
    void setTint(std::optional<QColor> tint);
    void setLabelColor(std::optional<QColor> color);
    void setTimesBelow(bool below);
    bool timesBelow() const { return timesBelow_; }
    // Fits the bar and the times under it into `height` points: the bar's
    // area shrinks to its knob and the times take what is left. Only the
    // times-below layout reads it; none gives each part its natural height.
    void setTimesBelowHeight(std::optional<double> height);

    // With the seconds to seek to, once per gesture on the bar.
    std::function<void(double seconds)> onSeek;

    // Tests set the clock; the default is the wall clock.
    void setClock(DateClock clock);
    // Reads the clock now and shows the result.
    void refresh();

    const MusicProgressPresentation::RowPlan& plan() const { return plan_; }
    MusicProgressBar* bar() const { return bar_; }
    QLabel* elapsedLabel() const { return elapsed_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* noticeLabel() const { return notice_; }
    bool isTicking() const { return timer_.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildLayout();
    void updateTimer();
    void applyColors();

    NowPlayingTrack track_;
    bool canControl_ = false;
    std::optional<std::string> seekNotice_;
    std::optional<QColor> tint_;
    std::optional<QColor> labelColor_;
    bool timesBelow_ = false;
    std::optional<double> timesBelowHeight_;
    DateClock clock_;
    MusicProgressPresentation::RowPlan plan_;

    MusicProgressBar* bar_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* timeline_ = nullptr;
    QTimer timer_;
};

}  // namespace kelo
