/*
 * Paints the split tray: a surface cut to a notch or pill outline, then a centred row of four
 * layout cards, each with its title, below the island strip. Each card has an appear value and a
 * highlight value, driven by the model's `isOpenChanged` and `hoveredChanged` signals. On open the
 * cards spring in one after another; otherwise they share one ease-out. The open value drives the
 * whole tray's scale about its top centre and its opacity, while other model and environment
 * changes only repaint. While the tray is partly faded it is drawn to one offscreen layer first,
 * so its overlapping parts fade as one picture.
 */
#include "Kelo/split/SplitTrayView.hpp"

#include "core/shell/PanelOpacity.hpp"
#include "core/shell/SurfaceStyleResolver.hpp"
#include "core/split/KeloSplitMotion.hpp"
#include "core/split/KeloSplitTray.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/NotchShapes.hpp"
#include "Kelo/split/SplitTrayModel.hpp"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace kelo {

namespace {

QColor blackAt(double opacity) {
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity));
}
QColor whiteAt(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

// `t` is clamped, so spring overshoot past 1 gives exactly `to`. All four channels, alpha
// included, are blended linearly.
QColor mix(const QColor& from, const QColor& to, double t) {
    const double u = std::clamp(t, 0.0, 1.0);
    const auto lerp = [u](float a, float b) { return static_cast<float>(a + (b - a) * u); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

// The height the layout uses for the island strip: what is not a positive number counts as none.
double usableAnchorHeight(double height) {
    // NaN, infinities, zero and negative heights all give 0, which leaves the cards at `topGap`
    // and the notch without an island strip.
    return std::isfinite(height) && height > 0 ? height : 0;
}

// The card and its title, one above the other, from the card's top-left.
constexpr double kStackHeight = KeloSplitTray::thumbHeight + KeloSplitTray::labelGap + KeloSplitTray::labelHeight;
// Room around the stack for the title's shadow and the hover growth in an offscreen layer.
constexpr double kLayerMargin = 8;

// Draws the card, its layout shape, its border and its title with the card's top-left at the
// painter's origin; callers translate and scale first. `highlight` may reach 1.5, and every blend
// and width below clamps it to 1.
void paintStack(QPainter& painter, KeloSplitLayout layout, double highlight, SurfaceRendering rendering) {
    using namespace KeloSplitTray;
    const SplitThumbnail::Look look = SplitThumbnail::look(rendering);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(0, 0, thumbWidth, thumbHeight);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, thumbCornerRadius, thumbCornerRadius);
    painter.fillPath(cardPath, whiteAt(look.cardFill));

    const QRectF shape = SplitThumbnail::layoutRect(
        layout, QSizeF(card.width() - 2 * thumbInset, card.height() - 2 * thumbInset), thumbInset);
    QPainterPath shapePath;
    shapePath.addRoundedRect(shape, layoutCornerRadius, layoutCornerRadius);
    painter.fillPath(shapePath, mix(blackAt(look.layoutFill), SplitPalette::accent(), highlight));

    // The border lies inside the card's edge.
    const double lineWidth = 1 + 0.5 * std::clamp(highlight, 0.0, 1.0);
    QPainterPath border;
    const double half = lineWidth / 2;
    // The rect is inset by half the line width and the radius shrinks by the same amount, so the
    // stroke stays inside the card with concentric corners.
    border.addRoundedRect(card.adjusted(half, half, -half, -half), thumbCornerRadius - half, thumbCornerRadius - half);
    QPen pen(mix(whiteAt(0.2), SplitPalette::accent(), highlight), lineWidth, Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(border, pen);

    const QFont font = keloFont(labelFontSize, QFont::Medium);
    const QRectF label(0, thumbHeight + labelGap, thumbWidth, labelHeight);
    // Titles wider than the card are cut with an ellipsis on the right.
    const QString text =
        QFontMetricsF(font).elidedText(QString::fromStdString(title(layout)), Qt::ElideRight, thumbWidth);
    if (look.titleShadow > 0) {
        // A soft shadow one point down: the glyphs' outline spread by the shadow's radius.
        QPainterPath glyphs;
        const QFontMetricsF metrics(font);
        // `addText` places glyphs on a baseline, not in a rect, so the text is centred by hand:
        // half its advance to the left of centre, with its ascent-minus-descent box centred
        // vertically.
        const double x = label.center().x() - metrics.horizontalAdvance(text) / 2;
        const double baseline = label.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        glyphs.addText(QPointF(x, baseline + 1), font, text);
        // A 2-wide round stroke spreads each glyph's outline by 1 on every side before the shadow
        // fill.
        painter.strokePath(glyphs,
                           QPen(blackAt(look.titleShadow * 0.35), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(glyphs, blackAt(look.titleShadow * 0.6));
    }
    painter.setFont(font);
    painter.setPen(mix(KeloColor::secondary(), KeloColor::primary(), highlight));
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace

QColor SplitPalette::accent() {
    // The static colour is built once, on the first call.
    static const QColor color = QColor::fromRgbF(1.0f, 0.584f, 0.0f, 1.0f);
    return color;
}

SplitStagger::Animation SplitStagger::animation(int index, bool open, bool reduceMotion) {
    // Under reduce motion all four cards fade together; a close also runs without delay. On open,
    // card i waits i × `thumbStagger`, with negative indices treated as 0, so card 0 starts at
    // once and card 3 starts three steps later.
    if (reduceMotion) return {MotionCurve::easeOut(KeloSplitMotion::reducedFadeDuration), 0};
    if (!open) return {MotionCurve::easeOut(KeloSplitMotion::closeDuration), 0};
    return {MotionCurve::spring(KeloSplitMotion::openResponse, KeloSplitMotion::openDamping),
            std::max(index, 0) * KeloSplitMotion::thumbStagger};
}

double SplitStagger::offset(bool open, bool reduceMotion) {
    // Cards are offset only when closing without reduce motion.
    return open || reduceMotion ? 0 : KeloSplitMotion::thumbEnterOffset;
}

// The unit rect is scaled into the inner area and moved in by the inset. For example, with inset 8
// and inner width 100, the left half spans 8 to 54 and the right half 62 to 108, leaving exactly
// one inset between them. Only widths of exactly 0.5 give up the gap, and only rects off the left
// edge shift right.
QRectF SplitThumbnail::layoutRect(KeloSplitLayout layout, QSizeF inner, double inset) {
    const Rect u = unitRect(layout);
    const double x = inset + inner.width() * u.minX();
    const double y = inset + inner.height() * u.minY();
    const double width = inner.width() * u.width();
    const double height = inner.height() * u.height();
    // Halves give up half the inset on their inner side, so the two stand one inset apart.
    const double gap = u.width() == 0.5 ? inset * 0.5 : 0;
    return QRectF(u.minX() > 0 ? x + gap : x, y, std::max(width - gap, 0.0), height);
}

SplitThumbnail::Look SplitThumbnail::look(SurfaceRendering rendering) {
    // The solid look uses denser fills and a zero title shadow, which skips the shadow pass in
    // `paintStack`.
    if (rendering == SurfaceRendering::solid) return {0.18, 0.85, 0};
    return {0.15, 0.62, 0.45};
}

void SplitThumbnail::paint(QPainter& painter, QPointF origin, KeloSplitLayout layout, double highlight,
                           bool reduceMotion, SurfaceRendering rendering) {
    // Highlight may overshoot to 1.5 so the hover growth can spring past `hoverScale`. Brightness
    // is clamped to 1, which caps it at 0.06.
    const double h = std::clamp(highlight, 0.0, 1.5);
    const double scale = reduceMotion ? 1 : 1 + (KeloSplitMotion::hoverScale - 1) * h;
    const double brightness = 0.06 * std::clamp(h, 0.0, 1.0);
    // Grows about the middle of the card and its title.
    const QSizeF stack(KeloSplitTray::thumbWidth, kStackHeight);
    // Moves to `middle`, scales, then steps back half the stack, so a stack drawn at its own
    // origin grows about `middle`.
    const auto scaleAboutMiddle = [&](QPainter& p, QPointF middle) {
        p.translate(middle);
        p.scale(scale, scale);
        p.translate(-stack.width() / 2, -stack.height() / 2);
    };
    const QPointF middle = origin + QPointF(stack.width() / 2, stack.height() / 2);
    // With no brightening, the stack is drawn straight onto the painter, with no offscreen layer.
    if (brightness <= 0) {
        painter.save();
        scaleAboutMiddle(painter, middle);
        paintStack(painter, layout, h, rendering);
        painter.restore();
        return;
    }
    // Brightening adds to every channel of what the card draws, so it is drawn
    // apart first, already grown, at the device's pixel density.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The layer holds the grown stack plus `kLayerMargin` on every side.
    const QSizeF size(stack.width() * scale + 2 * kLayerMargin, stack.height() * scale + 2 * kLayerMargin);
    QImage layer((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        scaleAboutMiddle(p, QPointF(size.width() / 2, size.height() / 2));
        paintStack(p, layout, h, rendering);
    }
    // `lift` is flat white at `brightness`. `DestinationIn` keeps it only where the layer has
    // coverage, scaled by that coverage.
    QImage lift(layer.size(), QImage::Format_ARGB32_Premultiplied);
    lift.setDevicePixelRatio(ratio);
    lift.fill(whiteAt(brightness));
    {
        QPainter p(&lift);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, layer);
    }
    {
        QPainter p(&layer);
        // `Plus` adds the masked white to the drawn pixels, so transparent parts of the layer stay
        // transparent.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.drawImage(0, 0, lift);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The layer is already grown, so it is placed centred on `middle`. Smooth sampling matters
    // because the painter may still carry the tray's own scale.
    painter.drawImage(middle - QPointF(size.width() / 2, size.height() / 2), layer);
    painter.restore();
}

SplitTrayView::SplitTrayView(SplitTrayModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const bool open = model_.isOpen();
    // Starting values match the model, so the first paint shows no animation.
    open_.setImmediately(open ? 1 : 0);
    open_.onChange = [this] { update(); };
    for (std::size_t i = 0; i < appear_.size(); ++i) {
        appear_[i] = std::make_unique<KeloAnimatedValue>(open ? 1 : 0);
        appear_[i]->onChange = [this] { update(); };
        // The cards are indexed in `allSplitLayouts` order, and the same index is used for
        // `appear_`, `highlight_` and `cardFrames`.
        const bool highlighted = model_.hovered() == allSplitLayouts[i];
        highlight_[i] = std::make_unique<KeloAnimatedValue>(highlighted ? 1 : 0);
        highlight_[i]->onChange = [this] { update(); };
    }
    connect(&model_, &SplitTrayModel::isOpenChanged, this, &SplitTrayView::openChanged);
    connect(&model_, &SplitTrayModel::hoveredChanged, this, &SplitTrayView::hoveredChanged);
    for (auto signal : {&SplitTrayModel::anchorSizeChanged, &SplitTrayModel::appearanceChanged,
                        &SplitTrayModel::reduceMotionChanged}) {
        // `qOverload<>` picks the no-argument `update` out of `QWidget`'s overloads.
        connect(&model_, signal, this, qOverload<>(&QWidget::update));
    }
}

SplitTrayView::~SplitTrayView() = default;

double SplitTrayView::surfaceOpacity(const SplitTrayAppearance& appearance) {
    return PanelOpacity::effective(appearance.opacity, appearance.style, true);
}

double SplitTrayView::topBand(ShellStyle style, double anchorHeight) {
    if (style == ShellStyle::pill) return 0;
    return PanelOpacity::solidTopBand(anchorHeight, 16);
}

QPainterPath SplitTrayView::outline(ShellStyle style, double anchorHeight, const QRectF& bounds) {
    // The pill style is a capsule. The other styles are a notch whose island strip is the usable
    // anchor height and whose body fills the bounds' height.
    if (style == ShellStyle::pill) return AdaptiveCapsuleShape{26}.path(bounds);
    return ProgressNotchShape{style, usableAnchorHeight(anchorHeight), bounds.height()}.path(bounds);
}

std::array<QRectF, 4> SplitTrayView::cardFrames(double width, double anchorHeight) {
    using namespace KeloSplitTray;
    // Four cards and three gaps are centred in `width`; a narrower width gives a negative `left`,
    // and the row spills past both edges. The row's top sits `topGap` below the island strip.
    const double row = 4 * thumbWidth + 3 * thumbSpacing;
    const double left = (width - row) / 2;
    const double top = usableAnchorHeight(anchorHeight) + topGap;
    std::array<QRectF, 4> frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i] = QRectF(left + static_cast<double>(i) * (thumbWidth + thumbSpacing), top, thumbWidth, thumbHeight);
    }
    return frames;
}

SurfaceRendering SplitTrayView::rendering() const {
    const SplitTrayAppearance& a = model_.appearance();
    return SurfaceStyleResolver::resolve(a.surface, a.closedSurface, true, KeloEnvironment::reduceTransparency(this),
                                         0);
}

double SplitTrayView::trayScale() const {
    // Under reduce motion the tray does not scale; it only fades.
    if (model_.reduceMotion()) return 1;
    // The scale runs linearly from `enterScale` at 0 to 1 at 1. A spring overshoot of `open_`
    // pushes the scale past 1, while `trayOpacity` clamps.
    return KeloSplitMotion::enterScale + (1 - KeloSplitMotion::enterScale) * open_.value();
}

double SplitTrayView::trayOpacity() const {
    return std::clamp(open_.value(), 0.0, 1.0);
}

double SplitTrayView::cardAppearance(int index) const {
    // Indices outside 0 to 3 read as 0 instead of indexing the arrays.
    return index >= 0 && index < 4 ? appear_[static_cast<std::size_t>(index)]->value() : 0;
}

double SplitTrayView::cardHighlight(int index) const {
    return index >= 0 && index < 4 ? highlight_[static_cast<std::size_t>(index)]->value() : 0;
}

void SplitTrayView::openChanged() {
    const bool open = model_.isOpen();
    const MotionCurve& curve = model_.openCurve();
    open_.animateTo(open ? 1 : 0, curve);
    // Each call bumps the generation, which voids delayed timers from earlier calls; a close
    // before a card's open timer fires keeps that card from reopening.
    const int generation = ++staggerGeneration_;
    const bool instant = curve.kind == MotionCurve::Kind::none;
    for (int i = 0; i < 4; ++i) {
        KeloAnimatedValue& value = *appear_[static_cast<std::size_t>(i)];
        // A change made without animation moves the cards at once too.
        if (instant) {
            value.setImmediately(open ? 1 : 0);
            continue;
        }
        const SplitStagger::Animation a = SplitStagger::animation(i, open, model_.reduceMotion());
        if (a.delay <= 0) {
            value.animateTo(open ? 1 : 0, a.curve);
            continue;
        }
        QPointer<SplitTrayView> self(this);
        // The delay is rounded to whole milliseconds. The `this` context drops the timer when the
        // view dies, and the checks inside drop stale or orphaned callbacks.
        QTimer::singleShot(static_cast<int>(std::lround(a.delay * 1000)), this, [self, i, generation, open, a] {
            if (!self || self->staggerGeneration_ != generation) return;
            self->appear_[static_cast<std::size_t>(i)]->animateTo(open ? 1 : 0, a.curve);
        });
    }
}

void SplitTrayView::hoveredChanged() {
    // Highlights jump only while the tray is closed and its last open change had no animation, so
    // hover changes made while it is hidden are not seen moving later.
    const bool instant = !model_.isOpen() && model_.openCurve().kind == MotionCurve::Kind::none;
    const MotionCurve curve = model_.reduceMotion()
                                  ? MotionCurve::linear(0.08)
                                  : MotionCurve::spring(KeloSplitMotion::hoverResponse, KeloSplitMotion::hoverDamping);
    for (std::size_t i = 0; i < highlight_.size(); ++i) {
        const double target = model_.hovered() == allSplitLayouts[i] ? 1 : 0;
        if (instant) {
            highlight_[i]->setImmediately(target);
        } else {
            highlight_[i]->animateTo(target, curve);
        }
    }
}

bool SplitTrayView::event(QEvent* event) {
    // Environment changes such as reduce transparency alter `rendering` and the black opacity, so
    // a repaint is enough.
    if (event->type() == KeloEnvironment::changeEventType()) update();
    return QWidget::event(event);
}

void SplitTrayView::paintEvent(QPaintEvent*) {
    const double opacity = trayOpacity();
    // A fully faded tray paints nothing at all.
    if (opacity <= 0) return;
    QPainter painter(this);
    // At full opacity the layer pass is skipped.
    if (opacity >= 1) {
        paintTray(painter);
        return;
    }
    // The tray fades as one picture, not layer by layer.
    const qreal ratio = devicePixelRatioF();
    // The layer is sized in device pixels, so the faded tray stays sharp on high-density screens.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        paintTray(p);
    }
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), layer);
}

void SplitTrayView::paintTray(QPainter& painter) {
    const SplitTrayAppearance& a = model_.appearance();
    const double anchorHeight = model_.anchorSize().height;
    const bool reduceMotion = model_.reduceMotion();
    const QRectF bounds = rect();
    // Surface and cards grow together out of the island, about the top centre.
    const double scale = trayScale();
    // Scales about the top centre (width / 2, 0), so the tray grows down and outward from the
    // island.
    painter.translate(bounds.width() / 2, 0);
    painter.scale(scale, scale);
    painter.translate(-bounds.width() / 2, 0);

    const SurfaceRendering look = rendering();
    const QPainterPath shape = outline(a.style, anchorHeight, bounds);
    const double blackOpacity =
        SurfaceStyleResolver::solidOpacity(surfaceOpacity(a), KeloEnvironment::reduceTransparency(this));
    KeloSurfacePainter::paintBackground(painter, shape, bounds, look, blackOpacity, topBand(a.style, anchorHeight),
                                        true);
    // Cards are clipped to the outline, so hover growth and the enter slide cannot spill outside
    // the surface.
    painter.setClipPath(shape);
    const auto frames = cardFrames(bounds.width(), anchorHeight);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double appear = appear_[i]->value();
        // Cards that have not begun to appear are skipped.
        if (appear <= 0) continue;
        painter.save();
        // The card's fade multiplies whatever opacity the painter already has. Spring overshoot
        // above 1 is clamped here, although the offset below then turns slightly negative.
        painter.setOpacity(painter.opacity() * std::min(appear, 1.0));
        const double offset = reduceMotion ? 0 : KeloSplitMotion::thumbEnterOffset * (1 - appear);
        SplitThumbnail::paint(painter, frames[i].topLeft() + QPointF(0, offset), allSplitLayouts[i],
                              highlight_[i]->value(), reduceMotion, look);
        painter.restore();
    }
}

}  // namespace kelo
