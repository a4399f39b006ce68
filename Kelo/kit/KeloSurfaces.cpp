#include "Kelo/kit/KeloSurfaces.hpp"

#include "core/shell/PanelMotionTiming.hpp"
#include "core/shell/SurfaceStyleResolver.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/BandedPaint.hpp"
#include "Kelo/kit/CachedPicture.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/platform/WindowInput.hpp"

#include <cmath>
#include <optional>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>

namespace kelo {

namespace KeloMaterial {

namespace {
std::optional<Backdrop>& current() {
    static std::optional<Backdrop> value;
    return value;
}
}  // namespace

Backdrop backdrop() {
    if (!current()) current() = WindowInput::backdropBlurAvailable() ? Backdrop::blurred : Backdrop::unblurred;
    return *current();
}

void setBackdrop(Backdrop value) {
    current() = value;
}

double fillOpacity(Backdrop value) {
    // Blurred, the light fill of the original's ultra-thin material. Unblurred
    // (no compositor, or one without blur such as xcompmgr) nothing softens
    // what lies behind: the fill is dense enough that a busy desktop's black
    // text on white shows through at under 1.15:1, too faint to compete with
    // the panel's own text.
    return value == Backdrop::blurred ? 0.59 : 0.96;
}

std::string diagnosticText() {
    if (backdrop() == Backdrop::blurred) return "Material: desfoque do gerenciador de janelas (KWin)";
    return "Material: sem desfoque no X11; preenchimento " +
           text::withDecimalComma(text::formatFixed(fillOpacity(Backdrop::unblurred), 2)) +
           " para texto com contraste ≥ 4,5:1 sobre qualquer fundo";
}

}  // namespace KeloMaterial

namespace KeloSurfacePainter {

namespace {

// No Linux desktop draws the platform's glass.
constexpr int kOSMajorVersion = 0;

QColor white(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}
QColor black(double opacity) {
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity));
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Solid also stands for Reduce Transparency in the elements that read it.
bool looksSolid(SurfaceRendering rendering, bool reduceTransparency) {
    return reduceTransparency || rendering == SurfaceRendering::solid;
}

}  // namespace

QColor materialColor() {
    QColor color(46, 46, 52);
    color.setAlphaF(static_cast<float>(KeloMaterial::fillOpacity(KeloMaterial::backdrop())));
    return color;
}

namespace {

// `above` painted at `opacity` over `below`, as source-over leaves it.
QColor over(const QColor& above, double opacity, const QColor& below) {
    const double a = above.alphaF() * opacity;
    const double b = below.alphaF() * (1 - a);
    const double alpha = a + b;
    if (alpha <= 0) return Qt::transparent;
    const auto mix = [&](float top, float bottom) { return static_cast<float>((top * a + bottom * b) / alpha); };
    return QColor::fromRgbF(mix(above.redF(), below.redF()), mix(above.greenF(), below.greenF()),
                            mix(above.blueF(), below.blueF()), static_cast<float>(alpha));
}

// The base and its scrim, each painted at `opacity` over `below`. They are flat
// fills of one shape, so one fill of the colour they make leaves the same
// pixels with a half or a quarter of the blending.
QColor flatOver(const QColor& below, SurfaceRendering rendering, double opacity, double blackOpacity, bool expanded) {
    if (rendering == SurfaceRendering::solid) return over(black(blackOpacity), opacity, below);
    // Material, and the glass fallback with the glass scrim.
    return over(black(SurfaceStyleResolver::legibilityScrim(rendering, expanded)), opacity,
                over(materialColor(), opacity, below));
}

bool hasTopBand(SurfaceRendering rendering, double blackOpacity, double topBand) {
    return topBand > 0 && !(rendering == SurfaceRendering::solid && blackOpacity >= 1);
}

// `to` at `progress` over `from` at 1 − progress, layer by layer: each
// rendering's base and scrim, then its top band darkening from the top. Every
// layer is flat along a row, so one fill stands for them all: below the band in
// the colour they make, in the band's rows in a colour that changes row by row,
// the layers composed at each row's centre. `fill` fills the shape with a brush.
template <typename Fill>
void paintCrossfadeLayers(QPainter& painter, const Fill& fill, const QRectF& bounds, SurfaceRendering from,
                          SurfaceRendering to, double progress, double blackOpacity, double topBand, bool expanded) {
    const double opacity = painter.opacity();
    progress = std::min(progress, 1.0);
    const QColor flat = crossfadeColor(from, to, progress, blackOpacity, expanded, opacity);
    const auto fillWith = [&](const QBrush& brush) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setOpacity(1);
        fill(brush);
        painter.restore();
    };
    const bool fromBand = progress < 1 && hasTopBand(from, blackOpacity, topBand);
    const bool toBand = progress > 0 && hasTopBand(to, blackOpacity, topBand);
    if (!fromBand && !toBand) return fillWith(flat);
    const QRect whole = bounds.toAlignedRect();
    const int bandBottom = std::min(whole.bottom() + 1, static_cast<int>(std::ceil(bounds.top() + topBand)));
    const int topRows = std::max(1, bandBottom - whole.top());
    QLinearGradient rows(QPointF(whole.left(), whole.top()), QPointF(whole.left(), whole.top() + topRows));
    const QColor fromBase = flatOver(Qt::transparent, from, opacity * (1 - progress), blackOpacity, expanded);
    for (int row = 0; row < topRows; ++row) {
        const double centre = whole.top() + row + 0.5;
        const QColor dark = black(std::clamp(1 - (centre - bounds.top()) / topBand, 0.0, 1.0));
        QColor color = fromBase;
        if (fromBand) color = over(dark, opacity * (1 - progress), color);
        color = flatOver(color, to, opacity * progress, blackOpacity, expanded);
        if (toBand) color = over(dark, opacity * progress, color);
        rows.setColorAt((row + 0.5) / topRows, color);
    }
    painter.save();
    painter.setClipRect(QRect(whole.left(), whole.top(), whole.width(), topRows), Qt::IntersectClip);
    fillWith(rows);
    painter.restore();
    if (whole.top() + topRows > whole.bottom()) return;
    painter.save();
    painter.setClipRect(QRect(whole.left(), whole.top() + topRows, whole.width(), whole.height() - topRows),
                        Qt::IntersectClip);
    fillWith(flat);
    painter.restore();
}

}  // namespace

