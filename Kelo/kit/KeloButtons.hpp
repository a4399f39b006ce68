#pragma once

#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <QAbstractButton>
#include <QColor>
#include <string>

namespace kelo {

// A button that follows the pointer and the press with animated values its
// look reads: hover changes ease out over 0.12 s, presses over 0.08 s. With
// Reduce Motion on (read from the environment at each press) a press neither
// scales nor animates; the look still shows it.
//
// It takes no keyboard focus, so pressing it leaves the focus (and the
// selection) where the user was typing; an owner that wants it in the tab
// chain sets a focus policy. A disabled button keeps its look (none of the
// looks has one of its own for it) but shows no hover and takes no press.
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
    void changeEvent(QEvent* event) override;
    // The look's scale while pressed, 1 for none; read on every press change.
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
    // A symbol drawn before the title; empty: none.
    void setSymbol(std::string symbol);
    const std::string& symbol() const { return symbol_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    double pressedScale() const override { return 0.97; }

private:
    std::string symbol_;
};

// A round icon button `size` wide. The plain look shows a white 0.10 circle
// while hovered and shrinks to 0.92 while pressed; the surface look shows the
// rendering's hover circle (solid or Reduce Transparency: white 0.10,
// material: the material) and does not shrink. Either way the whole circle
// takes the clicks.
class KeloIconButton final : public KeloHoverButton {
    Q_OBJECT
public:
    enum class Look { plain, surface };

    KeloIconButton(std::string symbol, double size, Look look = Look::plain, QWidget* parent = nullptr);
    const std::string& symbol() const { return symbol_; }
    void setSymbol(std::string symbol);
    // The symbol is drawn at a font size: 13 points unless told otherwise.
    void setSymbolPointSize(double points);
    // Primary and medium unless told otherwise (the shell's settings button: secondary, semibold).
    void setSymbolColor(const QColor& color);
    QColor symbolColor() const { return symbolColor_; }
    void setSymbolWeight(SymbolImage::Weight weight);
    // An icon has no text to read out: the help text is both the tooltip and the accessible name.
    void setHelpText(const QString& text);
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

// A keypad key: its title (15 points, medium; setFont changes it) or a symbol,
// in the label colour, on a key surface of radius 8 that follows the surface
// rendering and Reduce Transparency. Lighter while pressed, and 0.96 while
// pressed unless Reduce Motion is on; no hover look. The rounded rectangle
// takes the clicks.
class KeloKeyButton final : public KeloHoverButton {
    Q_OBJECT
public:
    KeloKeyButton(const QString& title, bool emphasized, QWidget* parent = nullptr);
    bool isEmphasized() const { return emphasized_; }
    void setEmphasized(bool emphasized);
    // Shows the symbol instead of the title; the title stays the button's text. An empty name shows the title again.
    void setSymbol(std::string symbol, double points = 13, SymbolImage::Weight weight = SymbolImage::Weight::medium);
    const std::string& symbol() const { return symbol_; }
    // Primary unless told otherwise.
    void setLabelColor(const QColor& color);
    QColor labelColor() const { return labelColor_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    double pressedScale() const override { return 0.96; }

private:
    bool emphasized_;
    std::string symbol_;
    double symbolPoints_ = 13;
    SymbolImage::Weight symbolWeight_ = SymbolImage::Weight::medium;
    QColor labelColor_;
};

}  // namespace kelo
