/*
 * Draws and drives a seek bar. setFraction feeds the live position. A left press starts a scrub
 * held in scrub_, moves update it, and the release seeks once through onSeek before clearing it.
 * Two animated values keep what is painted apart from that state: shown_ eases toward
 * shownFraction, and expand_ toward 1 while the bar is expanded. Each step of either one repaints.
 * An accessibility factory, installed once on first construction, presents every bar as a slider
 * whose steps also go through onSeek.
 */
#include "Kelo/music/MusicProgressBar.hpp"
#include "core/music/SeekMath.hpp"

#include "core/music/MusicProgressPresentation.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"

#include <algorithm>
#include <cmath>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace Progress = MusicProgressPresentation;

namespace {

// The bar's accessible element: a slider whose value reads in per cent and
// whose increase and decrease actions seek 5 % either way.
class ProgressBarAccessible final : public QAccessibleWidget {
public:
    explicit ProgressBarAccessible(MusicProgressBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return QString::fromUtf8(Progress::accessibilityLabel);
            case QAccessible::Value:
                // The value is read from shownFraction, the same figure stepForward and
                // stepBackward start from.
                return QString::fromStdString(Progress::accessibilityValue(bar()->shownFraction()));
            default:
                return QAccessibleWidget::text(t);
        }
    }
    // The bar's drawing is one element: nothing inside it is read out.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    // The two names are tested separately; any other name does nothing.
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::increaseAction()) bar()->stepForward();
        if (name == QAccessibleActionInterface::decreaseAction()) bar()->stepBackward();
    }

private:
    MusicProgressBar* bar() const { return static_cast<MusicProgressBar*>(widget()); }
};

// Qt asks each installed factory by class name. This one answers only for MusicProgressBar widgets
// and returns null otherwise, so other factories still get their turn.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(MusicProgressBar::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new ProgressBarAccessible(static_cast<MusicProgressBar*>(object));
    }
    return nullptr;
}

void installAccessibleFactory() {
    // A function-local static's initializer runs exactly once, so constructing many bars installs
    // the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
}

// NaN and infinities map to 0, and finite values clamp: 1.4 gives 1, -0.2 gives 0.
double barUnit(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    // A radius of half the shorter side gives fully round ends; a zero-width rect gives radius 0.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

MusicProgressBar::MusicProgressBar(QWidget* parent) : QWidget(parent) {
    installAccessibleFactory();
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(Progress::areaHeight));
    // The animated values only notify; the widget repaints on each change.
    expand_.onChange = [this] { update(); };
    shown_.onChange = [this] { update(); };
}

QSize MusicProgressBar::sizeHint() const {
    return {160, static_cast<int>(Progress::areaHeight)};
}

QSize MusicProgressBar::minimumSizeHint() const {
    // Two knobs wide, so the knob always has room to travel.
    return {static_cast<int>(Progress::knobSide) * 2, static_cast<int>(Progress::areaHeight)};
}

bool MusicProgressBar::reduceMotion() const {
    return KeloEnvironment::reduceMotion(this);
}

double MusicProgressBar::shownFraction() const {
    return Progress::shownFraction(fraction_, scrub_);
}

bool MusicProgressBar::isExpanded() const {
    return Progress::isExpanded(interactive_, hovering_, isScrubbing());
}

void MusicProgressBar::setFraction(double fraction) {
    fraction_ = barUnit(fraction);
    // During a scrub the live value is stored, but the drawn one is left to the scrub.
    if (isScrubbing()) return;
    // The live position moves with the clock at once; only a scrub's changes glide.
    if (shown_.isRunning()) {
        shown_.animateTo(fraction_, MotionCurve::easeOut(MusicControlsStyle::scrubSeconds));
    } else {
        shown_.setImmediately(fraction_);
    }
    update();
}

void MusicProgressBar::setInteractive(bool interactive) {
    if (interactive == interactive_) return;
    interactive_ = interactive;
    // Turning interaction off drops a scrub in progress without calling onSeek.
    if (!interactive_) setScrub(std::nullopt);
    updateExpanded();
}

void MusicProgressBar::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

void MusicProgressBar::setScrub(std::optional<double> scrub) {
    // Repeated moves to the same point, or clearing an empty scrub, return here: no animation,
    // repaint or onScrubChanged.
    if (scrub == scrub_) return;
    scrub_ = scrub;
    shown_.animateTo(shownFraction(),
                     reduceMotion() ? MotionCurve::none() : MotionCurve::easeOut(MusicControlsStyle::scrubSeconds));
    updateExpanded();
    update();
    // Called last, so a listener reading scrubFraction or isExpanded sees the new state.
    if (onScrubChanged) onScrubChanged();
}

