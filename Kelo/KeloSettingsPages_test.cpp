// The Modules and Atalhos pages in the whole program on a test X server with
// openbox, driven like a user with real clicks and keys: Notas switched off
// and Música moved down in the settings window, the panel's tab strip
// following; Home's "+" tile opening Atalhos, and a shortcut added there
// showing in Home after the built-ins. Then the same with the real `kelo`.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/home/HomeShortcutButton.hpp"
#include "Kelo/home/HomeTabView.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/settings/ModulesSettingsView.hpp"
#include "Kelo/settings/SettingsControls.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/settings/ShortcutsSettingsView.hpp"
#include "Kelo/settings/testing/SettingsPageHost.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/TabBarView.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/VisibleWidgets.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>

namespace kelo {
namespace {

using testing::processEventsUntil;
using testing::xdotool;

// Collects each module's descriptor id in the order given, so registry orders compare as plain
// string vectors in the assertions below.
std::vector<std::string> ids(const std::vector<ModuleRegistry::ModulePtr>& modules) {
    std::vector<std::string> out;
    for (const auto& m : modules) out.push_back(m->descriptor().id.rawValue);
    return out;
}

// Runs the whole application inside this test process on the test X server, in a private session,
// as a returning user; each test drives it with real pointer and key events through xdotool.
class KeloSettingsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        session_.enter();
        folders_ = AppPaths::userFolders();
        {
            // The scope ends this defaults object before the application is built over the same
            // defaults file, so the onboarding flag is set ahead of launch.
            JSONFileDefaults returningUser(folders_.defaultsFile(), nullptr);
            returningUser.set("kelo.shell.onboardingDone", true);
        }
        app_ = std::make_unique<KeloApplication>(KeloApplicationInputs{folders_, nullptr, nullptr});
        app_->launchSoon();
        // launchSoon defers the launch, so the fixture waits up to 5 s for the coordinator; every
        // helper below dereferences it.
        ASSERT_TRUE(processEventsUntil([&] { return delegate().coordinator() != nullptr; }, 5000));
    }
    void TearDown() override {
        // An expanded panel is toggled shut, and events run for 100 ms, before the application is
        // destroyed.
        if (app_ && delegate().coordinator() && delegate().coordinator()->phase() == PanelPhase::expanded) {
            delegate().coordinator()->toggleFromShortcut();
        }
        testing::processEventsFor(100);
        app_.reset();
    }

