#pragma once

#include <memory>
#include <QString>

namespace kelo::testing {

// Answers the next Qt file dialog as a user would, from inside the dialog's own
// loop: once a QFileDialog titled `title` (any, when empty) is up, types `path`
// over its file name, waits until the field holds it, and presses Return until
// the dialog goes (a first Return may only take the completer's proposal).
// Failing that is a test failure and closes the dialog, so the test ends
// instead of waiting on a dialog nobody answers. The flag turns true once the
// dialog has gone after the typing.
std::shared_ptr<const bool> answerFileDialogSoon(const QString& path, const QString& title = {});

}  // namespace kelo::testing