QColor crossfadeColor(SurfaceRendering from, SurfaceRendering to, double progress, double blackOpacity, bool expanded,
                      double opacity) {
    return flatOver(flatOver(Qt::transparent, from, opacity * (1 - progress), blackOpacity, expanded), to,
                    opacity * progress, blackOpacity, expanded);
}

void paintBackground(QPainter& painter, const QPainterPath& shape, const QRectF& bounds, SurfaceRendering rendering,
                     double blackOpacity, double topBand, bool expanded) {
    paintCrossfadingBackground(painter, &shape, bounds, rendering, rendering, 1, blackOpacity, topBand, expanded);
}

void paintCrossfadingBackground(QPainter& painter, const QPainterPath* shape, const QRectF& bounds,
                                SurfaceRendering from, SurfaceRendering to, double progress, double blackOpacity,
                                double topBand, bool expanded) {
    paintCrossfadeLayers(
        painter,
        [&](const QBrush& brush) {
            const auto fill = [&] {
                // None: the painter's clip lies inside the shape already.
                if (shape) {
                    painter.fillPath(*shape, brush);
                } else {
                    painter.fillRect(bounds, brush);
                }
            };
            // An opaque fill is a plain copy that Qt keeps on the painting thread; a see-through one goes in bands.
            if (brush.isOpaque()) {
                fill();
            } else {
                paintInBands(painter, bounds, fill);
            }
        },
        bounds, from, to, progress, blackOpacity, topBand, expanded);
}

void paintIconButtonSurface(QPainter& painter, const QRectF& circle, SurfaceRendering rendering,
                            bool reduceTransparency, double hover) {
    if (hover <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(painter.opacity() * std::min(hover, 1.0));
    painter.setBrush(looksSolid(rendering, reduceTransparency) ? KeloColor::fill() : materialColor());
    painter.drawEllipse(circle);
    painter.restore();
}

void paintSelectorCapsule(QPainter& painter, const QRectF& rect, SurfaceRendering rendering, bool reduceTransparency) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = capsule(rect);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    if (looksSolid(rendering, reduceTransparency)) {
        gradient.setColorAt(0, white(0.24));
        gradient.setColorAt(1, white(0.14));
    } else {
        painter.fillPath(path, materialColor());
        gradient.setColorAt(0, white(0.20));
        gradient.setColorAt(1, white(0.08));
    }
    painter.fillPath(path, gradient);
    painter.restore();
}