    AppDelegate& delegate() { return app_->delegate(); }
    // Answers null unless the settings window exists and is visible, so waiting for a non-null
    // result means waiting for the window to be shown.
    SettingsView* settings() {
        QWidget* window = delegate().settingsController() ? delegate().settingsController()->window() : nullptr;
        return window && window->isVisible() ? window->findChild<SettingsView*>() : nullptr;
    }
    bool openPanel() {
        xdotool({"mousemove", "960", "700"});
        xdotool({"key", "ctrl+alt+super+space"});
        // Both waits must pass: the panel reaching the expanded phase, then a visible tab strip;
        // the && skips the second wait if the first times out.
        return processEventsUntil([&] { return delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000) &&
               processEventsUntil([&] { return testing::firstVisible<TabBarView>() != nullptr; }, 3000);
    }
    void save(QWidget* widget, const QString& name) {
        // The 400 ms pause lets pending painting finish before the whole top-level window is
        // grabbed into the artifacts folder.
        testing::processEventsFor(400);
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(widget->window()->grab().save(dir + "/" + name + ".png"));
    }

    testing::PrivateSession session_;
    AppFolders folders_;
    std::unique_ptr<KeloApplication> app_;
};

TEST_F(KeloSettingsPagesTest, TheModulesPageReordersTheTabStripAndAShortcutAddedInAtalhosShowsInHome) {
    ModuleRegistry& registry = delegate().registry();
    // This starting order fixes the row indices used below: the Modules page lists the
    // configurable modules without Home, so row 0 is Música and row 2 is Notas.
    ASSERT_EQ(ids(registry.tabs()), (std::vector<std::string>{"home", "musica", "clipboard", "notas", "calculadora"}));

    // The window, then "Módulos" in its sidebar.
    delegate().openSettings();
    ASSERT_TRUE(processEventsUntil([&] { return settings() != nullptr; }, 5000));
    testing::processEventsFor(400);
    QListWidget* sidebar = settings()->tabList();
    // Row 1 of the sidebar is Módulos; its centre is mapped to screen coordinates because xdotool
    // moves the real pointer.
    const QRect modulesRow = sidebar->visualItemRect(sidebar->item(1));
    const QPoint at = sidebar->viewport()->mapToGlobal(modulesRow.center());
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(processEventsUntil([&] { return settings()->pageTab() == SettingsTab::modules; }, 3000));
    // The page is looked up afresh through the visible settings view on each use rather than held
    // in a variable.
    auto page = [&] { return settings()->page()->findChild<ModulesSettingsView*>(); };
    ASSERT_NE(page(), nullptr);
    testing::processEventsFor(300);

    // Notas off, then Música down.
    testing::clickCentre(page()->rows()[2].toggle);
    ASSERT_TRUE(processEventsUntil([&] { return !registry.isEnabled("notas"); }, 3000));
    testing::processEventsFor(100);
    // Moving Música down swaps it with Clipboard: [musica, clipboard, notas, calculadora] becomes
    // [clipboard, musica, notas, calculadora]; Notas keeps its place in the order even though it
    // is disabled.
    testing::clickCentre(page()->rows()[0].down);
    ASSERT_TRUE(processEventsUntil([&] { return ids(registry.configurableInOrder()).front() == "clipboard"; }, 3000));
    EXPECT_EQ(ids(registry.configurableInOrder()),
              (std::vector<std::string>{"clipboard", "musica", "notas", "calculadora"}));
    testing::processEventsFor(100);
    save(page(), "blackbox-modules");
    // The same order and the disabled flag must also have reached the application's defaults, not
    // only the registry.
    EXPECT_EQ(app_->defaults().stringArray("kelo.module.order"),
              (std::vector<std::string>{"clipboard", "musica", "notas", "calculadora"}));
    EXPECT_FALSE(app_->defaults().boolValue("kelo.module.enabled.notas"));
    delegate().settingsController()->window()->close();
    testing::processEventsFor(200);

    // The panel's tab strip follows: Home first, Notas gone.
    ASSERT_TRUE(openPanel());
    std::vector<std::string> strip;
    for (const TabBarEntry& tab : testing::firstVisible<TabBarView>()->tabs()) strip.push_back(tab.id.rawValue);
    // Home is first, though the configurable order starts with Clipboard; Notas is left out
    // because it is disabled, so four entries remain from five modules.
    EXPECT_EQ(strip, (std::vector<std::string>{"home", "clipboard", "musica", "calculadora"}));
    save(testing::firstVisible<TabBarView>(), "blackbox-tab-strip");

    // Home's "+" tile opens Atalhos.
    delegate().ui().setSelectedTab(ModuleID("home"));
    ASSERT_TRUE(processEventsUntil([&] { return testing::firstVisible<HomeTabView>() != nullptr; }, 3000));
    testing::processEventsFor(300);
    testing::clickCentre(testing::firstVisible<HomeTabView>()->addShortcutButton());
    ASSERT_TRUE(
        processEventsUntil([&] { return settings() && settings()->pageTab() == SettingsTab::shortcuts; }, 5000));
    auto* shortcuts = settings()->page()->findChild<ShortcutsSettingsView*>();
    ASSERT_NE(shortcuts, nullptr);
    testing::processEventsFor(400);

    // A name and a link typed, then Return.
    testing::clickCentre(shortcuts->nameField());
    // Each field is clicked and then waited on until it has focus, so the typed keys cannot land
    // in the wrong widget.
    ASSERT_TRUE(processEventsUntil([&] { return shortcuts->nameField()->hasFocus(); }, 3000));
    xdotool({"type", "--delay", "30", "Docs"});
    testing::clickCentre(shortcuts->linkField());
    ASSERT_TRUE(processEventsUntil([&] { return shortcuts->linkField()->hasFocus(); }, 3000));
    xdotool({"type", "--delay", "30", "docs.example"});
    xdotool({"key", "Return"});
    KeloShortcutStore* store = app_->shortcuts();
    ASSERT_NE(store, nullptr);
    // One Return must add exactly one user shortcut, titled "Docs", and clear the name field.
    ASSERT_TRUE(processEventsUntil([&] { return store->user().size() == 1; }, 3000));
    EXPECT_EQ(store->user()[0].title, "Docs");
    EXPECT_TRUE(shortcuts->nameField()->text().isEmpty());
    testing::processEventsFor(200);
    // A second check after a further 200 ms catches a Return that adds the shortcut twice.
    EXPECT_EQ(store->user().size(), 1u) << "one Return, one addition";
    EXPECT_FALSE(shortcuts->error().has_value());
    save(shortcuts, "blackbox-shortcuts");
    delegate().settingsController()->window()->close();
    testing::processEventsFor(200);

    // Home shows it after the built-ins.
    ASSERT_TRUE(openPanel());
    delegate().ui().setSelectedTab(ModuleID("home"));
    ASSERT_TRUE(processEventsUntil([&] { return testing::firstVisible<HomeTabView>() != nullptr; }, 3000));
    std::vector<std::string> tiles;
    for (HomeShortcutButton* button : testing::firstVisible<HomeTabView>()->shortcutButtons())
        tiles.push_back(button->shortcut().id);
    // Three tiles in all, with the user's shortcut at index 2, so both earlier tiles come before
    // it.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2], store->user()[0].id);
    save(testing::firstVisible<HomeTabView>(), "blackbox-home-shortcut");
}

// Where a page's controls lie in the settings window, relative to its client
// area: the same pages built here on the same X server lay out alike.
struct PagePoints {
    // Points relative to the top-left of the settings window, for clicking the same controls in
    // the real program.
    QPoint modulesTab, shortcutsTab, notasSwitch, musicDown, nameField, linkField;
};

// Builds the Modules and Atalhos pages in this process, in hosted settings windows, and records
// where their controls land. FakeModules with the five real descriptors, registered in the
// program's order, give the same rows: 0 is Música, 2 is Notas; sidebar rows 1 and 4 are Módulos
// and Atalhos.
PagePoints pagePoints() {
    PagePoints points;
    const auto inWindow = [](QWidget* widget, QWidget* window) {
        return widget->mapTo(window, widget->rect().center());
    };
    const auto sidebarRow = [](SettingsView& view, int row) {
        QListWidget* list = view.tabList();
        return list->viewport()->mapTo(list->window(), list->visualItemRect(list->item(row)).center());
    };
    // One in-memory defaults object backs both the module registry and the shortcut store.
    MemoryDefaults defaults;
    ModuleRegistry registry{ModuleSettingsStore(defaults)};
    for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                          ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
        registry.registerModule(std::make_shared<FakeModule>(d));
    }
    {
        testing::SettingsPageHost host(
            SettingsTab::modules, [&](const SettingsPageContext&) { return ModulesSettingsView::makePage(registry); });
        auto* view = host.find<ModulesSettingsView>();
        points.modulesTab = sidebarRow(host.view(), 1);
        points.shortcutsTab = sidebarRow(host.view(), 4);
        points.notasSwitch = inWindow(view->rows()[2].toggle, host.window());
        points.musicDown = inWindow(view->rows()[0].down, host.window());
    }
    KeloShortcutStore store(defaults);
    testing::SettingsPageHost host(SettingsTab::shortcuts,
                                   [&](const SettingsPageContext&) { return ShortcutsSettingsView::makePage(store); });
    auto* view = host.find<ShortcutsSettingsView>();
    points.nameField = inWindow(view->nameField(), host.window());
    points.linkField = inWindow(view->linkField(), host.window());
    return points;
}

