#include "Kelo/kit/KeloMainMenu.hpp"

#include "core/shell/KeloEditShortcut.hpp"
#include "Kelo/kit/KeloEditPerformer.hpp"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace kelo {

namespace {

// Sees every key press the application gets, so Ctrl+Q quits from any of its
// windows, whichever widget has the focus.
class QuitShortcutFilter final : public QObject {
public:
    explicit QuitShortcutFilter(std::function<void()> quit) : QObject(qApp), quit_(std::move(quit)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Q || key->modifiers() != Qt::ControlModifier) return false;
        if (quit_) quit_();
        return true;
    }

private:
    std::function<void()> quit_;
};

QPointer<QuitShortcutFilter> installedFilter;

}  // namespace

void KeloMainMenu::install(std::function<void()> quit) {
    if (installedFilter) delete installedFilter;
    installedFilter = new QuitShortcutFilter(std::move(quit));
    qApp->installEventFilter(installedFilter);
}

void KeloMainMenu::installEditMenu(QWidget* window) {
    if (!window || window->property("keloEditMenu").toBool()) return;
    window->setProperty("keloEditMenu", true);
    for (const auto& entry : KeloEditMenu::entries()) {
        auto* action = new QAction(QString::fromStdString(entry.title), window);
        action->setShortcut(KeloEditPerformer::keySequence(entry));
        action->setShortcutContext(Qt::WindowShortcut);
        const KeloEditAction edit = entry.action;
        // The focused field handles its own standard keys first; this reaches the rest.
        QObject::connect(action, &QAction::triggered, window,
                         [edit] { KeloEditPerformer::perform(edit, QApplication::focusWidget()); });
        window->addAction(action);
    }
}

}  // namespace kelo
