// The settings window of the whole program: every way into it lands on its
// tab or sheet, in this process on a test X server; then the real `kelo`
// driven like a user: the hot key, the panel's gear, a search and Return.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/kit/KeloSearchField.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/music/MusicModule.hpp"
#include "Kelo/music/SafariSettingsSection.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/settings/DebugSettingsView.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace kelo {
namespace {

using testing::runServing;
using testing::windowGeometry;
using testing::windowsNamed;

void saveArtifact(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/" + name + ".png"));
}

class KeloSettingsRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        session_.enter();
        folders_ = AppPaths::userFolders();
    }
    void launch(bool returningUser) {
        if (returningUser) {
            JSONFileDefaults defaults(folders_.defaultsFile(), nullptr);
            defaults.set("kelo.shell.onboardingDone", true);
        }
        app_ = std::make_unique<KeloApplication>(KeloApplicationInputs{folders_, nullptr, nullptr});
        app_->launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return delegate().coordinator() != nullptr; }, 5000));
    }
    void TearDown() override {
        app_.reset();
        testing::processEventsFor(100);
    }

    AppDelegate& delegate() { return app_->delegate(); }
    SettingsNavigation& navigation() { return delegate().settingsNavigation(); }
    QWidget* window() { return delegate().settingsController() ? delegate().settingsController()->window() : nullptr; }
    SettingsView* view() { return window() ? window()->findChild<SettingsView*>() : nullptr; }
    // Waits for the window to be on screen; answers whether it is.
    bool shown() {
        // Qt shows the window before the window manager maps it: wait for both.
        return testing::processEventsUntil([&] { return window() && window()->isVisible(); }, 5000) &&
               testing::processEventsUntil([&] { return !windowsNamed("Ajustes do Kelo").isEmpty(); }, 5000);
    }
    int visibleSheets() {
        int sheets = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) sheets += qobject_cast<QDialog*>(top) && top->isVisible();
        return sheets;
    }
    void closeWindow() {
        window()->close();
        testing::processEventsFor(100);
    }

    testing::PrivateSession session_;
    AppFolders folders_;
    std::unique_ptr<KeloApplication> app_;
};