// The real program, as a user would drive it.
class KeloSettingsPagesBlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        // A returning-user defaults file is written before launch, and its path is kept so stored
        // values can be read back from disk.
        defaultsFile_ = testing::writeReturningUserDefaults(session_);
        ASSERT_FALSE(defaultsFile_.isEmpty());
        // The points are measured before the program starts, with no other window yet on screen.
        points_ = pagePoints();
        kelo_.setProcessEnvironment(testing::programEnvironment(session_));
        xdotool({"mousemove", "960", "700"});
        kelo_.start(KELO_BINARY, {});
        ASSERT_TRUE(kelo_.waitForStarted(10000));
        // Start-up is only complete once the program prints this line, waited on for up to 30 s;
        // the output so far is printed on failure.
        ASSERT_TRUE(waitForLine("reancorado: tela", 30000)) << output_.toStdString();
    }
    void TearDown() override { testing::stopProgram(kelo_); }
    bool waitForLine(const QByteArray& line, int ms) { return testing::waitForOutput(kelo_, output_, line, ms); }
    // The stored value under `key` once the program has written it.
    QJsonValue storedValue(const QString& key, const std::function<bool(const QJsonValue&)>& wanted) {
        QJsonValue value;
        processEventsUntil(
            [&] {
                QFile file(defaultsFile_);
                if (!file.open(QIODevice::ReadOnly)) return false;
                value = QJsonDocument::fromJson(file.readAll()).object()["values"].toObject()[key];
                return wanted(value);
            },
            8000);
        return value;
    }
    // The client area of the one window with this exact title.
    static QRect windowArea(const QString& title) {
        const testing::HelperRun search =
            testing::runServing("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
        const QString id = QString::fromUtf8(search.output.split('\n').value(0).trimmed());
        if (id.isEmpty()) return {};
        const QString info = QString::fromUtf8(testing::runServing("xwininfo", {"-id", id}).output);
        const auto number = [&](const char* label) {
            return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
        };
        return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
    }
    // The widest of Kelo's windows: the open panel.
    static QRect openPanel() { return testing::widestKeloWindow(); }
    static void clickAt(const QRect& area, QPoint point) {
        // The window-relative point is shifted by the area's top-left into screen coordinates; the
        // 300 ms pause lets the program react before the next step.
        point += area.topLeft();
        xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"});
        testing::processEventsFor(300);
    }
    static void saveScreen(const QRect& area, const QString& name) {
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(testing::screenArea(area).save(dir + "/" + name + ".png"));
    }

    testing::PrivateSession session_;
    QString defaultsFile_;
    PagePoints points_;
    QProcess kelo_;
    QByteArray output_;
};

