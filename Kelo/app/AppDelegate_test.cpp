#include "Kelo/app/AppDelegate.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/app/testing/AppFakes.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/modules/PlannedModule.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicAppOpener.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicModule.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeApplicationLauncher.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"
#include "Kelo/platform/testing/FakePlayerRaiser.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QAction>
#include <QDBusConnection>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace kelo {
namespace {

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

class AppDelegateTest : public ::testing::Test {
protected:
    AppEnvironment environment(bool withShell) {
        AppEnvironment env{defaults_, log_, main_, hotKeys_, loginService_, {"/usr/bin/kelo", 7, "3"}};
        env.makeStatusItem = [this]() -> std::unique_ptr<StatusItem> {
            events_.push_back("makeStatusItem");
            auto item = std::make_unique<FakeStatusItem>(trayAvailable_);
            statusItem_ = item.get();
            return item;
        };
        env.installSystemLog = [this] { events_.push_back("installSystemLog"); };
        env.operatingSystemVersion = "Debian 12";
        if (withShell) {
            env.makeCoordinator = [this](ShellPreferencesModel&, ModuleRegistry&, ShellUIState&) {
                events_.push_back("makeCoordinator");
                auto c = std::make_unique<FakeCoordinator>();
                c->onStart = [this] { events_.push_back("coordinator.start"); };
                coordinator_ = c.get();
                return c;
            };
        }
        env.makeModule = [this](const ModuleID& id) -> std::shared_ptr<KeloModule> {
            events_.push_back("makeModule " + id.rawValue);
            if (clipboard_ && id == ModuleDescriptors::clipboard().id)
                return std::make_shared<ClipboardModule>(*clipboard_);
            if (notesModel_ && id == ModuleDescriptors::notes().id) return std::make_shared<NotesModule>(*notesModel_);
            if (id == ModuleDescriptors::music().id) return std::make_shared<MusicModule>(musicModel_, musicOpener_);
            if (clipboard_ && launching_ && id == ModuleDescriptors::home().id) {
                return std::make_shared<HomeModule>(*musicModel_, *clipboard_, launching_->registry(),
                                                    HomeServices{shortcuts_, homeTint_, nullptr, nullptr});
            }
            for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                                  ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
                if (d.id == id) return std::make_shared<PlannedModule>(d, "depois");
            }
            return nullptr;
        };
        env.makeSettingsContent = [] { return new QLabel("ajustes"); };
        env.showWelcomeAlert = [this](std::function<void(bool)> done) {
            ++welcomes_;
            welcomeDone_ = std::move(done);
        };
        env.installMainMenu = [this](std::function<void()> quit) {
            events_.push_back("installMainMenu");
            menuQuit_ = std::move(quit);
        };
        env.scheduleOnMain = [this](double seconds, std::function<void()> job) {
            events_.push_back("scheduleOnMain " + std::to_string(seconds).substr(0, 3));
            scheduledDelay_ = seconds;
            scheduled_ = std::move(job);
        };
        env.applyIcon = [this](KeloAppIconChoice choice) {
            events_.push_back("applyIcon");
            appliedIcon_ = choice;
        };
        env.stopSystemNowPlaying = [this] { events_.push_back("stopSystemNowPlaying"); };
        env.commitCurrentNote = [this] { events_.push_back("commitCurrentNote"); };
        env.stopScreenCapture = [this] { events_.push_back("stopScreenCapture"); };
        env.flushClipboardHistory = [this] { events_.push_back("flushClipboardHistory"); };
        env.removeDragFiles = [this] { events_.push_back("removeDragFiles"); };
        env.activateApp = [this] { ++activations_; };
        env.diagnostics.appVersion = [] { return "0.1.0 (42)"; };
        env.copyDiagnostics = [this](const std::string& report) { copied_.push_back(report); };
        env.prefetchSigning = [this] { events_.push_back("prefetchSigning"); };
        env.startAccessibilityCard = [this] { events_.push_back("accessibilityCard"); };
        env.accessibilityCardPanelOpened = [this] { events_.push_back("cardPanelOpened"); };
        env.clipboard = clipboard_.get();
        env.split = split_.get();
        return env;
    }