TEST_F(KeloSettingsRoutesTest, EveryRouteLandsOnItsTabOrSheet) {
    launch(true);
    // Status menu "Ajustes…": the last tab (the first time: General).
    QAction* menuItem = nullptr;
    for (QAction* action : delegate().statusMenu()->actions()) {
        if (action->text() == "Ajustes…") menuItem = action;
    }
    ASSERT_NE(menuItem, nullptr);
    menuItem->trigger();
    ASSERT_TRUE(shown());
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->pageTab(), SettingsTab::general);
    EXPECT_EQ(visibleSheets(), 0);
    // The General page, with the running version in its footer.
    EXPECT_NE(view()->page()->findChild<QLabel*>("versionLabel"), nullptr);
    saveArtifact(window()->grab().toImage(), "app-window");

    // Home's add tile: Atalhos.
    closeWindow();
    std::dynamic_pointer_cast<HomeModule>(delegate().homeModule())->onAddShortcut();
    ASSERT_TRUE(shown());
    EXPECT_EQ(view()->pageTab(), SettingsTab::shortcuts);
    EXPECT_EQ(view()->tabList()->currentItem()->text(), "Atalhos");

    // The gear, Notes and Clipboard: the last tab again, whatever it was.
    const std::vector<std::pair<const char*, std::function<void()>>> lastTabRoutes = {
        {"gear", [&] { delegate().coordinator()->onOpenSettings(); }},
        {"notes", [&] { std::dynamic_pointer_cast<NotesModule>(delegate().notesModule())->onOpenSettings(); }},
        {"clipboard",
         [&] { std::dynamic_pointer_cast<ClipboardModule>(delegate().clipboardModule())->onOpenSettings(); }},
    };
    for (const auto& [name, route] : lastTabRoutes) {
        closeWindow();
        route();
        ASSERT_TRUE(shown()) << name;
        EXPECT_EQ(view()->pageTab(), SettingsTab::shortcuts) << name;
        EXPECT_EQ(visibleSheets(), 0) << name;
    }

    // Music's request: General with the Debug sheet, the one-shot request spent.
    closeWindow();
    std::dynamic_pointer_cast<MusicModule>(delegate().musicModule())->onOpenMusicSettings();
    ASSERT_TRUE(shown());
    EXPECT_EQ(view()->pageTab(), SettingsTab::general);
    ASSERT_TRUE(testing::processEventsUntil([&] { return view()->debugSheet() && view()->debugSheet()->isVisible(); }));
    EXPECT_FALSE(navigation().openSafariOptIn());
    EXPECT_TRUE(navigation().showDebug());

    // Every route at once, twice: one window, and one sheet of each kind.
    for (int i = 0; i < 2; ++i) {
        menuItem->trigger();
        delegate().coordinator()->onOpenSettings();
        std::dynamic_pointer_cast<HomeModule>(delegate().homeModule())->onAddShortcut();
        std::dynamic_pointer_cast<MusicModule>(delegate().musicModule())->onOpenMusicSettings();
        navigation().setShowPermissionGuide(true);
        delegate().openSettings();
    }
    testing::processEventsFor(300);
    EXPECT_EQ(windowsNamed("Ajustes do Kelo").size(), 1u);
    EXPECT_EQ(visibleSheets(), 2);
    EXPECT_EQ(windowsNamed("Debug").size(), 1u);
    EXPECT_EQ(windowsNamed(PermissionGuideView::sheetTitle).size(), 1u);

    // Esc closes the sheet that has the keyboard.
    const QString guide = windowsNamed(PermissionGuideView::sheetTitle).value(0);
    ASSERT_TRUE(testing::xdotool({"windowactivate", "--sync", guide}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return view()->permissionGuideSheet()->isActiveWindow(); }));
    ASSERT_TRUE(testing::xdotool({"key", "Escape"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !navigation().showPermissionGuide(); }, 5000));
    EXPECT_EQ(visibleSheets(), 1);
}

// The whole program: the Debug sheet opened by the Music tab's route, and its
// test pill really opening the panel on the first screen and closing it 5 s later.
TEST_F(KeloSettingsRoutesTest, TheDebugSheetsTestPillOpensAndClosesThePanel) {
    launch(true);
    std::dynamic_pointer_cast<MusicModule>(delegate().musicModule())->onOpenMusicSettings();
    ASSERT_TRUE(shown());
    ASSERT_TRUE(testing::processEventsUntil([&] { return view()->debugSheet() && view()->debugSheet()->isVisible(); }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !windowsNamed("Debug").isEmpty(); }, 5000));
    auto* debug = view()->debugSheet()->findChild<DebugSettingsView*>();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->safariSection()->isExpanded());
    ASSERT_FALSE(debug->pillTestScreen().empty()) << "Xvfb has one screen";

    auto* page = view()->debugSheet()->findChild<KeloSettingsPage*>();
    ASSERT_NE(page, nullptr);
    page->ensureWidgetVisible(debug->testPillButton(), 0, 60);
    testing::processEventsFor(200);
    QPushButton* button = debug->testPillButton();
    const QPoint at = button->mapToGlobal(button->rect().center());
    ASSERT_TRUE(testing::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !debug->pillMessage().empty(); }, 5000));
    EXPECT_EQ(debug->pillMessage(), "Teste aberto; fecha sozinho em 5 s.");
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
    testing::processEventsFor(600);
    // The half-second refresh brought the shell's text of now.
    EXPECT_EQ(debug->pillDiagnosticText(), delegate().coordinator()->pillDiagnosticsText());
    saveArtifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "debug-test-pill");
    EXPECT_TRUE(
        testing::processEventsUntil([&] { return delegate().coordinator()->phase() != PanelPhase::expanded; }, 8000))
        << "the test pill closes by itself";
}