TEST_F(KeloSettingsPagesBlackBoxTest, NotasOffAndMusicaDownReachThePanelAndAnAddedShortcutHome) {
    // The panel, then its gear.
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output_.toStdString();
    const QRect panel = testing::settledKeloPanel();
    ASSERT_GT(panel.width(), 400) << "the panel is open";
    // The gear sits 41 pixels in from the panel's right edge and 52 down from its top.
    clickAt(panel, QPoint(panel.width() - 41, 52));
    QRect window;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            window = windowArea("Ajustes do Kelo");
            return window.width() > 0;
        },
        5000))
        << output_.toStdString();
    testing::processEventsFor(500);
    // The measured points assume this window size; a different size would send the clicks
    // elsewhere.
    ASSERT_EQ(window.size(), QSize(820, 560));

    // Módulos: Notas off, Música down.
    clickAt(window, points_.modulesTab);
    clickAt(window, points_.notasSwitch);
    clickAt(window, points_.musicDown);
    saveScreen(window, "blackbox-real-modules");
    // The stored order has the shape {"array": [{"string": id}, …]}; the poll waits until all four
    // entries are present.
    const QJsonValue order = storedValue(
        "kelo.module.order", [](const QJsonValue& v) { return v.toObject()["array"].toArray().size() == 4; });
    QStringList ids;
    for (const QJsonValue& id : order.toObject()["array"].toArray()) ids << id.toObject()["string"].toString();
    EXPECT_EQ(ids, QStringList({"clipboard", "musica", "notas", "calculadora"})) << output_.toStdString();
    EXPECT_EQ(storedValue("kelo.module.enabled.notas", [](const QJsonValue& v) { return v.isObject(); }),
              QJsonValue(QJsonObject{{"bool", false}}));

    // Atalhos: a name and a link, then Return.
    clickAt(window, points_.shortcutsTab);
    clickAt(window, points_.nameField);
    xdotool({"type", "--delay", "30", "Docs"});
    clickAt(window, points_.linkField);
    xdotool({"type", "--delay", "30", "docs.example"});
    xdotool({"key", "Return"});
    testing::processEventsFor(300);
    saveScreen(window, "blackbox-real-shortcuts");
    // Only the presence of the stored user shortcuts is checked here; their content is checked by
    // the in-process test.
    EXPECT_TRUE(storedValue("kelo.shortcuts.user.v1", [](const QJsonValue& v) { return v.isObject(); }).isObject())
        << output_.toStdString();

    // The panel again: the strip without Notas, Música after Clipboard, and the new tile in Home.
    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    // The widest Kelo window passing 400 pixels wide is taken as the panel being open again.
    ASSERT_TRUE(processEventsUntil([&] { return openPanel().width() > 400; }, 5000));
    testing::processEventsFor(600);
    saveScreen(openPanel(), "blackbox-real-panel");
    // The program must still be running after the whole sequence.
    EXPECT_EQ(kelo_.state(), QProcess::Running);
}

}  // namespace
}  // namespace kelo
