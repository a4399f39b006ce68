#include "Kelo/testing/FileDialogAnswer.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kelo::testing {

namespace {

QFileDialog* openFileDialog(const QString& title) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    const bool matches = dialog && dialog->isVisible() && (title.isEmpty() || dialog->windowTitle() == title);
    return matches ? dialog : nullptr;
}

// Runs inside the dialog's own loop: types, then presses Return until it goes.
bool answer(QFileDialog* shown, const QString& path) {
    QPointer<QFileDialog> dialog = shown;
    const auto gone = [&] { return !dialog || !dialog->isVisible(); };
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString id = QString::number(dialog->winId());
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed && !gone(); ++attempt) {
        xdotool({"windowactivate", "--sync", id, "key", "--clearmodifiers", "ctrl+a", "type", "--delay", "5", path});
        typed = processEventsUntil([&] { return gone() || !field || field->text() == path; }, 3000);
    }
    for (int press = 0; press < 3 && typed && !gone(); ++press) {
        xdotool({"key", "Return"});
        processEventsUntil(gone, 2000);
    }
    if (gone()) return true;
    ADD_FAILURE() << "the file dialog titled \"" << dialog->windowTitle().toStdString() << "\" did not take "
                  << path.toStdString();
    dialog->close();
    return false;
}

}  // namespace

std::shared_ptr<const bool> answerFileDialogSoon(const QString& path, const QString& title) {
    auto answered = std::make_shared<bool>(false);
    // Polled, not waited for in a loop of our own: the dialog's loop starts
    // later and above whatever loop the first tick runs in, and the answer has
    // to run inside it.
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, title, answered, ticks] {
        QFileDialog* dialog = openFileDialog(title);
        if (!dialog && ++*ticks < 200) return;
        poll->stop();
        poll->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "no file dialog titled \"" << title.toStdString() << "\" within 10 s";
            return;
        }
        *answered = answer(dialog, path);
    });
    poll->start();
    return answered;
}

}  // namespace kelo::testing