TEST_F(KeloSettingsRoutesTest, TheWelcomesGuideButtonOpensGeneralWithTheGuideSheet) {
    launch(false);
    QMessageBox* welcome = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) welcome = box;
            }
            return welcome != nullptr;
        },
        5000));
    QAbstractButton* guideButton = nullptr;
    for (QAbstractButton* button : welcome->buttons()) {
        if (button->text() == "Abrir o guia de permissões") guideButton = button;
    }
    ASSERT_NE(guideButton, nullptr);
    guideButton->click();
    ASSERT_TRUE(shown());
    EXPECT_EQ(view()->pageTab(), SettingsTab::general);
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return view()->permissionGuideSheet() && view()->permissionGuideSheet()->isVisible(); }));
    EXPECT_EQ(view()->debugSheet(), nullptr);
    testing::processEventsFor(300);
    saveArtifact(view()->permissionGuideSheet()->grab().toImage(), "app-sheet-permission-guide");

    // The window is shown after its sheet, yet the sheet keeps the keyboard: Esc closes it.
    ASSERT_TRUE(testing::processEventsUntil([&] { return view()->permissionGuideSheet()->isActiveWindow(); }, 5000));
    ASSERT_TRUE(testing::xdotool({"key", "Escape"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !navigation().showPermissionGuide(); }, 5000));
    EXPECT_EQ(visibleSheets(), 0);
}

// The real program, as a new user would use it.
class KeloSettingsBlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("KELO_X11_MISSING")) GTEST_SKIP() << std::getenv("KELO_X11_MISSING");
        ASSERT_TRUE(session_.isValid());
        defaultsFile_ = testing::writeReturningUserDefaults(session_);
        ASSERT_FALSE(defaultsFile_.isEmpty());
        kelo_.setProcessEnvironment(testing::programEnvironment(session_));
        testing::xdotool({"mousemove", "960", "700"});
        kelo_.start(KELO_BINARY, {});
        ASSERT_TRUE(kelo_.waitForStarted(10000));
        ASSERT_TRUE(waitForLine("reancorado: tela", 30000)) << output_.toStdString();
    }
    void TearDown() override { testing::stopProgram(kelo_); }
    bool waitForLine(const QByteArray& line, int ms) { return testing::waitForOutput(kelo_, output_, line, ms); }
    // The root window's picture, cut to `area`.
    static QImage screen(const QRect& area) { return testing::screenArea(area); }
    static QRect panelGeometry() { return testing::widestKeloWindow(); }
    // The row of the sidebar that shows the selection: the brightest band in
    // a column near the sidebar's right edge, where no title reaches.
    static int selectedRowCentre(const QImage& window) {
        int bandStart = -1, bestStart = -1, bestLength = 0;
        for (int y = 50; y < 320; ++y) {
            const bool lit = QColor(window.pixel(186, y)).lightness() > 20;
            if (lit && bandStart < 0) bandStart = y;
            if ((!lit || y == 319) && bandStart >= 0) {
                if (y - bandStart > bestLength) {
                    bestLength = y - bandStart;
                    bestStart = bandStart;
                }
                bandStart = -1;
            }
        }
        return bestLength >= 15 ? bestStart + bestLength / 2 : -1;
    }

    // Opens the panel with the hot key and answers its frame, then closes it.
    QRect openedPanel() {
        testing::xdotool({"key", "ctrl+alt+super+space"});
        const int opened = ++panelOpenings_;
        EXPECT_TRUE(waitForLine("painel aberto (atalho)", 5000, opened)) << output_.toStdString();
        const QRect panel = testing::settledKeloPanel();
        testing::xdotool({"key", "ctrl+alt+super+space"});
        testing::processEventsFor(500);
        return panel;
    }
    bool waitForLine(const QByteArray& line, int ms, int occurrence) {
        return testing::waitForOutput(kelo_, output_, line, ms, occurrence);
    }
    // The settings window, opened from the panel's gear.
    QRect openSettings() {
        testing::xdotool({"key", "ctrl+alt+super+space"});
        EXPECT_TRUE(waitForLine("painel aberto (atalho)", 5000, ++panelOpenings_)) << output_.toStdString();
        const QRect panel = testing::settledKeloPanel();
        testing::xdotool(
            {"mousemove", QString::number(panel.right() - 41), QString::number(panel.top() + 52), "click", "1"});
        QStringList ids;
        EXPECT_TRUE(testing::processEventsUntil(
            [&] {
                ids = windowsNamed("Ajustes do Kelo");
                return !ids.isEmpty();
            },
            5000));
        testing::processEventsFor(500);
        return ids.isEmpty() ? QRect() : windowGeometry(ids.front());
    }
    // Types `words` in the settings search and opens the first result.
    void searchAndOpen(const QRect& frame, const QString& words) {
        testing::xdotool(
            {"mousemove", QString::number(frame.x() + 100), QString::number(frame.y() + 27), "click", "1"});
        testing::xdotool({"key", "ctrl+a"});
        testing::xdotool({"type", "--delay", "40", words});
        testing::processEventsFor(300);
        testing::xdotool({"key", "Return"});
        // The page scrolls to the option 0.3 s after it shows; a loaded
        // machine takes longer, so wait until the page (right of the sidebar,
        // below the search field's blinking caret) holds still.
        testing::processEventsFor(900);
        const QRect page(frame.x() + 220, frame.y() + 60, frame.width() - 240, frame.height() - 80);
        testing::settledScreenArea(page, 10000, 250);
    }

    testing::PrivateSession session_;
    QProcess kelo_;
    QByteArray output_;
    QString defaultsFile_;
    int panelOpenings_ = 0;
};

