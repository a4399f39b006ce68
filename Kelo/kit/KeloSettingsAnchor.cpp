/*
 * Passes the focused settings option down a widget tree as a string property, and lets marked rows
 * react to it. value() walks up through the parents to the nearest widget that holds the property.
 * set() writes the property on a root and calls KeloEnvironment::notifyTree. Each anchor is a
 * child QObject of its row, and it filters the row's events: on the environment change event type
 * it refreshes its highlight, and on paint it draws the accent fill behind the row.
 * keloScrollToCentre moves the vertical bar of the nearest enclosing QScrollArea, using one
 * animated value per area.
 */
#include "Kelo/kit/KeloSettingsAnchor.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace kelo {

namespace {

// Two property names: the focus lives on a page root, and the option name lives on each marked
// row.
constexpr const char* kFocusProperty = "keloSettingsFocus";
constexpr const char* kAnchorProperty = "keloSettingsAnchor";
constexpr const char* kNoFocus = "";

}  // namespace

namespace KeloSettingsFocus {

std::optional<KeloSettingsOptionID> value(const QWidget* widget) {
    // The nearest ancestor wins. The first widget up the chain whose property is valid ends the
    // search, even if it holds the no-focus text, so an inner set() overrides an outer one.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant set = w->property(kFocusProperty);
        if (set.isValid()) return keloSettingsOptionIDFromString(set.toString().toStdString());
    }
    return std::nullopt;
}

void set(QWidget* root, std::optional<KeloSettingsOptionID> option) {
    if (!root) return;
    // No option is stored as text instead of removing the property. The property stays valid, so
    // it still stops the upward search in value().
    const QString text = option ? QString::fromUtf8(toString(*option).data()) : QString(kNoFocus);
    const QVariant old = root->property(kFocusProperty);
    // Writing the same text again returns here, so repeated sets send no notification and start no
    // fade.
    if (old.isValid() && old.toString() == text) return;
    root->setProperty(kFocusProperty, text);
    KeloEnvironment::notifyTree(root);
}

}  // namespace KeloSettingsFocus

KeloSettingsAnchor::KeloSettingsAnchor(QWidget* widget, KeloSettingsOptionID option)
    : QObject(widget),
      widget_(widget),
      option_(option) {
    // Each step of the fade repaints the row; the fill itself is drawn in eventFilter.
    opacity_.onChange = [this] { widget_->update(); };
    // The anchor has the row as its QObject parent, so it is destroyed along with the row.
    widget_->installEventFilter(this);
    refresh(false);
}

KeloSettingsAnchor* KeloSettingsAnchor::of(const QWidget* widget) {
    // Direct children only, so a container never reports the anchor of a row nested inside it.
    return widget ? widget->findChild<KeloSettingsAnchor*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* KeloSettingsAnchor::find(QWidget* root, KeloSettingsOptionID option) {
    if (!root) return nullptr;
    const QString name = QString::fromUtf8(toString(option).data());
    // The root is checked first. After that, the first match in findChildren order is returned,
    // and any later duplicates are never reached.
    if (root->property(kAnchorProperty).toString() == name) return root;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->property(kAnchorProperty).toString() == name) return w;
    }
    return nullptr;
}

void KeloSettingsAnchor::refresh(bool animated) {
    const bool highlighted = KeloSettingsFocus::value(widget_) == option_;
    // This only returns early when both the flag and the animation target already agree. A refresh
    // whose target has drifted therefore still resets it.
    if (highlighted == highlighted_ && opacity_.target() == (highlighted ? highlightOpacity : 0)) return;
    highlighted_ = highlighted;
    const double target = highlighted ? highlightOpacity : 0;
    // A row that is not on screen yet appears in its state; only a change it shows fades.
    if (animated && widget_->isVisible() && !KeloEnvironment::reduceMotion(widget_)) {
        opacity_.animateTo(target, MotionCurve::easeOut(0.3));
    } else {
        // The jump is followed by an explicit repaint, so the new state shows without waiting for
        // a change callback.
        opacity_.setImmediately(target);
        widget_->update();
    }
}

bool KeloSettingsAnchor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    const QEvent::Type type = event->type();
    // Environment changes fade, while ParentChange and Show jump straight to the state.
    if (type == KeloEnvironment::changeEventType()) {
        refresh(true);
    } else if (type == QEvent::ParentChange || type == QEvent::Show) {
        // A row built before it joined its page takes the page's focus as it is.
        refresh(false);
    } else if (type == QEvent::Paint && opacity_.value() > 0) {
        // Behind the row: painted before the widget paints itself.
        QPainter painter(widget_);
        QColor fill = KeloColor::accent();
        // Opacity runs from 0 to highlightOpacity, so the accent is at most 22% opaque.
        fill.setAlphaF(static_cast<float>(opacity_.value()));
        KeloFilledBox::paintRoundedFill(painter, QRectF(widget_->rect()), 12, fill);
    }
    // Always false, so the row still gets every event, including its own paint after the fill.
    return false;
}

void keloSettingsAnchor(QWidget* widget, KeloSettingsOptionID option) {
    if (!widget) return;
    // The property is set before any anchor exists, so find() sees the row at once.
    widget->setProperty(kAnchorProperty, QString::fromUtf8(toString(option).data()));
    // A second call only updates the option and refreshes. Filters and fills never stack.
    if (KeloSettingsAnchor* existing = KeloSettingsAnchor::of(widget)) {
        existing->option_ = option;
        existing->refresh(false);
        return;
    }
    new KeloSettingsAnchor(widget, option);
}

bool keloScrollToCentre(QWidget* anchor, bool animated) {
    if (!anchor) return false;
    QScrollArea* area = nullptr;
    // The search starts at the parent, so an anchor that is itself a scroll area is not taken as
    // its own area.
    for (QWidget* w = anchor->parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
    // The anchor must lie inside the area's content widget, not just anywhere under the area.
    if (!area || !area->widget() || !area->widget()->isAncestorOf(anchor)) return false;
    QScrollBar* bar = area->verticalScrollBar();
    // Example: the anchor's centre is at y = 420 in content coordinates and the viewport is 300
    // high. The target is then 420 − 150 = 270, clamped into the bar's range.
    const int centre = anchor->mapTo(area->widget(), anchor->rect().center()).y();
    const int target = std::clamp(centre - area->viewport()->height() / 2, bar->minimum(), bar->maximum());
    // One running scroll per area: a new request takes over from where it is.
    auto* scroll = area->findChild<KeloAnimatedValue*>("keloScrollToCentre", Qt::FindDirectChildrenOnly);
    if (!animated) {
        // The shared animated value is set to the target along with the bar.
        if (scroll) scroll->setImmediately(target);
        bar->setValue(target);
        return true;
    }
    if (!scroll) {
        // Created once per area and parented to it. Each animated value is rounded onto the bar.
        scroll = new KeloAnimatedValue(bar->value(), area);
        scroll->setObjectName("keloScrollToCentre");
        scroll->onChange = [scroll, bar] { bar->setValue(qRound(scroll->value())); };
    } else {
        // Restarts from the bar's actual position, which the user may have moved since the last
        // scroll.
        scroll->setImmediately(bar->value());
    }
    scroll->animateTo(target, MotionCurve::easeInOut(0.25));
    return true;
}

}  // namespace kelo