    // A real clipboard history on fakes, for the tests that wire one.
    void useRealClipboard() {
        ClipboardModel::Environment env;
        env.scheduler = &clipboardScheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        env.directory = clipboardHome_.filePath("Clipboard").toStdString();
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.mayPostKeys = [] { return true; };
        env.paster = &paster_;
        env.log = &log_;
        env.capture.home = clipboardHome_.path().toStdString();
        env.capture.desktopFolder = clipboardHome_.path().toStdString();
        clipboard_ = std::make_unique<ClipboardModel>(defaults_, std::move(env));
    }

    // The real split controller over fakes: a watch that starts, a trusted session.
    void makeSplit() {
        SplitScreenEnvironment env(splitScheduler_, main_, defaults_, splitEvents_);
        env.isProcessTrusted = [] { return true; };
        auto watch = std::make_unique<FakeGlobalPointerMonitor>();
        splitWatch_ = watch.get();
        env.pointerMonitor = std::move(watch);
        split_ = std::make_unique<SplitScreenController>(std::move(env));
        QObject::connect(split_.get(), &SplitScreenController::isEnabledChanged,
                         [this] { events_.push_back(split_->isEnabled() ? "split ligado" : "split desligado"); });
    }

    std::unique_ptr<AppDelegate> launch(bool withShell = true) {
        if (!split_) makeSplit();
        auto delegate = std::make_unique<AppDelegate>(environment(withShell));
        launching_ = delegate.get();
        loginService_.onStatusRead = [this] { events_.push_back("loginItem.status"); };
        hotKeys_.onGrab = [this](const std::string& name) { events_.push_back("grab " + name); };
        log_.setSink([this](const std::string& category, const std::string& message, bool) {
            if (category == "app") events_.push_back("log " + message);
            if (category == "clipboard" || category == "capturas") events_.push_back(category + ": " + message);
        });
        // The music model's own lines (its switches, starting and stopping).
        music_.log.setSink([this](const std::string& category, const std::string& message, bool) {
            if (category == "musica" || message.find("Now Playing do sistema") != std::string::npos) {
                events_.push_back(category + " " + message);
            }
        });
        delegate->applicationDidFinishLaunching();
        loginService_.onStatusRead = nullptr;
        return delegate;
    }

    MemoryDefaults defaults_;
    DiagnosticsLog log_{200, 30};
    AppDelegate* launching_ = nullptr;
    KeloShortcutStore shortcuts_{defaults_};
    ManualMainExecutor main_;
    FakeHotKeys hotKeys_;
    FakeLoginItemService loginService_;
    FakeStatusItem* statusItem_ = nullptr;
    FakeCoordinator* coordinator_ = nullptr;
    std::vector<std::string> events_;
    bool trayAvailable_ = true;
    int welcomes_ = 0;
    std::function<void(bool)> welcomeDone_;
    std::function<void()> menuQuit_;
    int activations_ = 0;
    std::vector<std::string> copied_;
    double scheduledDelay_ = -1;
    std::function<void()> scheduled_;
    std::optional<KeloAppIconChoice> appliedIcon_;
    QTemporaryDir clipboardHome_;
    ManualScheduler clipboardScheduler_;
    FakePasteboard pasteboard_;
    FakePlainTextPaster paster_;
    std::unique_ptr<ClipboardModel> clipboard_;
    // The real Music module over a model of fakes.
    testing::MusicTestEnvironment music_;
    std::shared_ptr<MusicModel> musicModel_ = std::make_shared<MusicModel>(music_.environment());
    HomePlayerTint homeTint_{[](std::function<void()> job) { job(); }, music_.main};
    FakePlayerRaiser raiser_;
    FakeApplicationLauncher launcher_;
    MusicAppOpener musicOpener_{MusicAppOpenerEnvironment{raiser_,
                                                          std::make_shared<FakeFrontmostApplication>(),
                                                          launcher_,
                                                          music_.appleEvents,
                                                          music_.log,
                                                          PlayerDirectory(),
                                                          {},
                                                          {},
                                                          nullptr,
                                                          nullptr}};
    // A real notes model for the tests that ask for one.
    // The split controller, made at the first launch; it outlives the delegates.
    ManualScheduler splitScheduler_;
    DesktopEvents splitEvents_{QDBusConnection("kelo-no-bus")};
    FakeGlobalPointerMonitor* splitWatch_ = nullptr;
    std::unique_ptr<SplitScreenController> split_;
    QTemporaryDir notesHome_;
    ManualScheduler notesScheduler_;
    FakeDesktopFiles notesFiles_;
    std::unique_ptr<NotesModel> notesModel_;
    void useRealNotes() {
        NotesModel::Environment env;
        env.scheduler = &notesScheduler_;
        env.dataDirectory = notesHome_.filePath("Kelo").toStdString();
        env.home = notesHome_.path().toStdString();
        env.files = &notesFiles_;
        notesModel_ = std::make_unique<NotesModel>(defaults_, env);
    }
};

