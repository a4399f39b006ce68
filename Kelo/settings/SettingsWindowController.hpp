#pragma once

#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;

namespace kelo {

// The settings window ("Ajustes do Kelo", 820 × 560, at least 720 × 480):
// built on the first show() from `makeContent`, then reused. Closing it hides
// it; it is never destroyed while the application runs, so it comes back
// where the user left it. It and its sheets are drawn on the dark settings
// surface, so the kit's text colours read on them: content that is itself a
// KeloSettingsWindowSurface draws it (with the user's style), other content
// is put on a default one.
class SettingsWindowController {
public:
    explicit SettingsWindowController(std::function<QWidget*()> makeContent) : makeContent_(std::move(makeContent)) {}
    // The window goes with its controller: its content refers to the owner's models.
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    void show();
    QWidget* window() const { return window_; }

    // A sheet over `parent`'s window (window-modal, 700 × 560, at least
    // 640 × 480): a header with `title` and "Fechar", a divider and `content`
    // (put in a scroll area unless it scrolls itself), on the settings
    // surface. "Fechar", Esc and the window's close button close it, and then
    // `onClose` runs. Deleted once closed; the caller shows it.
    static QDialog* makeSheet(QWidget* parent, const QString& title, QWidget* content,
                              std::function<void()> onClose = {});

private:
    std::function<QWidget*()> makeContent_;
    QPointer<QWidget> window_;
};

}  // namespace kelo
