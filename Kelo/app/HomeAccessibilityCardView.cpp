/*
 * Draws a clickable card that shows the model's title and subtitle beside a split-screen symbol,
 * and animates it in and out as the model's card visibility changes. A single animation drives
 * appearance_ between 0 and 1. The reported height is the full height times appearance_, so the
 * layout below slides, and the paint fades and scales by the same value. The model's copyChanged
 * re-reads the text, cardChanged starts the animated transition, and a click calls the model's
 * activate.
 */
#include "Kelo/app/HomeAccessibilityCardView.hpp"

#include "Kelo/app/HomeAccessibilityModel.hpp"
#include "Kelo/kit/KeloColor.hpp"

#include <algorithm>
#include <cmath>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace kelo {

namespace {

constexpr int kCardPadding = 8;
constexpr int kCardSpacing = 8;
constexpr int kLineSpacing = 2;
constexpr int kSymbolSize = 18;
constexpr double kCardCornerRadius = 18;
constexpr int kTransitionMs = 350;

QColor cardWhite(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

// The platform's ease-out: a cubic Bézier through (0.42, 0) … (0.58, 1) without the ease-in half.
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// Two panes side by side: the split-screen symbol, drawn to fit an 18-unit square.
void drawSplitSymbol(QPainter& p, const QRectF& box) {
    const double w = box.width(), h = box.height() * 0.78;
    const QRectF frame(box.left() + 1, box.center().y() - h / 2, w - 2, h);
    QPen pen(KeloColor::primary(), 1.7);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 3, 3);
    p.drawLine(QPointF(frame.center().x(), frame.top()), QPointF(frame.center().x(), frame.bottom()));
}

}  // namespace

HomeAccessibilityCardView::HomeAccessibilityCardView(HomeAccessibilityModel& model, QWidget* parent)
    : QAbstractButton(parent),
      model_(model) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::TabFocus);

    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kTransitionMs);
    animation_->setEasingCurve(easeOut());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        appearance_ = value.toDouble();
        // The card's height follows its appearance, so the tiles under it move with it.
        updateGeometry();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // Hides only if the card is still meant to be hidden when the animation ends, so a
        // fade-out reversed midway does not hide a card that is coming back.
        if (!shown_) hide();
    });

    connect(this, &QAbstractButton::clicked, this, [this] { model_.activate(); });
    connect(&model_, &HomeAccessibilityModel::copyChanged, this, &HomeAccessibilityCardView::syncCopy);
    connect(&model_, &HomeAccessibilityModel::cardChanged, this, [this] { syncVisibility(true); });
    syncCopy();
    // Sets the initial state without animation, so the card starts fully shown or fully hidden as
    // the model says.
    syncVisibility(false);
}

void HomeAccessibilityCardView::setSurfaceRendering(SurfaceRendering rendering) {
    rendering_ = rendering;
    update();
}

void HomeAccessibilityCardView::syncCopy() {
    const QString titleText = QString::fromStdString(title(model_.copy()));
    setText(titleText);
    setAccessibleName(titleText);
    updateGeometry();
    update();
}

void HomeAccessibilityCardView::syncVisibility(bool animated) {
    const bool wanted = model_.card().isVisible;
    if (!animated) {
        // Stops any running transition and jumps straight to the end state.
        animation_->stop();
        shown_ = wanted;
        appearance_ = wanted ? 1 : 0;
        updateGeometry();
        setVisible(wanted);
        return;
    }
    // Repeated notices with no change leave a running transition alone.
    if (wanted == shown_) return;
    shown_ = wanted;
    animation_->stop();
    // Shown before the fade-in starts so that the growing height and opacity are visible; hiding
    // waits for the finished handler.
    if (wanted) show();
    // Starts from the current appearance, so a transition reversed midway continues from, say, 0.4
    // rather than jumping to 0 or 1.
    animation_->setStartValue(appearance_);
    animation_->setEndValue(wanted ? 1.0 : 0.0);
    animation_->start();
}

QFont HomeAccessibilityCardView::titleFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont HomeAccessibilityCardView::subtitleFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    return f;
}

int HomeAccessibilityCardView::textWidth(int width) const {
    // The width left for text after both paddings, the symbol and the gap. A width of 280 gives
    // 280 − 16 − 18 − 8 = 238; below a width of 62 the 20-pixel floor applies.
    return std::max(width - 2 * kCardPadding - kSymbolSize - kCardSpacing, 20);
}