// The order the services are called in, as the services see it.
TEST_F(AppDelegateTest, LaunchCallsItsServicesInOrder) {
    auto delegate = launch();
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "makeStatusItem",  // 1
                           "loginItem.status",  // 2
                           "installSystemLog",  // 4
                           "prefetchSigning",  // 5
                           "accessibilityCard",  // 6
                           "log Kelo iniciado; Linux Debian 12",  // 7
                           "installMainMenu",  // 9
                           "makeModule musica",  // 10.1–2: the Music module's callbacks
                           "makeModule home",  // 10.4
                           // 10.5: registered switched on, the music model starts
                           "musica módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)",
                           "makeModule clipboard", "makeModule notas", "makeModule calculadora",
                           "makeCoordinator",  // 11
                           "split ligado",  // 16: splitByNotch is on by default
                           "coordinator.start",  // 18 (the real shell grabs its shortcut here)
                           "grab openClipboard",  // 19
                           "applyIcon",  // 21
                           "scheduleOnMain 0.6",  // 22
                       }));
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"start"});  // no island model given here
    EXPECT_EQ(appliedIcon_, KeloAppIconChoice::standard);
    EXPECT_DOUBLE_EQ(scheduledDelay_, 0.6);
}

TEST_F(AppDelegateTest, TheSplitScreenFollowsSplitByNotchAndReachesTheShell) {
    auto delegate = launch();
    // On by default: the controller runs with its watch.
    EXPECT_TRUE(split_->isEnabled());
    EXPECT_TRUE(splitWatch_->isRunning());
    EXPECT_EQ(split_->monitorSummary(), "tap=sim, global=não, local=sim");

    // The three hooks reach the coordinator.
    ASSERT_TRUE(split_->appearanceProvider && split_->onWindowDragChanged && split_->onWindowDragActivity);
    coordinator_->appearance.style = ShellStyle::pill;
    coordinator_->appearance.capsuleFrame = Rect{860, 1048, 200, 32};
    EXPECT_EQ(split_->appearanceProvider(KeloScreen{}), coordinator_->appearance);
    coordinator_->calls.clear();
    split_->onWindowDragChanged(true, "drag confirmado");
    split_->onWindowDragActivity();
    split_->onWindowDragChanged(false, "mouseUp");
    EXPECT_EQ(coordinator_->calls,
              (std::vector<std::string>{"drag on drag confirmado", "touchHoverSuppression", "drag off mouseUp"}));

    // Switched through the preferences: off stops the watch, on starts it again.
    delegate->prefsModel().update([](ShellPreferences& p) { p.splitByNotch = false; });
    EXPECT_FALSE(split_->isEnabled());
    EXPECT_FALSE(splitWatch_->isRunning());
    EXPECT_EQ(split_->monitorSummary(), "nenhum");
    delegate->prefsModel().update([](ShellPreferences& p) { p.splitByNotch = true; });
    EXPECT_TRUE(split_->isEnabled());
    EXPECT_TRUE(splitWatch_->isRunning());
    EXPECT_EQ(splitWatch_->starts, 2);

    // Once the delegate is gone, the hooks do nothing.
    delegate.reset();
    EXPECT_EQ(split_->appearanceProvider(KeloScreen{}), std::nullopt);
    split_->onWindowDragActivity();
}

TEST_F(AppDelegateTest, SplitByNotchOffInTheSettingsLaunchesWithTheSplitScreenOff) {
    ShellPreferencesStore(defaults_).save([] {
        ShellPreferences p;
        p.splitByNotch = false;
        return p;
    }());
    auto delegate = launch();
    EXPECT_FALSE(split_->isEnabled());
    EXPECT_EQ(splitWatch_->starts, 0);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "split ligado"), 0);
    // Any other change of the preferences leaves it off.
    delegate->prefsModel().update([](ShellPreferences& p) { p.backgroundOpacity = 0.8; });
    EXPECT_FALSE(split_->isEnabled());
    delegate->prefsModel().update([](ShellPreferences& p) { p.splitByNotch = true; });
    EXPECT_TRUE(split_->isEnabled());
    EXPECT_EQ(splitWatch_->starts, 1);
}

