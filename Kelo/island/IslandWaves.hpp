#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/island/EqualizerEnvelope.hpp"
#include "core/island/EqualizerWaveform.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

namespace kelo {

// The five equaliser bars, 16 × 16 points, in the cover's colour. They move
// on a timeline only while the island's compact content is visible, the
// widget is shown, Reduce Motion is off, and music plays or its bars are
// still falling; otherwise one still frame is drawn.
class IslandWaves : public QWidget {
    Q_OBJECT
public:
    // 30 frames a second: bars that move a pixel or two a frame look smooth
    // at half the cost of 60, most of which is the X server round trip of a frame.
    static constexpr int frameIntervalMs = 33;

    // Seconds since 2001-01-01, the clock the envelope runs on.
    using Clock = std::function<double()>;
    static double referenceNow();
    // Tests: the clock every equaliser made afterwards reads (empty: the real one).
    static void setClockForTesting(Clock clock);

    IslandWaves(bool animated, std::string trackKey, CoverRGB tint, QWidget* parent = nullptr);

    bool animated() const { return animated_; }
    const std::string& trackKey() const { return trackKey_; }
    const CoverRGB& tint() const { return tint_; }
    void setAnimated(bool animated);
    void setTrackKey(std::string key);
    void setTint(const CoverRGB& tint);

    bool isReleasing() const { return releasing_; }
    bool isShown() const { return shown_; }
    bool isTimelineRunning() const { return timeline_.isActive(); }
    // Frames the timeline asked for, and those it skipped because no bar would move.
    int framesRequested() const { return framesRequested_; }
    int framesSkipped() const { return framesSkipped_; }
    const EqualizerEnvelope& envelope() const { return envelope_; }
    const std::vector<EqualizerWaveform::BarProfile>& profiles() const { return profiles_; }
    // The bar fractions a frame draws: at `time` on the timeline, or the still frame.
    std::vector<double> barFractions(std::optional<double> time) const;

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateTimeline();
    void timelineTick();
    bool reduceMotion() const;
    // The bars' heights in half device pixels, the step at which a frame differs.
    std::vector<int> barSteps(const std::vector<double>& fractions) const;

    bool animated_;
    std::string trackKey_;
    CoverRGB tint_;
    Clock clock_;
    EqualizerEnvelope envelope_;
    std::vector<EqualizerWaveform::BarProfile> profiles_;
    bool releasing_ = false;
    int releaseGeneration_ = 0;
    bool shown_ = false;
    KeloAnimatedValue appear_{0};
    QTimer timeline_;
    // The bars a tick found changed, for the paint it asks for.
    struct Frame {
        std::vector<double> fractions;
        std::vector<int> steps;
    };
    std::optional<Frame> nextFrame_;
    std::vector<int> drawnSteps_;
    int framesRequested_ = 0;
    int framesSkipped_ = 0;
};

}  // namespace kelo
