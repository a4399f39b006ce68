#pragma once

#include <QEvent>

class QWidget;

namespace kelo {

// A view's ask for the keyboard. The panels do not take the keyboard when
// they open under the pointer; a view that wants typing (a new note's editor)
// focuses its widget and asks the window, which takes the keyboard as it does
// when a text field in it is clicked. A window that does not know the request
// is simply activated. Main thread only.
namespace KeloKeyboardRequest {

// The event a window receives; it accepts it when it took the keyboard.
QEvent::Type eventType();
// Focuses `widget` and asks its window for the keyboard.
void request(QWidget* widget);

}  // namespace KeloKeyboardRequest

}  // namespace kelo