TEST_F(AppDelegateTest, EveryLaunchSwitchesTheCoverDownloadAndTheSystemReaderBackOn) {
    musicModel_->setArtworkDownloadEnabled(false);
    musicModel_->systemNowPlaying().setEnabled(false);
    auto delegate = launch();
    const auto at = [this](const std::string& event) {
        return std::find(events_.begin(), events_.end(), event) - events_.begin();
    };
    const auto grab = at("grab openClipboard");
    const auto cover = at("musica download da capa do Spotify ligado");
    const auto reader = at("agora-tocando Now Playing do sistema ligado");
    const auto icon = at("applyIcon");
    EXPECT_LT(grab, cover);  // 19, then the forced switches 21.1, 21.2, 21.4
    EXPECT_LT(cover, reader);
    EXPECT_LT(reader, icon);
    EXPECT_LT(icon, static_cast<long>(events_.size()));
    EXPECT_TRUE(musicModel_->artworkDownloadEnabled());
    EXPECT_TRUE(musicModel_->systemNowPlaying().isEnabled());
    events_.clear();
    auto again = launch();
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "musica download da capa do Spotify ligado"), 0)
        << "already on: nothing is switched";
}

TEST_F(AppDelegateTest, TheMusicModulesCallbacksCloseThePanelAndOpenTheSafariOptIn) {
    auto delegate = launch();
    auto music = std::dynamic_pointer_cast<MusicModule>(delegate->musicModule());
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(musicModel_->isActive());
    ASSERT_TRUE(music->onClosePanel);
    music->onClosePanel();  // collapsed: nothing
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"start"});
    coordinator_->currentPhase = PanelPhase::expanded;
    music->onClosePanel();
    EXPECT_EQ(coordinator_->calls.back(), "collapse") << "without giving the focus back";
    EXPECT_TRUE(contains(log_.lines(), "[casca] painel fechado (abrir app da música), sem devolver o foco"));

    ASSERT_TRUE(music->onOpenMusicSettings);
    music->onOpenMusicSettings();
    EXPECT_EQ(delegate->settingsNavigation().tab(), SettingsTab::general);
    EXPECT_TRUE(delegate->settingsNavigation().openSafariOptIn());
    EXPECT_NE(delegate->settingsController(), nullptr);

    // A panel opening asks the system reader, which reads once while it knows nothing.
    music_.advance(10);  // the reader's first reads, all answered "nothing plays"
    for (std::size_t i : music_.runner->pending("get")) {
        SystemNowPlayingRun empty;
        empty.standardOutput = "null\n";
        music_.runner->answer(empty, static_cast<int>(i));
    }
    music_.main.runPending();
    events_.clear();
    ASSERT_TRUE(music_.runner->pending("get").empty());
    coordinator_->onPanelOpened();
    EXPECT_EQ(music_.runner->pending("get").size(), 1u);
    EXPECT_EQ(events_, std::vector<std::string>{"cardPanelOpened"});

    delegate->registry().setEnabled(false, "musica");
    EXPECT_FALSE(musicModel_->isActive());
}

TEST_F(AppDelegateTest, HomesAddTileOpensTheShortcutsPageAndItsTilesSelectTheirTab) {
    useRealClipboard();
    auto delegate = launch();
    auto home = std::dynamic_pointer_cast<HomeModule>(delegate->homeModule());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(delegate->registry().allInOrder().front(), home) << "registered first";
    EXPECT_EQ(home->diagnosticSummary(), "Home: 2 atalho(s) ativo(s)");
    ASSERT_TRUE(home->onAddShortcut);
    home->onAddShortcut();
    EXPECT_EQ(delegate->settingsNavigation().tab(), SettingsTab::shortcuts);
    EXPECT_NE(delegate->settingsController(), nullptr);
    ASSERT_TRUE(home->onSelectTab) << "set with the coordinator";
    home->onSelectTab("clipboard");
    EXPECT_EQ(delegate->ui().selectedTab(), std::optional<ModuleID>("clipboard"));
}

