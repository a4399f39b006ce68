#pragma once

#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/KeloButtons.hpp"

#include <functional>
#include <QPointer>
#include <QWidget>
#include <string>

namespace kelo {

// The one selected-tab capsule shared by the chips of a tab strip: it slides
// from the old selected chip to the new one. A child of the strip, below the
// chips; it takes no pointer events.
class KeloTabSelectorNamespace final : public QWidget {
    Q_OBJECT
public:
    explicit KeloTabSelectorNamespace(QWidget* strip);

    // Where the capsule goes, in the strip's coordinates; the first placement never animates.
    void place(const QRect& rect, bool animated);
    void clear();
    QRectF capsuleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool placed_ = false;
    QRectF from_, to_;
    KeloAnimatedValue progress_{1};
};

// One tab of the tab strip: its title only (the symbol is carried, not drawn),
// at its natural width, never truncated. Selected: primary colour and the
// selected capsule (when `showsSelector`); otherwise secondary with a white
// 0.10 capsule while hovered. Pressed it grows to 1.05 and brightens.
class TabChip final : public KeloHoverButton {
    Q_OBJECT
public:
    TabChip(std::string title, std::string symbol, bool isSelected, KeloTabSelectorNamespace* selectorNamespace,
            bool reduceMotion, bool showsSelector, std::function<void()> action, QWidget* parent = nullptr);

    const std::string& title() const { return title_; }
    const std::string& symbol() const { return symbol_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setShowsSelector(bool shows);
    // 0…1: the chip's own selected capsule (without a namespace).
    double selectorOpacity() const { return selector_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    double pressedScale() const override;
    MotionCurve pressCurve() const override;
    MotionCurve hoverCurve() const override;

private:
    void updateSelector(bool animated);
    bool drawsSelector() const { return selected_ && showsSelector_; }

    std::string title_;
    std::string symbol_;
    bool selected_;
    QPointer<KeloTabSelectorNamespace> namespace_;
    bool reduceMotion_;
    bool showsSelector_;
    KeloAnimatedValue selector_{0};
};

}  // namespace kelo
