#pragma once

#include "core/island/SurfaceRendering.hpp"
#include "core/shell/MotionCurve.hpp"
#include "core/split/KeloSplitLayout.hpp"
#include "core/split/SplitTrayAppearance.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <array>
#include <memory>
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace kelo {

class SplitTrayModel;

// The tray's accent: the orange of the hovered layout.
namespace SplitPalette {
QColor accent();
}

// How a card comes in and goes out: it fades and, unless Reduce Motion is on,
// drops 6 points into place; opening staggers the cards from the left.
namespace SplitStagger {
struct Animation {
    MotionCurve curve;
    double delay = 0;
    bool operator==(const Animation&) const = default;
};
Animation animation(int index, bool open, bool reduceMotion);
// The vertical offset (points, y down) of a card at rest.
double offset(bool open, bool reduceMotion);
}  // namespace SplitStagger

// One thumbnail card with its title: the layout drawn in a 150 × 94 card.
namespace SplitThumbnail {

// Where the layout sits in the card's inner size (card minus twice the inset),
// measured from the card's top-left: a half leaves half the inset free on its
// inner side, so the two halves stand `inset` apart; never a negative width.
QRectF layoutRect(KeloSplitLayout layout, QSizeF inner, double inset);

// The fills of a card at rest: glass (material or glass) or solid.
struct Look {
    double cardFill = 0;  // white
    double layoutFill = 0;  // black
    double titleShadow = 0;  // black
    bool operator==(const Look&) const = default;
};
Look look(SurfaceRendering rendering);

// Paints the card and its title with the top-left of the card at `origin`.
// `highlight` runs 0…1 with the hover; `reduceMotion` keeps the card from growing.
void paint(QPainter& painter, QPointF origin, KeloSplitLayout layout, double highlight, bool reduceMotion,
           SurfaceRendering rendering);

}  // namespace SplitThumbnail

// The tray: the four cards on the island's surface, grown out of the notch or
// pill. It only draws the model; it never takes the pointer or the keyboard.
class SplitTrayView final : public QWidget {
    Q_OBJECT
public:
    explicit SplitTrayView(SplitTrayModel& model, QWidget* parent = nullptr);
    ~SplitTrayView() override;

    // The user's opacity with the style's floor (0.5 pill, 0.6 notch); 1 for a NaN or infinite one.
    static double surfaceOpacity(const SplitTrayAppearance& appearance);
    // The black band under the notch strip: anchor height + 16; none on a pill or for an anchor not above 0.
    static double topBand(ShellStyle style, double anchorHeight);
    // The outline of the tray in `bounds` (view space) for a style and an anchor height.
    static QPainterPath outline(ShellStyle style, double anchorHeight, const QRectF& bounds);
    // The card frames in view space for a tray of `width` and an anchor height, in layout order.
    static std::array<QRectF, 4> cardFrames(double width, double anchorHeight);

    SurfaceRendering rendering() const;
    // The tray's own scale and opacity now (1 and 1 at rest when open).
    double trayScale() const;
    double trayOpacity() const;
    // A card's entrance (0 hidden … 1 in place) and hover (0 … 1) now.
    double cardAppearance(int index) const;
    double cardHighlight(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void openChanged();
    void hoveredChanged();
    void paintTray(QPainter& painter);

    SplitTrayModel& model_;
    KeloAnimatedValue open_{0};
    std::array<std::unique_ptr<KeloAnimatedValue>, 4> appear_;
    std::array<std::unique_ptr<KeloAnimatedValue>, 4> highlight_;
    // Bumped by every change of `isOpen`, so a delayed entrance of an earlier one does nothing.
    int staggerGeneration_ = 0;
};

}  // namespace kelo
