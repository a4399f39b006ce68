/*
 * Wraps a content widget in a button that takes over the content's shadow and draws its hover look
 * through one PictureEffect set on itself. The label decides everything else: setLabel uses acts
 * to choose whether mouse events reach the button and whether it has a tooltip, an accessible name
 * and a hover state. Hovering pushes an override cursor once and animates hover_ toward 1, and
 * each animation step calls applyLook to set the effect's brightness and scale. Leaving, hiding,
 * losing the label or destruction pops the cursor, and cursorPushed_ keeps each push paired with
 * exactly one restore.
 */
#include "Kelo/music/MusicCoverOpenButton.hpp"

#include "core/text/Whitespace.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/PictureEffect.hpp"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace kelo {

MusicCoverOpenButton::MusicCoverOpenButton(QWidget* content, QWidget* parent)
    : QAbstractButton(parent),
      content_(content),
      effect_(new PictureEffect(this)) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    // Zero margins make the content fill the button exactly, which keeps the button's size equal
    // to the content's sizeHint.
    layout->setContentsMargins(0, 0, 0, 0);
    if (content_) {
        // The button casts the content's shadow itself, so it grows and brightens with it.
        if (auto* inner = qobject_cast<PictureEffect*>(content_->graphicsEffect())) {
            effect_->setShadow(inner->hasShadow(), inner->cornerRadius());
            // The content stops drawing its own shadow, so the shadow is drawn once, by the
            // button's effect, and scales with it.
            inner->setShadow(false);
        }
        content_->setParent(this);
        // Mouse events on the content fall through to the button, so hover and clicks register
        // anywhere over the cover.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(content_);
    }
    setGraphicsEffect(effect_);
    // Each step of the hover animation reapplies brightness and scale.
    hover_.onChange = [this] { applyLook(); };
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The label is checked again when the click arrives; a missing or blank label, or an unset
        // action, makes the click do nothing.
        if (acts(label_) && action) action();
    });
    // Starts inactive: with no label the button is transparent to the mouse, has no tooltip and
    // does not hover.
    setLabel(std::nullopt);
}

MusicCoverOpenButton::~MusicCoverOpenButton() {
    // Restores the cursor if this button still holds an override, so destroying it mid-hover does
    // not leave the pointing hand behind.
    popCursor();
}

bool MusicCoverOpenButton::acts(const std::optional<std::string>& label) {
    return label && !text::isBlank(*label);
}

void MusicCoverOpenButton::setLabel(std::optional<std::string> label) {
    label_ = std::move(label);
    const bool active = acts(label_);
    // Without an actionable label, mouse events pass to the widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    setToolTip(active ? MusicControlsStyle::plainToolTip(*label_) : QString());
    setAccessibleName(active ? QString::fromStdString(*label_) : QString());
    // No enter event arrives for a mouse that is already over the button, so gaining a label there
    // starts the hover at once, while losing it ends the hover and pops the cursor.
    if (!active) {
        setHovering(false);
    } else if (underMouse()) {
        setHovering(true);
    }
}

QSize MusicCoverOpenButton::sizeHint() const {
    return content_ ? content_->sizeHint() : QSize();
}

void MusicCoverOpenButton::paintEvent(QPaintEvent*) {
    // The content draws itself; the button only adds its look through the effect.
}

void MusicCoverOpenButton::enterEvent(QEnterEvent* event) {
    setHovering(acts(label_));
    QAbstractButton::enterEvent(event);
}

void MusicCoverOpenButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void MusicCoverOpenButton::hideEvent(QHideEvent* event) {
    // A hidden button must not keep the cursor pushed or the cover brightened.
    setHovering(false);
    QAbstractButton::hideEvent(event);
}

bool MusicCoverOpenButton::event(QEvent* event) {
    // An environment change reapplies the look, so the scale follows the current reduceMotion
    // setting.
    if (event->type() == KeloEnvironment::changeEventType()) applyLook();
    return QAbstractButton::event(event);
}

void MusicCoverOpenButton::setHovering(bool hovering) {
    // The cursor is tracked apart from hovering_: repeated true calls push only once, and every
    // false call pops, even when hovering_ is already false.
    if (hovering && !cursorPushed_) {
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        cursorPushed_ = true;
    } else if (!hovering) {
        popCursor();
    }
    if (hovering == hovering_) return;
    hovering_ = hovering;
    const bool reduceMotion = KeloEnvironment::reduceMotion(this);
    // With reduced motion the curve is none, so the value goes straight to 0 or 1.
    hover_.animateTo(hovering ? 1 : 0,
                     reduceMotion ? MotionCurve::none() : MotionCurve::easeOut(MusicControlsStyle::hoverSeconds));
}

void MusicCoverOpenButton::popCursor() {
    // Never restores a cursor this button did not push, because that would pop an override owned
    // by someone else.
    if (!cursorPushed_) return;
    cursorPushed_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void MusicCoverOpenButton::applyLook() {
    const double hover = hover_.value();
    effect_->setBrightness(MusicControlsStyle::coverHoverBrightness(hover));
    // reduceMotion is passed on so that coverHoverScale can leave the size unchanged while the
    // brightness still changes.
    effect_->setScale(MusicControlsStyle::coverHoverScale(hover, KeloEnvironment::reduceMotion(this)));
}

}  // namespace kelo
