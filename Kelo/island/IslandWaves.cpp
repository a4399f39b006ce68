/*
 * Draws the compact equaliser. Each bar's height is a fraction taken from a profile seeded by the
 * track key, scaled by the envelope's level at the clock's time. A 33 ms timer runs only while the
 * widget and the island's compact content are visible, Reduce Motion is off, and music plays or
 * its bars are still falling. Each tick rounds the bars to half-device-pixel steps and skips the
 * repaint when they match what was last drawn; otherwise it stores them for paintEvent to consume.
 * On the first show, an appear value fades the bars in and scales them up from the bottom.
 */
#include "Kelo/island/IslandWaves.hpp"

#include "core/island/CompactMusicMotion.hpp"
#include "core/support/Date.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include <algorithm>
#include <cmath>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kelo {

namespace {

// 2001-01-01T00:00:00Z in seconds since 1970.
constexpr double kReferenceDate = 978307200;
constexpr double kBarWidth = 2;
constexpr double kBarStep = 3.5;
constexpr int kReleaseMilliseconds = 550;

// Each constructor reads this once; empty means the real clock.
IslandWaves::Clock& clockForNewViews() {
    static IslandWaves::Clock clock;
    return clock;
}

// The components are passed to fromRgbF, so they are taken in the 0–1 range.
QColor toColor(const CoverRGB& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue));
}

}  // namespace

double IslandWaves::referenceNow() {
    return secondsSince1970(currentDate()) - kReferenceDate;
}

void IslandWaves::setClockForTesting(Clock clock) {
    clockForNewViews() = std::move(clock);
}

IslandWaves::IslandWaves(bool animated, std::string trackKey, CoverRGB tint, QWidget* parent)
    : QWidget(parent),
      animated_(animated),
      trackKey_(std::move(trackKey)),
      tint_(tint),
      clock_(clockForNewViews() ? clockForNewViews() : Clock(&IslandWaves::referenceNow)),
      envelope_(0, animated, clock_()),
      profiles_(EqualizerWaveform::profiles(EqualizerWaveform::seed(trackKey_), CompactMusicMotion::compactBarCount)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Bar i spans 3.5 × i to 3.5 × i + 2 points across this fixed 16-point width.
    setFixedSize(16, 16);
    timeline_.setInterval(frameIntervalMs);
    timeline_.setTimerType(Qt::PreciseTimer);
    connect(&timeline_, &QTimer::timeout, this, &IslandWaves::timelineTick);
    appear_.onChange = [this] { update(); };
}

bool IslandWaves::reduceMotion() const {
    return KeloEnvironment::reduceMotion(this);
}

void IslandWaves::setAnimated(bool animated) {
    if (animated == animated_) return;
    animated_ = animated;
    envelope_.setPlaying(animated, clock_());
    // A frame a tick computed under the old state is dropped, so the next paint recomputes.
    nextFrame_.reset();
    // Every toggle bumps the generation. For example: stop (generation 1), then play (generation
    // 2); the 550 ms callback for generation 1 then finds 2 and does nothing.
    const int generation = ++releaseGeneration_;
    if (animated) {
        releasing_ = false;
    } else {
        // Keep the timeline running until the bars have fallen (0.5 s).
        releasing_ = true;
        QPointer<IslandWaves> self(this);
        // Using this as the context stops the callback from running after destruction; the
        // QPointer check guards it as well.
        QTimer::singleShot(kReleaseMilliseconds, this, [self, generation] {
            if (!self || self->releaseGeneration_ != generation) return;
            self->releasing_ = false;
            self->updateTimeline();
            self->update();
        });
    }
    updateTimeline();
    update();
}

void IslandWaves::setTrackKey(std::string key) {
    if (key == trackKey_) return;
    trackKey_ = std::move(key);
    profiles_ = EqualizerWaveform::profiles(EqualizerWaveform::seed(trackKey_), CompactMusicMotion::compactBarCount);
    nextFrame_.reset();
    update();
}

