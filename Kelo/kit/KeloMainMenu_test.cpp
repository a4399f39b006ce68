#include "Kelo/kit/KeloMainMenu.hpp"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace kelo {
namespace {

QAction* find(QWidget& w, const QString& title) {
    for (QAction* a : w.actions()) {
        if (a->text() == title) return a;
    }
    return nullptr;
}

TEST(KeloMainMenuTest, EditEntriesBecomeWindowActionsOnTheFocusedField) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit("olá mundo", &window);
    layout->addWidget(field);
    KeloMainMenu::install(&window);
    KeloMainMenu::install(&window);  // once per window

    QStringList titles;
    for (QAction* a : window.actions()) titles << a->text();
    EXPECT_EQ(titles.first(), "Encerrar Kelo");
    EXPECT_TRUE(find(window, "Encerrar Kelo")->shortcut().isEmpty());
    EXPECT_EQ(titles.size(), 8);  // quit + the seven edit entries

    window.show();
    field->setFocus();
    QApplication::setActiveWindow(&window);
    QAction* selectAll = nullptr;
    for (QAction* a : window.actions()) {
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_A)) selectAll = a;
    }
    ASSERT_NE(selectAll, nullptr);
    if (QApplication::focusWidget() != field) GTEST_SKIP() << "no focus on this platform";
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "olá mundo");
}

}  // namespace
}  // namespace kelo
