#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

namespace kelo {

// The settings window: built on first show() from `makeContent`, then reused.
// Closing it hides it; it is never destroyed while the application runs.
class SettingsWindowController {
public:
    explicit SettingsWindowController(std::function<QWidget*()> makeContent) : makeContent_(std::move(makeContent)) {}

    void show();
    QWidget* window() const { return window_; }

private:
    std::function<QWidget*()> makeContent_;
    QPointer<QWidget> window_;
};

}  // namespace kelo
