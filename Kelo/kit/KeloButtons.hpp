#pragma once

#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <QAbstractButton>
#include <QColor>
#include <string>

namespace kelo {

// A button that follows the pointer and the press with animated values its
// look reads: hover changes ease out over 0.12 s, presses over 0.08 s.
// None of the looks has a state of its own for a disabled button.
class KeloHoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeloHoverButton(QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }
    // 0…1: how far the hover look has faded in.
    double hoverProgress() const { return hover_.value(); }
    // The current press scale (1 at rest).
    double pressScale() const { return scale_.value(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The scale while pressed, 1 for none; read on every press change.
    virtual double pressedScale() const { return 1; }
    virtual MotionCurve pressCurve() const { return MotionCurve::easeOut(0.08); }
    virtual MotionCurve hoverCurve() const { return MotionCurve::easeOut(0.12); }
    void setHovering(bool hovering);
    // Scales the painter about the centre by the press scale.
    void applyPressScale(QPainter& painter) const;

private:
    void pressChanged();

    bool hovering_ = false;
    KeloAnimatedValue hover_{0};
    KeloAnimatedValue scale_{1};
};

// A text button in a capsule: white 0.10, 0.20 while hovered; 0.97 while pressed.
class KeloPillButton final : public KeloHoverButton {
    Q_OBJECT
public:
    explicit KeloPillButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    double pressedScale() const override { return 0.97; }
};

// A round icon button. The plain look shows a white 0.10 circle while hovered
// and shrinks to 0.92 while pressed; the surface look shows the rendering's
// hover circle (solid: white 0.10, material: the material) and does not
// shrink. Either way the whole circle takes the clicks.
class KeloIconButton final : public KeloHoverButton {
    Q_OBJECT
public:
    enum class Look { plain, surface };

    KeloIconButton(std::string symbol, double size, Look look = Look::plain, QWidget* parent = nullptr);
    const std::string& symbol() const { return symbol_; }
    void setSymbol(std::string symbol);
    void setSymbolPointSize(double points);
    // Primary and medium unless told otherwise (the shell's settings button: secondary, semibold).
    void setSymbolColor(const QColor& color);
    void setSymbolWeight(SymbolImage::Weight weight);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    double pressedScale() const override { return look_ == Look::plain ? 0.92 : 1; }

private:
    std::string symbol_;
    double size_;
    Look look_;
    double symbolPoints_ = 13;
    QColor symbolColor_;
    SymbolImage::Weight symbolWeight_ = SymbolImage::Weight::medium;
};

// A keypad key on a key surface (radius 8): lighter while pressed, 0.96 while
// pressed unless Reduce Motion is on. The rounded rectangle takes the clicks.
class KeloKeyButton final : public KeloHoverButton {
    Q_OBJECT
public:
    KeloKeyButton(const QString& title, bool emphasized, QWidget* parent = nullptr);
    bool isEmphasized() const { return emphasized_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    double pressedScale() const override;
    MotionCurve pressCurve() const override;

private:
    bool emphasized_;
};

}  // namespace kelo
