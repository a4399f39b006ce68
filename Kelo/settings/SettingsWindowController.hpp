#pragma once

#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;

namespace kelo {

// The settings window: built on first show() from `makeContent`, then reused.
// Closing it hides it; it is never destroyed while the application runs. It
// and its sheets are drawn on the dark settings surface, so the kit's text
// colours read on them.
class SettingsWindowController {
public:
    explicit SettingsWindowController(std::function<QWidget*()> makeContent) : makeContent_(std::move(makeContent)) {}

    void show();
    // A sheet over the settings window: `content` scrolls on the settings surface. Deleted on close.
    static QDialog* makeSheet(QWidget* parent, const QString& title, QWidget* content);
    QWidget* window() const { return window_; }

private:
    std::function<QWidget*()> makeContent_;
    QPointer<QWidget> window_;
};

}  // namespace kelo
