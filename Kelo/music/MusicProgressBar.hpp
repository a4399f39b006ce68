#pragma once

#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QColor>
#include <QWidget>

namespace kelo {

// The track's position as a thin capsule that grows, with a knob, while an
// interactive bar is hovered or dragged. A drag (or a plain click) moves the
// knob and the row's elapsed time without asking the player anything, and
// seeks once, on release, to the release point. A bar that is not
// interactive ignores the pointer. Its accessible element ("Posição da
// faixa") reads the position in per cent and steps it 5 % either way.
class MusicProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit MusicProgressBar(QWidget* parent = nullptr);

    // The live position, 0…1 (NaN counts as 0).
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    // False cancels a scrub in progress without seeking.
    void setInteractive(bool interactive);
    bool isInteractive() const { return interactive_; }
    // The fill and knob colour.
    void setTint(const QColor& tint);
    QColor tint() const { return tint_; }

    // Called once per gesture with the chosen fraction, and by the accessibility steps.
    std::function<void(double fraction)> onSeek;
    // After every change of the scrub (start, move, end or cancel).
    std::function<void()> onScrubChanged;

    std::optional<double> scrubFraction() const { return scrub_; }
    bool isScrubbing() const { return scrub_.has_value(); }
    bool isHovering() const { return hovering_; }
    // The decisions, as the bar stands now.
    double shownFraction() const;
    bool isExpanded() const;
    // As drawn now: 0 resting … 1 expanded, and the fraction the fill reaches.
    double expandProgress() const { return expand_.value(); }
    double drawnFraction() const { return shown_.value(); }

    // The accessibility actions: onSeek with the shown fraction ± 5 %.
    void stepForward();
    void stepBackward();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setScrub(std::optional<double> scrub);
    void updateExpanded();
    bool reduceMotion() const;

    double fraction_ = 0;
    bool interactive_ = false;
    QColor tint_{255, 255, 255};
    std::optional<double> scrub_;
    bool hovering_ = false;
    KeloAnimatedValue expand_{0};
    KeloAnimatedValue shown_{0};
};

}  // namespace kelo
