/*
 * Gives a visible widget the focus. If its window is not already active, it asks the window
 * through a custom event. A window that accepts the event has taken the keyboard itself; otherwise
 * the window is activated directly.
 */
#include "Kelo/kit/KeloKeyboardRequest.hpp"

#include <QCoreApplication>
#include <QWidget>

namespace kelo::KeloKeyboardRequest {

QEvent::Type eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void request(QWidget* widget) {
    if (widget == nullptr || !widget->isVisible()) return;
    widget->setFocus(Qt::OtherFocusReason);
    QWidget* window = widget->window();
    if (window->isActiveWindow()) return;
    QEvent event(eventType());
    // A new QEvent starts accepted. Ignoring it first means a window that does not handle this
    // type leaves it unaccepted, so activateWindow runs.
    event.ignore();
    QCoreApplication::sendEvent(window, &event);
    if (!event.isAccepted()) window->activateWindow();
}

}  // namespace kelo::KeloKeyboardRequest