TEST_F(AppDelegateTest, FirstRunRegistersFiveTabsAndTheStatusItemShowsTheGlyphAlone) {
    auto delegate = launch();
    std::vector<std::string> tabs;
    for (const auto& m : delegate->registry().tabs()) tabs.push_back(m->descriptor().id.rawValue);
    EXPECT_EQ(tabs, (std::vector<std::string>{"home", "musica", "clipboard", "notas", "calculadora"}));
    ASSERT_NE(statusItem_, nullptr);
    EXPECT_TRUE(statusItem_->shown);
    EXPECT_EQ(statusItem_->title, "");
    EXPECT_EQ(statusItem_->tooltip, "Kelo");
    EXPECT_FALSE(statusItem_->icon.isNull());
    // The clipboard chord is grabbed; the caffeine chord has no handler and is left alone.
    EXPECT_TRUE(hotKeys_.grabs.count("openClipboard"));
    EXPECT_FALSE(hotKeys_.grabs.count("toggleCaffeine"));
    EXPECT_FALSE(hotKeys_.grabs.count("pastePlainText"));
    hotKeys_.press("openClipboard");
    EXPECT_EQ(coordinator_->calls.back(), "openTab clipboard");
}

TEST_F(AppDelegateTest, StatusMenuTitlesFollowTheShell) {
    auto delegate = launch();
    QMenu* menu = delegate->statusMenu();
    std::vector<std::string> titles;
    for (QAction* a : menu->actions()) titles.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Abrir painel", "Ocultar agora", "-", "Ajustes…", "Copiar diagnóstico",
                                                "-", "Sair do Kelo"}));
    coordinator_->currentPhase = PanelPhase::expanded;
    coordinator_->hidden = true;
    delegate->menuNeedsUpdate();
    EXPECT_EQ(delegate->toggleItem()->text(), "Fechar painel");
    EXPECT_EQ(delegate->hideItem()->text(), "Mostrar de novo");
    delegate->toggleItem()->trigger();
    delegate->hideItem()->trigger();
    EXPECT_EQ(coordinator_->calls, (std::vector<std::string>{"start", "toggle", "show"}));
    delegate->menuNeedsUpdate();
    EXPECT_EQ(delegate->toggleItem()->text(), "Abrir painel");
    EXPECT_EQ(delegate->hideItem()->text(), "Ocultar agora");
}

TEST_F(AppDelegateTest, WithoutTheShellTheMenuAndSettingsSaySoAndTheTrayMayBeMissing) {
    trayAvailable_ = false;
    auto delegate = launch(false);
    EXPECT_TRUE(contains(log_.lines(), "sem área de notificação"));
    delegate->menuNeedsUpdate();
    EXPECT_EQ(delegate->toggleItem()->text(), "Abrir painel");
    EXPECT_EQ(delegate->hideItem()->text(), "Ocultar agora");
    delegate->togglePanel();
    EXPECT_TRUE(contains(log_.lines(), "[app] menu: painel ainda não está pronto (casca não iniciou)"));
    delegate->openSettings();
    EXPECT_TRUE(contains(log_.lines(), "[app] Ajustes indisponíveis: a casca do painel não iniciou"));
    EXPECT_EQ(delegate->settingsController(), nullptr);
    EXPECT_EQ(activations_, 1);
}

TEST_F(AppDelegateTest, SettingsCloseAnOpenPanelFirstAndReuseTheWindow) {
    auto delegate = launch();
    coordinator_->currentPhase = PanelPhase::expanded;
    delegate->openSettings();
    EXPECT_EQ(coordinator_->calls.back(), "collapse abrindo Ajustes");
    QWidget* window = delegate->settingsController()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Ajustes do Kelo");
    delegate->openSettings();  // the same window again
    EXPECT_EQ(delegate->settingsController()->window(), window);
}

