// The "Clipboard e Notas" page in the whole program on a test X server with
// openbox, driven like a user: a chord recorded for "Abrir o Clipboard" that
// then opens the panel on the Clipboard tab; another notes folder chosen
// through the real folder dialog (path typed, Return), then the Notes tab
// listing its files.
#include "core/app/HotKeyCatalog.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/clipboard/ClipboardSettingsView.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/ShortcutRecorder.hpp"
#include "Kelo/notes/NotesListView.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesSettingsCards.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/TabBarView.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/VisibleWidgets.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace kelo {
namespace {

using testing::processEventsUntil;
using testing::xdotool;

// Each test runs a full application in its own private session with the welcome marked as seen;
// TearDown collapses the panel if it is open and then destroys the application.
class KeloClipboardSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        session_.enter();
        folders_ = AppPaths::userFolders();
        {
            JSONFileDefaults returningUser(folders_.defaultsFile(), nullptr);
            returningUser.set("kelo.shell.onboardingDone", true);
        }
        app_ = std::make_unique<KeloApplication>(KeloApplicationInputs{folders_, nullptr, nullptr});
        app_->launchSoon();
        ASSERT_TRUE(processEventsUntil([&] { return app_->delegate().coordinator() != nullptr; }, 5000));
    }
    void TearDown() override {
        auto& delegate = app_->delegate();
        if (delegate.coordinator() && delegate.coordinator()->phase() == PanelPhase::expanded) {
            delegate.coordinator()->toggleFromShortcut();
        }
        testing::processEventsFor(100);
        app_.reset();
    }

    // Returns the settings view only while its window exists and is visible, otherwise null, so
    // tests can poll on it.
    SettingsView* settings() {
        auto* controller = app_->delegate().settingsController();
        QWidget* window = controller ? controller->window() : nullptr;
        return window && window->isVisible() ? window->findChild<SettingsView*>() : nullptr;
    }

    // The settings window, then "Clipboard e Notas" in its sidebar.
    bool openClipboardPage() {
        app_->delegate().openSettings();
        if (!processEventsUntil([&] { return settings() != nullptr; }, 5000)) return false;
        testing::processEventsFor(300);
        QListWidget* sidebar = settings()->tabList();
        // The fourth sidebar row's centre, mapped to screen coordinates so the real pointer can
        // click it.
        const QPoint row = sidebar->viewport()->mapToGlobal(sidebar->visualItemRect(sidebar->item(3)).center());
        xdotool({"mousemove", QString::number(row.x()), QString::number(row.y()), "click", "1"});
        // Reports whether the page switched to the clipboard tab within 3 s.
        return processEventsUntil([&] { return settings()->pageTab() == SettingsTab::clipboard; }, 3000);
    }

    testing::PrivateSession session_;
    AppFolders folders_;
    std::unique_ptr<KeloApplication> app_;
};

TEST_F(KeloClipboardSettingsTest, AChordRecordedForOpeningTheClipboardOpensThePanelOnItsTab) {
    auto& delegate = app_->delegate();
    ASSERT_TRUE(openClipboardPage());
    auto* view = settings()->page()->findChild<ClipboardSettingsView*>();
    ASSERT_NE(view, nullptr);
    ShortcutRecorder* recorder = view->openClipboardRecorder();
    ASSERT_NE(recorder, nullptr);
    // Scrolls the page so the recorder is on screen and the click below lands on it.
    if (auto* scroll = qobject_cast<QScrollArea*>(settings()->page())) scroll->ensureWidgetVisible(recorder);
    testing::processEventsFor(300);

    testing::clickCentre(recorder->field());
    // Clicking the field puts the recorder into listening mode; it stops listening once a chord is
    // taken.
    ASSERT_TRUE(processEventsUntil([&] { return recorder->isListening(); }, 3000));
    xdotool({"key", "ctrl+alt+shift+b"});
    ASSERT_TRUE(processEventsUntil([&] { return !recorder->isListening(); }, 3000));
    // The chord is read back from the stored defaults, not from the widget.
    const auto stored = HotKeyCatalog::current(app_->defaults(), HotKeyCatalog::openClipboard);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key, "b");
    // An empty warning means the recorder raised no warning about the chord.
    EXPECT_TRUE(recorder->warningText().isEmpty());
    // The settings window is closed so the chord is pressed with no program window in front.
    delegate.settingsController()->window()->close();
    testing::processEventsFor(300);

    // Elsewhere on the screen, the new chord opens the panel on the Clipboard tab.
    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+shift+b"});
    ASSERT_TRUE(processEventsUntil([&] { return delegate.coordinator()->phase() == PanelPhase::expanded; }, 3000));
    ASSERT_TRUE(processEventsUntil([&] { return delegate.ui().selectedTab() == ModuleID("clipboard"); }, 3000));
}

TEST_F(KeloClipboardSettingsTest, AnotherNotesFolderChosenInTheDialogIsWhatTheNotesTabLists) {
    // The home folder resolves inside the private session, so the test folder never touches the
    // user's files.
    const std::filesystem::path other = std::filesystem::path(QDir::homePath().toStdString()) / "Outras notas";
    std::filesystem::create_directories(other);
    std::ofstream(other / "Receitas.md") << "Receitas\nbolo";
    std::ofstream(other / "Viagem.md") << "Viagem\nmala";

    auto& delegate = app_->delegate();
    ASSERT_TRUE(openClipboardPage());
    auto* cards = settings()->page()->findChild<NotesSettingsCards*>();
    ASSERT_NE(cards, nullptr);
    if (auto* scroll = qobject_cast<QScrollArea*>(settings()->page()))
        scroll->ensureWidgetVisible(cards->chooseButton());
    testing::processEventsFor(400);

    // The dialog runs its own loop: it is answered from inside it.
    const auto answered = testing::answerFileDialogSoon(QString::fromStdString(other.string()));
    testing::clickCentre(cards->chooseButton());
    ASSERT_TRUE(processEventsUntil([&] { return *answered; }, 20000));
    NotesModel& notes = app_->notesModel();
    // The notes model must switch to the chosen folder and mark it as custom.
    ASSERT_TRUE(processEventsUntil([&] { return notes.folder().path == other.string(); }, 5000));
    EXPECT_TRUE(notes.folder().isCustom);
    // The chosen folder is shown relative to home with a tilde.
    EXPECT_EQ(cards->folderValue()->text(), "~/Outras notas");
    // The button that restores the default folder appears once a custom folder is in use.
    EXPECT_TRUE(cards->defaultFolderButton()->isVisible());
    delegate.settingsController()->window()->close();
    testing::processEventsFor(200);

    // The panel, on the Notes tab.
    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(processEventsUntil([&] { return delegate.coordinator()->phase() == PanelPhase::expanded; }, 3000));
    delegate.ui().setSelectedTab(ModuleID("notas"));
    ASSERT_TRUE(processEventsUntil([&] { return testing::firstVisible<NotesTabView>() != nullptr; }, 3000));
    std::vector<std::string> listed;
    // The rows are read again on every poll until exactly the two files written above are listed.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            listed.clear();
            for (const auto& r : testing::firstVisible<NotesTabView>()->list()->rows()) listed.push_back(r.fileName);
            return listed.size() == 2;
        },
        3000));
    // Sorted first, so the check does not depend on the order the list shows.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Receitas.md", "Viagem.md"}));
}

}  // namespace
}  // namespace kelo