QRect HomeAccessibilityCardView::subtitleRect(int width, int top) const {
    const QFontMetrics fm(subtitleFont());
    const int available = textWidth(width);
    const QString subtitleText = QString::fromStdString(subtitle(model_.copy()));
    // The 10000-pixel box leaves the height unbounded, so the word-wrapped measure counts every
    // line before the two-line cap below.
    QRect bounds = fm.boundingRect(QRect(0, 0, available, 10000), Qt::TextWordWrap, subtitleText);
    // At most two lines.
    bounds.setHeight(std::min(bounds.height(), 2 * fm.lineSpacing()));
    return QRect(kCardPadding + kSymbolSize + kCardSpacing, top, available, bounds.height());
}

int HomeAccessibilityCardView::fullHeight(int width) const {
    const int titleHeight = QFontMetrics(titleFont()).height();
    const int textHeight = titleHeight + kLineSpacing + subtitleRect(width, 0).height();
    // The symbol sets a floor: text shorter than 18 pixels still gives a height of 16 + 18 = 34.
    return 2 * kCardPadding + std::max(textHeight, kSymbolSize);
}

int HomeAccessibilityCardView::heightForWidth(int width) const {
    // Scales the full height by the appearance: a 50-pixel card at appearance 0.5 reports 25, and
    // a hidden card reports 0.
    return static_cast<int>(std::lround(fullHeight(width) * std::clamp(appearance_, 0.0, 1.0)));
}

QSize HomeAccessibilityCardView::sizeHint() const {
    return {280, heightForWidth(280)};
}

QSize HomeAccessibilityCardView::minimumSizeHint() const {
    return {120, heightForWidth(120)};
}

void HomeAccessibilityCardView::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HomeAccessibilityCardView::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HomeAccessibilityCardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The coming and going: fade, and scale from 0.98 about the centre.
    const double scale = 0.98 + 0.02 * appearance_;
    p.setOpacity(appearance_);
    const QPointF centre = QRectF(rect()).center();
    // Translating to the centre, scaling and translating back scales about the centre rather than
    // the top-left corner; the scale runs from 0.98 at appearance 0 to 1 at appearance 1.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);

    // The tile: white 0.09 at rest, 0.15 with a 0.20 border while hovered; at
    // rest a 0.08 border except on the solid surface.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A pressed card counts as hovered, so a keyboard press also gets the lighter fill and border.
    const bool active = hovering_ || isDown();
    // The half-pixel inset above keeps the 1-pixel stroke inside the widget's rect.
    QPainterPath shape;
    shape.addRoundedRect(tile, kCardCornerRadius, kCardCornerRadius);
    p.fillPath(shape, cardWhite(active ? 0.15 : 0.09));
    const double border = active ? 0.20 : (rendering_ == SurfaceRendering::solid ? 0 : 0.08);
    if (border > 0) p.strokePath(shape, QPen(cardWhite(border), 1));

    const int textLeft = kCardPadding + kSymbolSize + kCardSpacing;
    const QFontMetrics titleMetrics(titleFont());
    const QRect subtitleBox = subtitleRect(width(), 0);
    const int textHeight = titleMetrics.height() + kLineSpacing + subtitleBox.height();
    // Centres the title and subtitle together vertically; the symbol is centred on its own, so
    // either one may be the taller part.
    const int textTop = (height() - textHeight) / 2;

    drawSplitSymbol(p, QRectF(kCardPadding, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize));

    p.setFont(titleFont());
    p.setPen(KeloColor::primary());
    // The title stays on one line and is cut with an ellipsis at the text width.
    const QString titleText = titleMetrics.elidedText(text(), Qt::ElideRight, textWidth(width()));
    p.drawText(QRect(textLeft, textTop, textWidth(width()), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleText);

    p.setFont(subtitleFont());
    p.setPen(KeloColor::secondary());
    const QRect box = subtitleRect(width(), textTop + titleMetrics.height() + kLineSpacing);
    p.save();
    // The clip stops a third wrapped line from showing below the box's two-line height.
    p.setClipRect(box);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(subtitle(model_.copy())));
    p.restore();
}

}  // namespace kelo