void paintTabRail(QPainter& painter, const QRectF& rect, SurfaceRendering rendering, bool reduceTransparency) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Its antialiased ends make enough spans for Qt to hand the fill to its threads (BandedPaint).
    paintInBands(painter, rect, [&] {
        painter.fillPath(capsule(rect), white(looksSolid(rendering, reduceTransparency) ? 0.09 : 0.08));
    });
    painter.restore();
}

void paintTabDragPill(QPainter& painter, const QRectF& rect, SurfaceRendering rendering, bool reduceTransparency) {
    // The glass pill exists only with the platform's glass; everywhere else it is the selector capsule.
    paintSelectorCapsule(painter, rect, rendering, reduceTransparency);
}

double keyFillOpacity(bool emphasized, bool pressed, SurfaceRendering rendering, bool reduceTransparency) {
    const double k = (emphasized ? 0.12 : 0) + (pressed ? 0.10 : 0);
    return (looksSolid(rendering, reduceTransparency) ? 0.10 : 0.06) + k;
}

void paintKeySurface(QPainter& painter, const QRectF& rect, double cornerRadius, bool emphasized, bool pressed,
                     SurfaceRendering rendering, bool reduceTransparency) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = rounded(rect, cornerRadius);
    if (!looksSolid(rendering, reduceTransparency)) painter.fillPath(path, materialColor());
    painter.fillPath(path, white(keyFillOpacity(emphasized, pressed, rendering, reduceTransparency)));
    painter.restore();
}

void paintTileBackground(QPainter& painter, const QRectF& rect, bool highlighted, bool pressed,
                         const BackdropPainter& backdrop, double cornerRadius, bool dashed,
                         SurfaceRendering rendering) {
    const bool active = highlighted || pressed;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = rounded(rect, cornerRadius);
    // A stroke inside the border: the line's centre half a point in.
    const auto border = [&] {
        return rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, cornerRadius - 0.5));
    };
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(cornerRadius)
                            .arg(active)
                            .arg(dashed ? 2 : backdrop ? 1 : 0)
                            .arg(rendering == SurfaceRendering::solid);
    if (dashed) {
        drawCached(painter, rect, key, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, white(active ? 0.06 : 0));
            QPen pen(white(0.20), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setDashPattern({4, 4});
            pen.setMiterLimit(10);
            p.strokePath(border(), pen);
        });
    } else if (backdrop) {
        painter.setClipPath(path);
        backdrop(painter, rect);
        drawCached(painter, rect, key, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, white(active ? 0.06 : 0));
            p.strokePath(border(), QPen(white(0.08), 1));
        });
    } else {
        drawCached(painter, rect, key, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, white(active ? 0.15 : 0.09));
            const double borderOpacity = active ? 0.20 : (rendering == SurfaceRendering::solid ? 0 : 0.08);
            if (borderOpacity > 0) p.strokePath(border(), QPen(white(borderOpacity), 1));
        });
    }
    painter.restore();
}

}  // namespace KeloSurfacePainter

KeloSurface::KeloSurface(KeloSurfacePainter::ShapeFunction shape, QWidget* parent)
    : QWidget(parent),
      shape_(std::move(shape)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Everything on a surface draws in dark appearance.
    QPalette dark = palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
        dark.setColor(role, KeloColor::primary());
    }
    dark.setColor(QPalette::PlaceholderText, KeloColor::tertiary());
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, QColor(28, 28, 30));
    dark.setColor(QPalette::Button, QColor(44, 44, 46));
    setPalette(dark);
    fade_.onChange = [this] {
        // A cross-fade's slow ends change the fill by less than one 8-bit level a
        // frame: only a step that shows (or the end) is worth a frame.
        if (fade_.value() < 1 && paintedCrossfade_ == crossfadeLevel()) return;
        repaintShape();
    };
    shown_ = previous_ = rendering();
    KeloEnvironment::setRendering(this, shown_);
}

void KeloSurface::setShape(KeloSurfacePainter::ShapeFunction shape) {
    shape_ = std::move(shape);
    regions_.reset();
    repaintShape();
}

void KeloSurface::setPreference(SurfaceStylePreference preference) {
    preference_ = preference;
    refresh();
}

void KeloSurface::setClosedPreference(ClosedSurfacePreference preference) {
    closedPreference_ = preference;
    refresh();
}

void KeloSurface::setExpanded(bool expanded) {
    expanded_ = expanded;
    refresh();
}

void KeloSurface::setUserOpacity(double opacity) {
    userOpacity_ = opacity;
    repaintShape();
}