void MusicProgressBar::updateExpanded() {
    expand_.animateTo(isExpanded() ? 1 : 0,
                      reduceMotion() ? MotionCurve::none() : MotionCurve::easeOut(MusicControlsStyle::expandSeconds));
}

void MusicProgressBar::stepForward() {
    if (onSeek) onSeek(Progress::incremented(shownFraction()));
}

void MusicProgressBar::stepBackward() {
    if (onSeek) onSeek(Progress::decremented(shownFraction()));
}

void MusicProgressBar::mousePressEvent(QMouseEvent* event) {
    if (!interactive_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press starts a scrub at the pointer's x over the width; nothing seeks until release.
    setScrub(SeekMath::fraction(event->position().x(), width()));
}

void MusicProgressBar::mouseMoveEvent(QMouseEvent* event) {
    // Moves count only while a scrub is on and the left button is held; otherwise the event passes
    // to the parent.
    if (!interactive_ || !isScrubbing() || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    setScrub(SeekMath::fraction(event->position().x(), width()));
}

void MusicProgressBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!interactive_ || !isScrubbing() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const double chosen = SeekMath::fraction(event->position().x(), width());
    // scrub_ is set directly, with no animation or onScrubChanged, so that during onSeek the bar
    // already reports the release point.
    scrub_ = chosen;
    if (onSeek) onSeek(chosen);
    // Clearing afterwards starts the fill's glide and fires onScrubChanged once, ending the
    // gesture.
    setScrub(std::nullopt);
}

void MusicProgressBar::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    updateExpanded();
    QWidget::enterEvent(event);
}

void MusicProgressBar::leaveEvent(QEvent* event) {
    hovering_ = false;
    updateExpanded();
    QWidget::leaveEvent(event);
}

void MusicProgressBar::hideEvent(QHideEvent* event) {
    // A drag cut short by the bar going away seeks nowhere.
    hovering_ = false;
    // Clearing the scrub here calls no onSeek.
    setScrub(std::nullopt);
    updateExpanded();
    QWidget::hideEvent(event);
}

void MusicProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    // Clamped to 0…1 before it is used as a blend weight.
    const double expand = barUnit(expand_.value());
    // A linear blend: at expand 0.5 the track is halfway between resting and expanded thickness.
    const double thickness = Progress::restingThickness + (Progress::expandedThickness - Progress::restingThickness) * expand;
    const double midY = height() / 2.0;
    const QRectF track(0, midY - thickness / 2, w, thickness);
    painter.fillPath(capsule(track), QColor::fromRgbF(1, 1, 1, static_cast<float>(MusicControlsStyle::trackOpacity)));

    const double shown = barUnit(shown_.value());
    // A zero fill draws nothing rather than a zero-width capsule.
    if (shown > 0) {
        QColor fill = tint_;
        fill.setAlphaF(static_cast<float>(tint_.alphaF() * MusicControlsStyle::fillOpacity));
        painter.fillPath(capsule(QRectF(0, track.top(), shown * w, thickness)), fill);
    }

    // The knob exists only while the bar is expanding. It fades with expand through opacity, and
    // its scale grows from restingKnobScale to 1.
    if (expand > 0) {
        const double knobScale =
            MusicControlsStyle::restingKnobScale + (1 - MusicControlsStyle::restingKnobScale) * expand;
        const double side = Progress::knobSide * knobScale;
        // knobX gives the knob's left edge, so half a side is added to get its centre.
        const QPointF centre(Progress::knobX(shown, w) + Progress::knobSide / 2, midY);
        painter.setOpacity(expand);
        // The knob's soft shadow, one point down.
        const QPointF shadowCentre = centre + QPointF(0, MusicControlsStyle::knobShadowOffsetY * knobScale);
        const double shadowRadius = side / 2 + MusicControlsStyle::knobShadowRadius;
        QRadialGradient shadow(shadowCentre, shadowRadius);
        shadow.setColorAt(0, QColor::fromRgbF(0, 0, 0, static_cast<float>(MusicControlsStyle::knobShadowOpacity)));
        // The middle stop sits at the knob's edge: full shadow opacity at the centre, 60 % of it
        // at the edge, and transparent at shadowRadius.
        shadow.setColorAt((side / 2) / shadowRadius,
                          QColor::fromRgbF(0, 0, 0, static_cast<float>(MusicControlsStyle::knobShadowOpacity * 0.6)));
        shadow.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(shadowCentre, shadowRadius, shadowRadius);
        // The pen is still NoPen, so the knob has no outline.
        painter.setBrush(tint_);
        painter.drawEllipse(centre, side / 2, side / 2);
    }
}

}  // namespace kelo