TEST_F(AppDelegateTest, WelcomeShowsOnceAndTheGuideButtonOpensSettings) {
    {
        auto delegate = launch();
        ASSERT_TRUE(scheduled_);
        scheduled_();
        EXPECT_EQ(welcomes_, 1);
        // The welcome does not wait for its answer: the launch is over and Kelo works meanwhile.
        EXPECT_FALSE(delegate->settingsNavigation().showPermissionGuide());
        EXPECT_EQ(delegate->settingsController(), nullptr);
        ASSERT_TRUE(welcomeDone_);
        welcomeDone_(true);
        EXPECT_TRUE(delegate->prefsModel().prefs().onboardingDone);
        EXPECT_TRUE(defaults_.boolValue("kelo.shell.onboardingDone"));
        // The window opens on General with the guide's sheet asked for (its content presents it).
        EXPECT_TRUE(delegate->settingsNavigation().showPermissionGuide());
        EXPECT_EQ(delegate->settingsNavigation().tab(), SettingsTab::general);
        ASSERT_NE(delegate->settingsController(), nullptr);
        EXPECT_TRUE(delegate->settingsController()->window()->isVisible());
    }
    scheduled_ = nullptr;
    auto again = launch();
    scheduled_();
    EXPECT_EQ(welcomes_, 1);  // not on the next launch
}

TEST_F(AppDelegateTest, PreferenceAndRegistryChangesReachTheShell) {
    auto delegate = launch();
    coordinator_->calls.clear();
    delegate->prefsModel().update([](ShellPreferences& p) { p.panelWidth = 600; });
    delegate->registry().setEnabled(false, "notas");
    EXPECT_EQ(coordinator_->calls, (std::vector<std::string>{"updateFullScreenMonitoring", "rebuildScreens",
                                                             "applyCompact", "rebuildScreens"}));
}

TEST_F(AppDelegateTest, DiagnosticsCopyNeedsTheShellAndPanelOpeningsReachTheCard) {
    {
        auto withoutShell = launch(false);
        withoutShell->copyDiagnostics();
        EXPECT_TRUE(copied_.empty());
    }
    auto delegate = launch();
    delegate->copyDiagnostics();
    // The report is built from the sources it was given and the live shell.
    ASSERT_EQ(copied_.size(), 1u);
    EXPECT_NE(copied_[0].find("Versão do app: 0.1.0 (42)\n"), std::string::npos) << copied_[0];
    EXPECT_NE(copied_[0].find("  - tela de teste\n"), std::string::npos) << copied_[0];
    EXPECT_NE(copied_[0].find("Felpo=ligado, telas: todas\n"), std::string::npos) << copied_[0];
    events_.clear();
    coordinator_->onPanelOpened();
    EXPECT_EQ(events_, std::vector<std::string>{"cardPanelOpened"});
}

TEST_F(AppDelegateTest, TheWelcomesFirstButtonOpensNothing) {
    auto delegate = launch();
    scheduled_();
    ASSERT_TRUE(welcomeDone_);
    welcomeDone_(false);
    EXPECT_EQ(delegate->settingsController(), nullptr);
    EXPECT_FALSE(delegate->settingsNavigation().showPermissionGuide());
}

TEST_F(AppDelegateTest, StopRunsItsStepsOnceInOrder) {
    auto delegate = launch();
    events_.clear();
    delegate->applicationWillTerminate();
    delegate->applicationWillTerminate();
    EXPECT_EQ(events_, (std::vector<std::string>{"log Kelo encerrando", "stopSystemNowPlaying", "commitCurrentNote",
                                                 "stopScreenCapture", "flushClipboardHistory", "removeDragFiles",
                                                 "log Kelo encerrado"}));
}

TEST_F(AppDelegateTest, TheMainMenusQuitAndASecondStartReachTheDelegate) {
    auto delegate = launch();
    ASSERT_TRUE(menuQuit_);  // KeloMainMenu puts it on Ctrl+Q in every Kelo window
    coordinator_->calls.clear();
    delegate->openPanel();
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"toggle"});
    coordinator_->currentPhase = PanelPhase::expanded;
    coordinator_->hidden = true;
    coordinator_->calls.clear();
    delegate->openPanel();  // already open: only shown again
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"show"});
}

