#pragma once

#include "core/island/SurfaceRendering.hpp"
#include "core/shell/ShellPreferences.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <string>

class QPainter;

namespace kelo {

// The backgrounds everything floating is drawn on, and the small surfaces
// controls put behind themselves, in the solid and material looks. Liquid
// Glass does not exist on this platform: the resolver never picks it, and an
// element asked for it draws its fallback (the material look).
//
// "Material" here is a translucent dark fill standing in for the system's
// ultra-thin material (no blur of what lies behind); the scrims and opacities
// on top of it are the real ones.
// Whether the window manager blurs the desktop behind the panels. X11 has no
// backdrop blur in general; KWin offers one on request. Without it the
// material is drawn opaque enough that the primary and secondary text colours
// keep a contrast of at least 4.5:1 over any background, white included.
namespace KeloMaterial {

enum class Backdrop { blurred, unblurred };

// Asked of the window system once, on first use.
Backdrop backdrop();
void setBackdrop(Backdrop backdrop);  // tests
// The material's fill opacity for a backdrop.
double fillOpacity(Backdrop backdrop);
// For the diagnostics' appearance line.
std::string diagnosticText();

}  // namespace KeloMaterial

namespace KeloSurfacePainter {

using ShapeFunction = std::function<QPainterPath(const QRectF& bounds)>;
using BackdropPainter = std::function<void(QPainter& painter, const QRectF& bounds)>;

// The stand-in for the ultra-thin material: a dark fill whose opacity depends
// on whether the window manager blurs what lies behind (KeloMaterial).
QColor materialColor();

// The base (solid, material, or the glass fallback) with its scrim, and the
// top band when `topBand` > 0, unless the surface is opaque black.
void paintBackground(QPainter& painter, const QPainterPath& shape, const QRectF& bounds, SurfaceRendering rendering,
                     double blackOpacity, double topBand, bool expanded);
// A change of rendering under way: `to` painted at `progress` over `from` at
// 1 − progress (only `to` from 1 on). `shape` null: the painter's clip lies
// wholly inside the shape, whose pixels there are covered whole, and `bounds`
// is filled without building or filling the path.
void paintCrossfadingBackground(QPainter& painter, const QPainterPath* shape, const QRectF& bounds,
                                SurfaceRendering from, SurfaceRendering to, double progress, double blackOpacity,
                                double topBand, bool expanded);
// The flat colour a cross-fade leaves below the top band, its layers painted
// at `opacity`.
QColor crossfadeColor(SurfaceRendering from, SurfaceRendering to, double progress, double blackOpacity, bool expanded,
                      double opacity = 1);
// The hover circle of an icon button; nothing while `hover` is 0. `hover` fades it 0…1.
void paintIconButtonSurface(QPainter& painter, const QRectF& circle, SurfaceRendering rendering,
                            bool reduceTransparency, double hover);
void paintSelectorCapsule(QPainter& painter, const QRectF& rect, SurfaceRendering rendering, bool reduceTransparency);
void paintTabRail(QPainter& painter, const QRectF& rect, SurfaceRendering rendering, bool reduceTransparency);
void paintTabDragPill(QPainter& painter, const QRectF& rect, SurfaceRendering rendering, bool reduceTransparency);
// A key cap: white at 0.10 + k (solid) or material under white 0.06 + k, k = 0.12 emphasized + 0.10 pressed.
void paintKeySurface(QPainter& painter, const QRectF& rect, double cornerRadius, bool emphasized, bool pressed,
                     SurfaceRendering rendering, bool reduceTransparency);
void paintTileBackground(QPainter& painter, const QRectF& rect, bool highlighted, bool pressed,
                         const BackdropPainter& backdrop, double cornerRadius, bool dashed, SurfaceRendering rendering);
// The fill of a key surface over white, for tests: 0.10 + k in the solid look.
double keyFillOpacity(bool emphasized, bool pressed, SurfaceRendering rendering, bool reduceTransparency);

}  // namespace KeloSurfacePainter

// A floating surface: the content is this widget's children, drawn in dark
// appearance over the background of `shape`. It resolves its rendering from
// the preferences and Reduce Transparency (never Liquid Glass here) and hands
// it down to everything inside; a change of rendering cross-fades.
class KeloSurface : public QWidget {
    Q_OBJECT
public:
    explicit KeloSurface(KeloSurfacePainter::ShapeFunction shape, QWidget* parent = nullptr);

    void setShape(KeloSurfacePainter::ShapeFunction shape);
    void setPreference(SurfaceStylePreference preference);
    void setClosedPreference(ClosedSurfacePreference preference);
    void setExpanded(bool expanded);
    void setUserOpacity(double opacity);
    void setTopBand(double height);
    // Draws the shape in `rect` of this widget instead of the whole widget. When
    // only that rectangle changes, what lies between the old outline and the
    // new one repaints, not all that is stacked over the surface.
    void setShapeRect(const QRect& rect);
    // Where the shape is drawn: the whole widget unless setShapeRect placed it.
    QRect shapeRect() const { return shapeRect_.value_or(rect()); }
    // The pixels the shape covers in this widget (its path's polygon), as a
    // window cut to the outline takes them.
    QRegion shapeRegion() const { return regions(shapeRect()).whole; }
    // How the next change of rendering cross-fades; without one, 0.18 s
    // (0.1 s with Reduce Motion). A curve of no duration switches at once, and
    // so does any change while the surface is not visible.
    void setTransition(MotionCurve curve) { transition_ = curve; }
    // 0 … 1 through a running cross-fade (1 when none runs).
    double crossfadeProgress() const { return fade_.value(); }
    SurfaceRendering previousRendering() const { return previous_; }

    SurfaceRendering rendering() const;
    // The shape drawn in `bounds` (the whole rectangle without a shape).
    QPainterPath shapePath(const QRectF& bounds) const;
    // The user's opacity on an open surface; always 1 on a closed one.
    double blackOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void repaintShape() { update(shapeRect()); }
    // The cross-fade's fill now, premultiplied 8-bit.
    QRgb crossfadeLevel() const;
    // The shape drawn in `area`: the pixels it covers, and those it covers whole.
    struct Regions {
        QRect area;
        QRegion whole;
        QRegion inside;
    };
    const Regions& regions(const QRect& area) const;

    KeloSurfacePainter::ShapeFunction shape_;
    std::optional<QRect> shapeRect_;
    mutable std::optional<Regions> regions_;  // of the last area asked for
    SurfaceStylePreference preference_ = SurfaceStylePreference::automatic;
    ClosedSurfacePreference closedPreference_ = ClosedSurfacePreference::solidBlack;
    bool expanded_ = false;
    double userOpacity_ = 1;
    double topBand_ = 0;
    SurfaceRendering shown_ = SurfaceRendering::solid;
    SurfaceRendering previous_ = SurfaceRendering::solid;
    KeloAnimatedValue fade_{1};
    // The cross-fade's fill at the last paint of the whole shape.
    std::optional<QRgb> paintedCrossfade_;
    std::optional<MotionCurve> transition_;
};

// The settings window's background: the open panel's rule, a plain rectangle.
class KeloSettingsWindowSurface : public KeloSurface {
    Q_OBJECT
public:
    explicit KeloSettingsWindowSurface(QWidget* parent = nullptr);
};

// Readies a floating panel's top-level window for its surface: see-through
// where a compositor runs; without one black, the window being cut to its
// outline by its owner. Answers whether it is composited.
bool prepareFloatingWindow(QWidget& window);

}  // namespace kelo