void KeloSurface::setTopBand(double height) {
    topBand_ = height;
    repaintShape();
}

void KeloSurface::setShapeRect(const QRect& rect) {
    const QRect before = shapeRect();
    shapeRect_ = rect;
    if (rect == before) return;
    // The top band hangs from the top edge: a new top changes the whole fill.
    if (rect.top() != before.top() || rect.isEmpty() || before.isEmpty()) {
        update(QRegion(before) + QRegion(rect));
        return;
    }
    // Where both outlines cover the pixels whole, the fill is the same.
    const QRegion wasInside = regions(before).inside;
    update(QRegion(before) + QRegion(rect) - (wasInside & regions(rect).inside));
}

const KeloSurface::Regions& KeloSurface::regions(const QRect& area) const {
    if (regions_ && regions_->area == area) return *regions_;
    const QPainterPath path = shapePath(QRectF(0, 0, area.width(), area.height()));
    const QRegion whole(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    // Two pixels off every edge: the antialiased rim and the flattened curves lie there.
    QRegion inside = whole;
    for (const QPoint step : {QPoint(1, 0), QPoint(0, 1)}) {
        const QRegion before = inside;
        for (int n = 1; n <= 2; ++n) inside &= before.translated(step * n) & before.translated(-step * n);
    }
    regions_ = Regions{area, whole.translated(area.topLeft()), inside.translated(area.topLeft())};
    return *regions_;
}

SurfaceRendering KeloSurface::rendering() const {
    return SurfaceStyleResolver::resolve(preference_, closedPreference_, expanded_,
                                         KeloEnvironment::reduceTransparency(this), 0);
}

double KeloSurface::blackOpacity() const {
    if (!expanded_) return 1;
    return SurfaceStyleResolver::solidOpacity(userOpacity_, KeloEnvironment::reduceTransparency(this));
}

void KeloSurface::refresh() {
    const SurfaceRendering now = rendering();
    if (now != shown_) {
        previous_ = shown_;
        shown_ = now;
        // The old base fades out under the new one.
        const MotionCurve curve = transition_.value_or(
            MotionCurve::easeInOut(KeloEnvironment::reduceMotion(this) ? PanelMotionTiming::reducedDuration
                                                                       : PanelMotionTiming::crossfadeDuration));
        fade_.setImmediately(0);
        // A surface not on screen yet (a window being built) takes its look at once.
        fade_.animateTo(1, isVisible() ? curve : MotionCurve::none());
        KeloEnvironment::setRendering(this, shown_);
    }
    repaintShape();
}

bool KeloSurface::event(QEvent* event) {
    if (event->type() == KeloEnvironment::changeEventType()) refresh();
    return QWidget::event(event);
}

QPainterPath KeloSurface::shapePath(const QRectF& bounds) const {
    if (shape_) return shape_(bounds);
    QPainterPath p;
    p.addRect(bounds);
    return p;
}

void KeloSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = shapeRect();
    // A repaint that lies where the shape covers every pixel whole (the
    // equaliser's frames on the island) needs no path: a fill of the same colours.
    const QRegion& inside = regions(area).inside;
    const bool within =
        inside.boundingRect().contains(event->rect()) && (event->region() - inside).isEmpty();
    painter.translate(area.topLeft());
    const QRectF bounds(0, 0, area.width(), area.height());
    const QPainterPath shape = within ? QPainterPath() : shapePath(bounds);
    KeloSurfacePainter::paintCrossfadingBackground(painter, within ? nullptr : &shape, bounds, previous_, shown_,
                                                   fade_.value(), blackOpacity(), expanded_ ? topBand_ : 0,
                                                   expanded_);
    if ((QRegion(shapeRect()) - event->region()).isEmpty()) paintedCrossfade_ = crossfadeLevel();
}

QRgb KeloSurface::crossfadeLevel() const {
    const QColor color =
        KeloSurfacePainter::crossfadeColor(previous_, shown_, fade_.value(), blackOpacity(), expanded_);
    return qPremultiply(color.rgba());
}

KeloSettingsWindowSurface::KeloSettingsWindowSurface(QWidget* parent) : KeloSurface(nullptr, parent) {
    setClosedPreference(ClosedSurfacePreference::solidBlack);
    setExpanded(true);
}

bool prepareFloatingWindow(QWidget& window) {
    const bool composited = WindowInput::compositorRunning();
    if (composited) {
        window.setAttribute(Qt::WA_TranslucentBackground);
    } else {
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
    }
    return composited;
}

}  // namespace kelo