// The clipboard's launch steps: the module switched on at registration (10),
// its wiring (19), the screenshot watcher started when on (20) and the pause
// lifted (forced switch 3, before the icon).
TEST_F(AppDelegateTest, TheClipboardIsSwitchedOnWiredWatchingAndUnpaused) {
    defaults_.set(ClipboardSettings::pausedKey, true);
    defaults_.set(CaptureTexts::enabledKey, true);
    defaults_.set(CaptureTexts::consentGivenKey, true);
    useRealClipboard();
    HotKeyCatalog::record(defaults_, HotKeyCatalog::pastePlainText,
                          KeyCombo{"v", ShortcutModifiers{ShortcutModifiers::control | ShortcutModifiers::shift}});
    auto delegate = launch();
    const std::string folder = clipboardHome_.path().toStdString();
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "makeStatusItem",
                           "loginItem.status",
                           "installSystemLog",
                           "prefetchSigning",
                           "accessibilityCard",
                           "log Kelo iniciado; Linux Debian 12",
                           "installMainMenu",
                           "makeModule musica",
                           "makeModule home",
                           "musica módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)",
                           "makeModule clipboard",
                           "clipboard: módulo ligado (gravação: não)",  // 10, switched on as it is registered
                           "makeModule notas",
                           "makeModule calculadora",
                           "makeCoordinator",
                           "split ligado",
                           "coordinator.start",
                           "grab openClipboard",
                           "grab pastePlainText",  // 19
                           "capturas: observando a pasta (~ (padrão))",  // 20
                           "clipboard: histórico retomado",  // 21, forced switch 3
                           "applyIcon",
                           "scheduleOnMain 0.6",
                       }));
    EXPECT_FALSE(clipboard_->paused());
    EXPECT_TRUE(clipboard_->capture().isWatching());

    // Collapse requests close only an open panel; the open-tab request opens the Clipboard tab.
    clipboard_->requestCollapse("colar");
    EXPECT_EQ(coordinator_->calls.back(), "start");
    coordinator_->currentPhase = PanelPhase::expanded;
    clipboard_->requestCollapse("colar");
    EXPECT_EQ(coordinator_->calls.back(), "collapse colar");
    clipboard_->requestOpenTab();
    EXPECT_EQ(coordinator_->calls.back(), "openTab clipboard");
    // A row dragged out holds the panel until the drop.
    ASSERT_TRUE(clipboard_->requestDragHold);
    clipboard_->requestDragHold(true);
    clipboard_->requestDragHold(false);
    EXPECT_EQ(std::vector<std::string>(coordinator_->calls.end() - 2, coordinator_->calls.end()),
              (std::vector<std::string>{"hold", "release"}));
    hotKeys_.press("openClipboard");
    EXPECT_EQ(coordinator_->calls.back(), "openTab clipboard");

    // The module's settings route, and the diagnostics copy marked as Kelo's own write.
    auto module = std::dynamic_pointer_cast<ClipboardModule>(delegate->clipboardModule());
    ASSERT_TRUE(module && module->onOpenSettings);
    module->onOpenSettings();
    EXPECT_NE(delegate->settingsController(), nullptr);
    ASSERT_TRUE(AppDiagnostics::onOwnPasteboardWrite);
    AppDiagnostics::onOwnPasteboardWrite(41);
    EXPECT_EQ(clipboard_->selfGuard().marked, std::vector<std::int64_t>{41});

    // The recorded plain-text chord pastes the clipboard as plain text.
    pasteboard_.copyFromOtherProgram("a\r\nb");
    hotKeys_.press("pastePlainText");
    EXPECT_EQ(pasteboard_.text(), "a\nb");
    clipboardScheduler_.advance(0.25);
    EXPECT_EQ(paster_.pastes, 1);

    delegate.reset();
    EXPECT_FALSE(AppDiagnostics::onOwnPasteboardWrite) << "the hook does not outlive the delegate";
    clipboard_.reset();
}

TEST_F(AppDelegateTest, TheNotesModuleIsSwitchedOnAtRegistrationAndItsGearOpensSettings) {
    useRealNotes();
    auto delegate = launch();
    auto notes = std::dynamic_pointer_cast<NotesModule>(delegate->notesModule());
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notesModel_->isActive()) << "registered switched on";
    ASSERT_TRUE(notes->onOpenSettings);

    coordinator_->currentPhase = PanelPhase::expanded;
    std::unique_ptr<QWidget> tab(notes->makeTabView(nullptr));
    QTest::mouseClick(static_cast<NotesTabView*>(tab.get())->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(coordinator_->calls.back(), "collapse abrindo Ajustes");
    EXPECT_NE(delegate->settingsController(), nullptr);

    EXPECT_EQ(notes->diagnosticSummary(), notesModel_->diagnosticSummary());
    delegate->registry().setEnabled(false, "notas");
    EXPECT_FALSE(notesModel_->isActive());
}

}  // namespace
}  // namespace kelo
