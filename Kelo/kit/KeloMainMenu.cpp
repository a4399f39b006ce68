#include "Kelo/kit/KeloMainMenu.hpp"

#include "core/shell/KeloEditShortcut.hpp"
#include "Kelo/kit/KeloEditPerformer.hpp"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace kelo {

void KeloMainMenu::install(QWidget* window) {
    if (!window || window->property("keloMainMenu").toBool()) return;
    window->setProperty("keloMainMenu", true);

    auto* quit = new QAction("Encerrar Kelo", window);
    QObject::connect(quit, &QAction::triggered, qApp, &QApplication::quit);
    window->addAction(quit);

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