TEST_F(KeloSettingsBlackBoxTest, TheGearOpensTheWindowAndASearchLeadsToGeneral) {
    testing::xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output_.toStdString();
    const QRect panel = testing::settledKeloPanel();
    ASSERT_GT(panel.width(), 400) << "the panel is open";
    // The gear sits at the right end of the tab strip, below the notch band.
    const QPoint gear(panel.right() - 41, panel.top() + 52);
    saveArtifact(screen(panel), "blackbox-panel");
    testing::xdotool({"mousemove", QString::number(gear.x()), QString::number(gear.y()), "click", "1"});
    QStringList ids;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            ids = windowsNamed("Ajustes do Kelo");
            return !ids.isEmpty();
        },
        5000))
        << output_.toStdString();
    EXPECT_TRUE(waitForLine("painel fechado (abrindo Ajustes)", 3000)) << output_.toStdString();
    const QString id = ids.front();
    testing::processEventsFor(500);
    const QRect frame = windowGeometry(id);
    EXPECT_EQ(frame.size(), QSize(820, 560));
    // The sidebar, left of the search field's blinking caret, once painted.
    const QRect sidebar(frame.x(), frame.y() + 50, 200, frame.height() - 50);
    testing::settledScreenArea(sidebar);
    saveArtifact(screen(frame), "blackbox-window");

    // Pick "Atalhos" in the sidebar, then search and press Return.
    const int generalRow = selectedRowCentre(screen(frame));
    ASSERT_GT(generalRow, 0) << "the first tab is selected";
    testing::xdotool(
        {"mousemove", QString::number(frame.x() + 80), QString::number(frame.y() + generalRow + 4 * 29), "click", "1"});
    int shortcutsRow = 0;
    testing::processEventsUntil(
        [&] {
            shortcutsRow = selectedRowCentre(screen(frame));
            return shortcutsRow > generalRow + 80;
        },
        3000);
    EXPECT_GT(shortcutsRow, generalRow + 80) << "Atalhos is four rows down";
    // The search field, at the top of the sidebar.
    testing::xdotool({"mousemove", QString::number(frame.x() + 100), QString::number(frame.y() + 27), "click", "1"});
    testing::xdotool({"type", "--delay", "40", "tela cheia"});
    testing::processEventsFor(400);
    saveArtifact(screen(frame), "blackbox-search");
    testing::xdotool({"key", "Return"});
    // The sidebar follows the result; a loaded machine (or a sanitizer) takes its time.
    QImage after;
    testing::processEventsUntil(
        [&] {
            after = screen(frame);
            return std::abs(selectedRowCentre(after) - generalRow) <= 2;
        },
        5000);
    saveArtifact(after, "blackbox-general");
    EXPECT_NEAR(selectedRowCentre(after), generalRow, 2) << "back on General";
    EXPECT_EQ(kelo_.state(), QProcess::Running);
}

