/*
 * Draws the mascot inside the pill and, in a second widget, the paws that hang below it.
 * KeloFelpoView keeps three animated values: one opacity for each picture and a vertical rise
 * offset. Each one repaints when it changes. A layout with a new picture cross-fades the
 * opacities, and the first show starts the rise. KeloFelpoPawsView owns one KeloFelpoView, sized
 * to the capsule plus the layout's extra bottom room and masked to the strip below the capsule. It
 * computes the paw pixels once for each layout and capsule size.
 */
#include "Kelo/island/KeloFelpoView.hpp"

#include "core/shell/PanelMotionTiming.hpp"
#include "Kelo/island/KeloFelpoAssets.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace kelo {

KeloFelpoView::KeloFelpoView(const KeloFelpoLayout& layout, QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      rise_(PanelMotionTiming::felpoRiseOffset) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Each animated value only asks for a repaint; paintEvent reads their current values.
    for (KeloAnimatedValue* value : {&headphones_, &looking_, &rise_}) value->onChange = [this] { update(); };
    // Starts at the layout's picture with no fade; a layout with no picture leaves both opacities
    // at 0.
    headphones_.setImmediately(layout_.image == KeloFelpoImage::headphones ? 1 : 0);
    looking_.setImmediately(layout_.image == KeloFelpoImage::looking ? 1 : 0);
}

void KeloFelpoView::setFelpoLayout(const KeloFelpoLayout& layout) {
    const bool imageChanged = layout.image != layout_.image;
    layout_ = layout;
    // Only a change of picture restarts the fades; a new frame with the same picture just
    // repaints.
    if (imageChanged) {
        const double duration = KeloEnvironment::reduceMotion(this) ? PanelMotionTiming::reducedDuration
                                                                    : PanelMotionTiming::crossfadeDuration;
        headphones_.animateTo(layout_.image == KeloFelpoImage::headphones ? 1 : 0, MotionCurve::easeInOut(duration));
        looking_.animateTo(layout_.image == KeloFelpoImage::looking ? 1 : 0, MotionCurve::easeInOut(duration));
    }
    update();
}

double KeloFelpoView::opacity(KeloFelpoImage image) const {
    return image == KeloFelpoImage::headphones ? headphones_.value() : looking_.value();
}

void KeloFelpoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // risen_ makes the rise happen once, so later shows leave rise_ where it is.
    if (risen_) return;
    risen_ = true;
    if (KeloEnvironment::reduceMotion(this)) {
        rise_.setImmediately(0);
    } else {
        rise_.animateTo(0,
                        MotionCurve::spring(PanelMotionTiming::felpoRiseResponse, PanelMotionTiming::felpoRiseDamping));
    }
}

void KeloFelpoView::paintEvent(QPaintEvent*) {
    // Painting is skipped only when the layout shows no mascot and both opacities are 0, so a
    // fade-out to a disabled layout is still drawn to the end.
    if (!layout_.showsFelpo() && headphones_.value() <= 0 && looking_.value() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Rect& f = layout_.felpoFrame;
    // rise_ pushes the box down: 9 points below its frame before the rise and 0 after it.
    const QRectF box(f.minX(), f.minY() + rise_.value(), f.width(), f.height());
    for (KeloFelpoImage which : kAllKeloFelpoImages) {
        const double alpha = opacity(which);
        if (alpha <= 0) continue;
        const std::shared_ptr<QSvgRenderer> picture = KeloFelpoAssets::image(which);
        // A picture that fails to load is skipped, and the other picture still draws.
        if (!picture) continue;
        painter.setOpacity(alpha);
        picture->render(&painter, box);
    }
}

KeloFelpoPawsView::KeloFelpoPawsView(const KeloFelpoLayout& layout, Size capsuleSize, QWidget* parent)
    : QWidget(parent),
      capsuleSize_(capsuleSize),
      felpo_(new KeloFelpoView(layout, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    relayout();
}

void KeloFelpoPawsView::setFelpoLayout(const KeloFelpoLayout& layout, Size capsuleSize) {
    // The cached region is dropped only when the layout or the capsule size really changes.
    if (!(layout == felpo_->felpoLayout()) || !(capsuleSize == capsuleSize_)) painted_.reset();
    capsuleSize_ = capsuleSize;
    felpo_->setFelpoLayout(layout);
    relayout();
}

QRegion KeloFelpoPawsView::paintedRegion() const {
    if (painted_) return *painted_;
    const KeloFelpoLayout& layout = felpo_->felpoLayout();
    const int capsuleHeight = qRound(capsuleSize_.height);
    QRegion region;
    // The picture is rendered without rise_, so the region is where the paws sit once risen.
    const auto picture = layout.image ? KeloFelpoAssets::image(*layout.image) : nullptr;
    // Without a picture or a strip below the capsule, the region stays empty, and that empty
    // region is cached too.
    if (picture && width() > 0 && height() > capsuleHeight) {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const Rect& f = layout.felpoFrame;
            picture->render(&painter, QRectF(f.minX(), f.minY(), f.width(), f.height()));
        }
        // Pixels at least half covered belong to the paws.
        const QImage strip = image.copy(0, capsuleHeight, image.width(), image.height() - capsuleHeight);
        // The mask is relative to the strip, so the region is shifted down by the capsule height
        // into this view's coordinates.
        region = QRegion(QBitmap::fromImage(strip.createAlphaMask(Qt::MonoOnly | Qt::ThresholdAlphaDither)))
                     .translated(0, capsuleHeight);
    }
    painted_ = region;
    return region;
}

void KeloFelpoPawsView::relayout() {
    const double extra = felpo_->felpoLayout().windowExtraBottom();
    const int width = qCeil(capsuleSize_.width);
    const int capsuleHeight = qRound(capsuleSize_.height);
    // The capsule height is rounded but the total height is rounded up. For the 111.92 × 26
    // capsule in the tests, this gives 112 × 30 with a strip of 4 rows.
    const int height = qCeil(capsuleSize_.height + extra);
    resize(width, height);
    felpo_->setGeometry(0, 0, width, height);
    // Only the strip below the capsule shows: the paws.
    // (An empty mask would show everything, so without a strip the view hides.)
    const int strip = height - capsuleHeight;
    felpo_->setVisible(strip > 0);
    if (strip > 0) felpo_->setMask(QRegion(0, capsuleHeight, width, strip));
}

}  // namespace kelo
