#pragma once

#include "core/island/KeloFelpoLayout.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <optional>
#include <QRegion>
#include <QWidget>

namespace kelo {

// The mascot inside a pill: both pictures stacked in the layout's mascot box,
// the layout's picture at full opacity and the other hidden, cross-fading
// over 0.18 s (0.1 s with Reduce Motion) when the picture changes. The first
// time it is shown it rises 9 points into place on a critically damped
// spring (at once with Reduce Motion). Takes no pointer events.
class KeloFelpoView final : public QWidget {
    Q_OBJECT
public:
    explicit KeloFelpoView(const KeloFelpoLayout& layout, QWidget* parent = nullptr);

    const KeloFelpoLayout& felpoLayout() const { return layout_; }
    void setFelpoLayout(const KeloFelpoLayout& layout);

    double opacity(KeloFelpoImage image) const;
    // Points the mascot still sits below its place (9 before it rose, 0 after).
    double riseOffset() const { return rise_.value(); }
    bool hasRisen() const { return risen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    KeloFelpoLayout layout_;
    bool risen_ = false;
    KeloAnimatedValue headphones_{0};
    KeloAnimatedValue looking_{0};
    KeloAnimatedValue rise_;
};

// What hangs below the pill: a mascot view as tall as the capsule plus the
// paws' room, of which only the strip below the capsule shows. Laid over the
// pill island by the shell content view; takes no pointer events.
class KeloFelpoPawsView final : public QWidget {
    Q_OBJECT
public:
    KeloFelpoPawsView(const KeloFelpoLayout& layout, Size capsuleSize, QWidget* parent = nullptr);

    void setFelpoLayout(const KeloFelpoLayout& layout, Size capsuleSize);
    KeloFelpoView* felpoView() const { return felpo_; }
    // The pixels the paws cover below the capsule, in this view's coordinates,
    // with the mascot risen into place; empty without paws. Where no compositor
    // runs the window is cut to this, so the paws show without a black box.
    QRegion paintedRegion() const;

private:
    void relayout();

    Size capsuleSize_;
    KeloFelpoView* felpo_;
    mutable std::optional<QRegion> painted_;
};

}  // namespace kelo