TEST_F(KeloSettingsBlackBoxTest, TheWidthSliderMovedWithTheKeysSizesThePanelAndTheFootersKeysOpenDebug) {
    const QRect before = openedPanel();
    ASSERT_GT(before.width(), 400);
    const QRect frame = openSettings();
    ASSERT_EQ(frame.size(), QSize(820, 560)) << output_.toStdString();

    // "largura" leads to the size row, scrolled to the middle of the page.
    searchAndOpen(frame, "largura");
    saveArtifact(screen(frame), "blackbox-general-width");
    // A click on the slider gives it the keyboard; Home, then five steps right.
    testing::xdotool({"mousemove", QString::number(frame.x() + 520), QString::number(frame.y() + 280), "click", "1"});
    testing::xdotool({"key", "Home"});
    for (int i = 0; i < 5; ++i) testing::xdotool({"key", "Right"});
    saveArtifact(screen(frame), "blackbox-general-width-moved");
    // Read straight from the file: opening it as defaults would tidy the
    // folder under the program's own write.
    const auto stored = [this]() -> std::optional<double> {
        QFile file(defaultsFile_);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value("values").toObject();
        const QJsonValue width = values.value("kelo.shell.panelWidth").toObject().value("double");
        if (!width.isDouble()) return std::nullopt;
        return width.toDouble();
    };
    // The document is rewritten a moment after the last change.
    EXPECT_TRUE(testing::processEventsUntil([&] { return stored() == 430.0; }, 15000));
    ASSERT_EQ(stored(), 430.0) << "the private defaults.json holds the new width";

    const QRect after = openedPanel();
    EXPECT_EQ(after.width() - before.width(), 430 - 520) << "the panel opens at the new width";

    // The footer: "permissoes" scrolls to it (the search folds accents, and
    // xdotool types an "õ" by remapping a key, which a loaded client can
    // miss). A plain click on the version gives it the keyboard, and
    // Alt+Return opens the Debug sheet.
    searchAndOpen(frame, "permissoes");
    const QImage page = screen(frame);
    saveArtifact(page, "blackbox-general-footer");
    const QPoint version(frame.x() + 760, frame.y() + 560 - 28);
    // Alt with a click, as openbox's default bindings take it for a move: noted, not required.
    testing::xdotool({"mousemove", QString::number(version.x()), QString::number(version.y()), "keydown", "alt",
                      "click", "1", "keyup", "alt"});
    testing::processEventsFor(500);
    const bool altClickReached = !windowsNamed("Debug").isEmpty();
    ::testing::Test::RecordProperty("altClickReachedKelo", altClickReached ? "yes" : "no");
    if (altClickReached) {
        testing::xdotool({"key", "Escape"});
        testing::processEventsUntil([] { return windowsNamed("Debug").isEmpty(); }, 15000);
    }
    ASSERT_TRUE(windowsNamed("Debug").isEmpty());
    testing::xdotool({"mousemove", QString::number(version.x()), QString::number(version.y()), "click", "1"});
    testing::processEventsFor(300);
    EXPECT_TRUE(windowsNamed("Debug").isEmpty()) << "a plain click does nothing";
    testing::xdotool({"key", "alt+Return"});
    EXPECT_TRUE(testing::processEventsUntil([] { return !windowsNamed("Debug").isEmpty(); }, 15000))
        << output_.toStdString();
    EXPECT_EQ(kelo_.state(), QProcess::Running);
}

}  // namespace
}  // namespace kelo