void IslandWaves::setTint(const CoverRGB& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

void IslandWaves::updateTimeline() {
    const bool run =
        isVisible() && KeloEnvironment::islandCompactVisible(this) && !reduceMotion() && (animated_ || releasing_);
    if (run && !timeline_.isActive()) timeline_.start();
    if (!run && timeline_.isActive()) timeline_.stop();
    if (!run) nextFrame_.reset();
}

std::vector<int> IslandWaves::barSteps(const std::vector<double>& fractions) const {
    // The scale is 2 × the pixel ratio. At ratio 2, a 16-point view at fraction 0.5 is 8 points,
    // or 8 × 4 = 32 steps. The 2-point floor matches the one paint uses.
    const double scale = 2 * devicePixelRatioF();
    std::vector<int> steps;
    steps.reserve(fractions.size());
    for (double fraction : fractions) {
        steps.push_back(static_cast<int>(std::lround(std::max(height() * fraction, 2.0) * scale)));
    }
    return steps;
}

void IslandWaves::timelineTick() {
    ++framesRequested_;
    std::vector<double> fractions = barFractions(clock_());
    std::vector<int> steps = barSteps(fractions);
    // A frame that would draw the same bars costs a whole repaint and flush for nothing.
    if (appear_.value() >= 1 && steps == drawnSteps_) {
        ++framesSkipped_;
        return;
    }
    nextFrame_ = Frame{std::move(fractions), std::move(steps)};
    update();
}

bool IslandWaves::event(QEvent* event) {
    // Compact visibility and Reduce Motion are read from the ancestors, so an environment change
    // or a new parent can start or stop the timeline.
    if (event->type() == KeloEnvironment::changeEventType() || event->type() == QEvent::ParentChange) {
        updateTimeline();
        update();
    }
    return QWidget::event(event);
}

void IslandWaves::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The fade-in plays once in the widget's lifetime; later shows do not replay it.
    if (!shown_) {
        shown_ = true;
        appear_.animateTo(1, reduceMotion() ? MotionCurve::none() : MotionCurve::easeOut(0.35));
    }
    updateTimeline();
}

void IslandWaves::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding cancels any fall in progress: the bumped generation voids the pending callback, and
    // with releasing_ false the timeline stays stopped.
    releasing_ = false;
    ++releaseGeneration_;
    updateTimeline();
}

std::vector<double> IslandWaves::barFractions(std::optional<double> time) const {
    std::vector<double> fractions;
    fractions.reserve(profiles_.size());
    // With a time, each bar is minimumFraction + level × (1 − minimumFraction) × its live
    // fraction: every bar sits at the minimum at level 0 and uses the full range at level 1.
    // Without a time, Reduce Motion while playing gives the fixed reduced fraction, and anything
    // else gives the minimum.
    const double level = time ? std::clamp(envelope_.level(*time), 0.0, 1.0) : 0;
    for (const auto& profile : profiles_) {
        if (time) {
            fractions.push_back(EqualizerWaveform::minimumFraction +
                                level * (1 - EqualizerWaveform::minimumFraction) *
                                    EqualizerWaveform::liveFraction(profile, *time));
        } else if (reduceMotion() && animated_) {
            fractions.push_back(CompactMusicMotion::reducedMotionFraction);
        } else {
            fractions.push_back(EqualizerWaveform::minimumFraction);
        }
    }
    return fractions;
}

void IslandWaves::paintEvent(QPaintEvent*) {
    const double appear = appear_.value();
    if (appear <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    const double height = this->height();
    painter.setOpacity(appear);
    // A running timeline means Reduce Motion is off: no walk up the parents each frame.
    if (timeline_.isActive() || !reduceMotion()) {
        // Grows from its bottom centre.
        const double scale = CompactMusicMotion::barsHiddenScale + (1 - CompactMusicMotion::barsHiddenScale) * appear;
        painter.translate(width / 2, height);
        painter.scale(scale, scale);
        painter.translate(-width / 2, -height);
    }

    // The shading runs from the tint at the bottom to the tint mixed 22% toward white at the top.
    QLinearGradient shading(QPointF(0, height), QPointF(0, 0));
    shading.setColorAt(0, toColor(tint_));
    shading.setColorAt(1, toColor(tint_.mixed(CoverRGB::white, 0.22)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shading);

    std::vector<double> fractions;
    // The tick's frame is used once. Any other paint, such as an expose or a resize, recomputes at
    // the current time, or draws the still frame. drawnSteps_ is updated either way, so the next
    // tick compares against what is on screen.
    if (nextFrame_) {
        fractions = std::move(nextFrame_->fractions);
        drawnSteps_ = std::move(nextFrame_->steps);
        nextFrame_.reset();
    } else {
        const std::optional<double> time = timeline_.isActive() ? std::optional<double>(clock_()) : std::nullopt;
        fractions = barFractions(time);
        drawnSteps_ = barSteps(fractions);
    }
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        // Bars are centred vertically and are at least 2 points high. At a height of 16 and
        // fraction 0.5, h is 8 and the bar's top is at 4.
        const double h = std::max(height * fractions[i], 2.0);
        painter.drawRoundedRect(QRectF(kBarStep * static_cast<double>(i), (height - h) / 2, kBarWidth, h), 1, 1);
    }
}

}  // namespace kelo
