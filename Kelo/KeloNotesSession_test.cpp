// The Notes tab end to end, in this process, on the test's X server: the hot
// key opens the panel, Ctrl+4 picks the tab, the new-note button gives the
// editor the keyboard, and choosing another note names the file after its title.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/notes/NotesListView.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>

namespace kelo {
namespace {

using testing::xdotool;

namespace fs = std::filesystem;

// A real click at the middle of a widget, as the pointer would make it.
void clickOn(const QWidget* widget, QPoint at = {}) {
    const QPoint global = widget->mapToGlobal(at.isNull() ? widget->rect().center() : at);
    xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
    xdotool({"click", "1"});
}

NotesTabView* shownNotesTab() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* tab = qobject_cast<NotesTabView*>(widget); tab && tab->isVisible()) return tab;
    }
    return nullptr;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KeloNotesSessionTest, NewNoteTypedThenLeftIsNamedAfterItsTitle) {
    KELO_REQUIRE_X11();
    // The user's files and session bus stay out of reach: private folders, no bus.
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);  // the welcome was seen already
        returningUser.set("kelo.shell.onboardingDone", true);
    }
    const fs::path notes = folders.data / "Notes";
    fs::create_directories(notes);
    std::ofstream(notes / "Antiga.md") << "Antiga\numa nota de antes";

    KeloApplication app({folders, nullptr, nullptr});
    app.launchSoon();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app.delegate().coordinator() != nullptr; }, 5000));

    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
    testing::processEventsFor(300);  // the panel takes the keyboard
    xdotool({"key", "ctrl+4"});
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return app.delegate().ui().selectedTab() == ModuleID("notas"); }, 3000));
    NotesTabView* tab = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (tab = shownNotesTab()) != nullptr; }, 3000));
    testing::processEventsFor(300);  // the panel finishes opening
    ASSERT_EQ(tab->list()->rows().size(), 1u);

    clickOn(tab->newNoteButton());
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->editor()->hasFocus(); }, 3000))
        << "the new note's editor has the keyboard";
    EXPECT_TRUE(tab->window()->isActiveWindow());
    EXPECT_EQ(app.notesModel().selectedFile(), "Nova nota.md");

    xdotool({"type", "--delay", "30", "# Compras"});
    xdotool({"key", "Return"});
    xdotool({"type", "--delay", "30", "leite"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return app.notesModel().editorText() == "# Compras\nleite"; }, 5000))
        << app.notesModel().editorText();

    // Another note is chosen: the new one is written and named after its title.
    const NotesListView* list = tab->list();
    int other = -1;
    for (std::size_t i = 0; i < list->rows().size(); ++i) {
        if (list->rows()[i].fileName == "Antiga.md") other = static_cast<int>(i);
    }
    ASSERT_GE(other, 0);
    clickOn(list, list->visibleRowRect(other).center());
    ASSERT_TRUE(testing::processEventsUntil([&] { return app.notesModel().selectedFile() == "Antiga.md"; }, 3000));
    EXPECT_EQ(contents(notes / "Compras.md"), "# Compras\nleite");
    EXPECT_FALSE(fs::exists(notes / "Nova nota.md"));

    xdotool({"key", "Escape"});
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().coordinator()->phase() == PanelPhase::collapsed; }, 3000));
}

}  // namespace
}  // namespace kelo
