#pragma once

#include "core/shell/KeloEditShortcut.hpp"

#include <functional>
#include <QKeySequence>

class QKeyEvent;
class QObject;
class QWidget;

namespace kelo {

// Adopted by a text field's delegate that copies something of its own (a
// result) when the user copies; the copier gets the selection's length and
// answers true when it has copied.
class KeloEmptySelectionCopyProvider {
public:
    virtual ~KeloEmptySelectionCopyProvider() = default;
    std::function<bool(int selectionLength)> resultCopier;
};

// Turns Qt key events into the routing's key input and sends edit actions to
// the focused text widget (QLineEdit, QTextEdit, QPlainTextEdit). Ctrl plays
// the primary shortcut modifier, Alt the option key and Super the control key.
// Main thread only.
namespace KeloEditPerformer {

KeloKeyInput input(const QKeyEvent& event);
// True when the action was carried out.
bool perform(KeloEditAction action, QWidget* responder);
// The menu item's shortcut: Ctrl plus the entry's key and modifiers.
QKeySequence keySequence(const KeloEditMenuEntry& entry);

// A text widget's delegate, consulted by Copy; the widget does not own it.
void setDelegate(QWidget* textWidget, QObject* delegate);
QObject* delegate(const QWidget* textWidget);

}  // namespace KeloEditPerformer

}  // namespace kelo
