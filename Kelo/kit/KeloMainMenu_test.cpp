/*
 * Checks two things. First, the edit menu becomes window actions only once per window, and Select
 * All acts on the focused field. Second, the Ctrl+Q filter quits from any widget, lets plain keys
 * through, and is replaced by a later install.
 */
#include "Kelo/kit/KeloMainMenu.hpp"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace kelo {
namespace {

// Returns the first action whose text equals the title, or null when none does.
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
    KeloMainMenu::installEditMenu(&window);
    KeloMainMenu::installEditMenu(&window);  // once per window
    EXPECT_EQ(window.actions().size(), 7);  // the seven edit entries
    EXPECT_NE(find(window, "Selecionar tudo"), nullptr);

    window.show();
    field->setFocus();
    QApplication::setActiveWindow(&window);
    QAction* selectAll = nullptr;
    for (QAction* a : window.actions()) {
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_A)) selectAll = a;
    }
    ASSERT_NE(selectAll, nullptr);
    // Focus may not be granted without a window system, so the trigger check is skipped rather
    // than failed.
    if (QApplication::focusWidget() != field) GTEST_SKIP() << "no focus on this platform";
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "olá mundo");
}

TEST(KeloMainMenuTest, CtrlQQuitsFromAnyWindowWhateverHasTheFocus) {
    int quits = 0;
    KeloMainMenu::install([&] { ++quits; });
    QWidget window;
    auto* field = new QLineEdit(&window);
    QKeyEvent ctrlQ(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, "q");
    QApplication::sendEvent(field, &ctrlQ);
    EXPECT_EQ(quits, 1);
    // The filter consumes Ctrl+Q, so the line edit never types the q.
    EXPECT_TRUE(field->text().isEmpty());

    QKeyEvent plainQ(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(field, &plainQ);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(field->text(), "q");

    int later = 0;
    KeloMainMenu::install([&] { ++later; });  // replaces the first
    QApplication::sendEvent(&window, &ctrlQ);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(later, 1);
    // Leaves an empty quit in the filter still installed on the application, so it no longer calls
    // into this test's counters.
    KeloMainMenu::install(nullptr);
}

}  // namespace
}  // namespace kelo
