/*
 * Tests the delegate's launch and stop sequences, its status menu, and its routes into settings,
 * all against the fakes of the AppDelegateTest fixture. Each test launches a delegate through the
 * fixture and then compares recorded traces. Service calls and log lines collect in events_, and
 * the fake shell records its calls in coordinator_->calls. launch(false) starts with no shell,
 * which drives the paths where the delegate has no coordinator. Many tests set the fake
 * coordinator's currentPhase and hidden flags to choose which branch the delegate takes.
 */
#include "Kelo/app/AppDelegate.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/app/testing/AppDelegateTestSupport.hpp"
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

// The order the services are called in, as the services see it.
TEST_F(AppDelegateTest, LaunchCallsItsServicesInOrder) {
    auto delegate = launch();
    // The trailing numbers name launch steps. Numbers absent from this list add no event with the
    // default fixture; for example, 20, the screenshot watcher, shows up only once a real
    // clipboard is used.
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
    // The welcome is not shown during the launch: it is scheduled on the main thread 0.6 s later,
    // and the fixture keeps the job in scheduled_.
    EXPECT_DOUBLE_EQ(scheduledDelay_, 0.6);
}

TEST_F(AppDelegateTest, TheSplitScreenFollowsSplitByNotchAndReachesTheShell) {
    // splitByNotch defaults to on, so the launch switches the controller on and starts its watch
    // without any saved preference.
    auto delegate = launch();
    // On by default: the controller runs with its watch.
    EXPECT_TRUE(split_->isEnabled());
    EXPECT_TRUE(splitWatch_->isRunning());
    // The monitor summary is the controller's own report and is compared word for word; it becomes
    // "nenhum" once the controller is off.
    EXPECT_EQ(split_->monitorSummary(), "tap=sim, global=não, local=sim");

    // The three hooks reach the coordinator.
    ASSERT_TRUE(split_->appearanceProvider && split_->onWindowDragChanged && split_->onWindowDragActivity);
    coordinator_->appearance.style = ShellStyle::pill;
    coordinator_->appearance.capsuleFrame = Rect{860, 1048, 200, 32};
    // The provider hands back the coordinator's current appearance for whatever screen it is asked
    // about, so a default KeloScreen is enough.
    EXPECT_EQ(split_->appearanceProvider(KeloScreen{}), coordinator_->appearance);
    // The calls are cleared so the comparison below sees only what the three drag hooks forward.
    coordinator_->calls.clear();
    split_->onWindowDragChanged(true, "drag confirmado");
    split_->onWindowDragActivity();
    split_->onWindowDragChanged(false, "mouseUp");
    // The drag reason passes through unchanged, and drag activity becomes touchHoverSuppression on
    // the coordinator.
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
    // The watch has started twice: once at launch and once on re-enabling.
    EXPECT_EQ(splitWatch_->starts, 2);

    // Once the delegate is gone, the hooks do nothing.
    delegate.reset();
    // With the delegate gone, the provider answers nullopt. The activity hook is called only to
    // show that it still runs without the shell behind it.
    EXPECT_EQ(split_->appearanceProvider(KeloScreen{}), std::nullopt);
    split_->onWindowDragActivity();
}

TEST_F(AppDelegateTest, SplitByNotchOffInTheSettingsLaunchesWithTheSplitScreenOff) {
    // The preference is saved before launch, so the delegate's preferences model reads it as it is
    // built.
    ShellPreferencesStore(defaults_).save([] {
        ShellPreferences p;
        p.splitByNotch = false;
        return p;
    }());
    auto delegate = launch();
    EXPECT_FALSE(split_->isEnabled());
    // There are no starts and no "split ligado" event: the launch leaves the controller off and
    // never applies the default.
    EXPECT_EQ(splitWatch_->starts, 0);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "split ligado"), 0);
    // Any other change of the preferences leaves it off.
    delegate->prefsModel().update([](ShellPreferences& p) { p.backgroundOpacity = 0.8; });
    EXPECT_FALSE(split_->isEnabled());
    delegate->prefsModel().update([](ShellPreferences& p) { p.splitByNotch = true; });
    EXPECT_TRUE(split_->isEnabled());
    // The first start comes only with the explicit switch to on.
    EXPECT_EQ(splitWatch_->starts, 1);
}

TEST_F(AppDelegateTest, EveryLaunchSwitchesTheCoverDownloadAndTheSystemReaderBackOn) {
    // Both are switched off before launch so that the launch's forced switches have something to
    // turn back on.
    musicModel_->setArtworkDownloadEnabled(false);
    musicModel_->systemNowPlaying().setEnabled(false);
    auto delegate = launch();
    // at gives the index of an event, or events_.size() when the event is missing, so a missing
    // event sorts last.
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
    // A missing event's index equals the size, so this bound, together with the chain above,
    // proves that all four events happened.
    EXPECT_LT(icon, static_cast<long>(events_.size()));
    EXPECT_TRUE(musicModel_->artworkDownloadEnabled());
    EXPECT_TRUE(musicModel_->systemNowPlaying().isEnabled());
    events_.clear();
    // The second launch finds both already on, and the forced switch logs only when it actually
    // changes a value.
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
    // With the fake shell collapsed, onClosePanel records nothing, so only "start" remains.
    music->onClosePanel();  // collapsed: nothing
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"start"});
    coordinator_->currentPhase = PanelPhase::expanded;
    music->onClosePanel();
    EXPECT_EQ(coordinator_->calls.back(), "collapse") << "without giving the focus back";
    EXPECT_TRUE(contains(log_.lines(), "[casca] painel fechado (abrir app da música), sem devolver o foco"));

    ASSERT_TRUE(music->onOpenMusicSettings);
    // Music settings open the General tab with the Safari opt-in asked for, and making the
    // settings controller is part of the route.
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
    // The answers are delivered through the music environment's main executor; without this step
    // the reader would not see them.
    music_.main.runPending();
    events_.clear();
    ASSERT_TRUE(music_.runner->pending("get").empty());
    // Once the reader is idle and knows nothing, a panel opening triggers exactly one new read and
    // is also forwarded to the accessibility card.
    coordinator_->onPanelOpened();
    EXPECT_EQ(music_.runner->pending("get").size(), 1u);
    EXPECT_EQ(events_, std::vector<std::string>{"cardPanelOpened"});

    // Switching the tab off in the registry deactivates the music model, the reverse of
    // registering it switched on.
    delegate->registry().setEnabled(false, "musica");
    EXPECT_FALSE(musicModel_->isActive());
}

TEST_F(AppDelegateTest, HomesAddTileOpensTheShortcutsPageAndItsTilesSelectTheirTab) {
    useRealClipboard();
    auto delegate = launch();
    auto home = std::dynamic_pointer_cast<HomeModule>(delegate->homeModule());
    ASSERT_NE(home, nullptr);
    // Home comes first in registry order, even though the launch made the music module before it.
    EXPECT_EQ(delegate->registry().allInOrder().front(), home) << "registered first";
    EXPECT_EQ(home->diagnosticSummary(), "Home: 2 atalho(s) ativo(s)");
    ASSERT_TRUE(home->onAddShortcut);
    home->onAddShortcut();
    EXPECT_EQ(delegate->settingsNavigation().tab(), SettingsTab::shortcuts);
    EXPECT_NE(delegate->settingsController(), nullptr);
    // onSelectTab is wired only once the coordinator exists.
    ASSERT_TRUE(home->onSelectTab) << "set with the coordinator";
    home->onSelectTab("clipboard");
    // A Home tile selects its tab through the shared UI state, not through the coordinator.
    EXPECT_EQ(delegate->ui().selectedTab(), std::optional<ModuleID>("clipboard"));
}

TEST_F(AppDelegateTest, FirstRunRegistersFiveTabsAndTheStatusItemShowsTheGlyphAlone) {
    auto delegate = launch();
    std::vector<std::string> tabs;
    // tabs() yields the registered tabs in order, and rawValue is the plain string id.
    for (const auto& m : delegate->registry().tabs()) tabs.push_back(m->descriptor().id.rawValue);
    EXPECT_EQ(tabs, (std::vector<std::string>{"home", "musica", "clipboard", "notas", "calculadora"}));
    ASSERT_NE(statusItem_, nullptr);
    EXPECT_TRUE(statusItem_->shown);
    // The empty title leaves the glyph alone on the status item, and the tooltip carries the name.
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
    // The first two titles change with the shell; the rest are fixed. The separators are listed as
    // "-".
    EXPECT_EQ(titles, (std::vector<std::string>{"Abrir painel", "Ocultar agora", "-", "Ajustes…", "Copiar diagnóstico",
                                                "-", "Sair do Kelo"}));
    coordinator_->currentPhase = PanelPhase::expanded;
    coordinator_->hidden = true;
    // menuNeedsUpdate reads the phase and the hidden flag on every call, so the titles follow
    // whatever the fake reports at that moment.
    delegate->menuNeedsUpdate();
    EXPECT_EQ(delegate->toggleItem()->text(), "Fechar painel");
    EXPECT_EQ(delegate->hideItem()->text(), "Mostrar de novo");
    delegate->toggleItem()->trigger();
    delegate->hideItem()->trigger();
    // The toggle item sends toggle, and the hide item sends show while the island is hidden. The
    // second refresh then shows the base titles again.
    EXPECT_EQ(coordinator_->calls, (std::vector<std::string>{"start", "toggle", "show"}));
    delegate->menuNeedsUpdate();
    EXPECT_EQ(delegate->toggleItem()->text(), "Abrir painel");
    EXPECT_EQ(delegate->hideItem()->text(), "Ocultar agora");
}

TEST_F(AppDelegateTest, WithoutTheShellTheMenuAndSettingsSaySoAndTheTrayMayBeMissing) {
    // With no tray, the delegate logs it and carries on with the launch.
    trayAvailable_ = false;
    auto delegate = launch(false);
    EXPECT_TRUE(contains(log_.lines(), "sem área de notificação"));
    delegate->menuNeedsUpdate();
    EXPECT_EQ(delegate->toggleItem()->text(), "Abrir painel");
    EXPECT_EQ(delegate->hideItem()->text(), "Ocultar agora");
    // Without a coordinator, the menu, the toggle and settings only log; they make no settings
    // controller.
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
    // The open panel is collapsed first, and the reason travels in the call.
    EXPECT_EQ(coordinator_->calls.back(), "collapse abrindo Ajustes");
    QWidget* window = delegate->settingsController()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Ajustes do Kelo");
    // The second open reuses the controller's window instead of building another.
    delegate->openSettings();  // the same window again
    EXPECT_EQ(delegate->settingsController()->window(), window);
}

TEST_F(AppDelegateTest, WelcomeShowsOnceAndTheGuideButtonOpensSettings) {
    {
        // This scope destroys the first delegate before the second launch, which reads the
        // onboardingDone flag the first one saved.
        auto delegate = launch();
        ASSERT_TRUE(scheduled_);
        // Running the scheduled job shows the welcome once; welcomes_ counts how many times it was
        // shown.
        scheduled_();
        EXPECT_EQ(welcomes_, 1);
        // The welcome does not wait for its answer: the launch is over and Kelo works meanwhile.
        EXPECT_FALSE(delegate->settingsNavigation().showPermissionGuide());
        EXPECT_EQ(delegate->settingsController(), nullptr);
        ASSERT_TRUE(welcomeDone_);
        // The answer true chooses the permission guide. It marks onboarding done in both the
        // preferences model and the defaults, then opens visible settings on General with the
        // guide's sheet requested.
        welcomeDone_(true);
        EXPECT_TRUE(delegate->prefsModel().prefs().onboardingDone);
        EXPECT_TRUE(defaults_.boolValue("kelo.shell.onboardingDone"));
        // The window opens on General with the guide's sheet asked for (its content presents it).
        EXPECT_TRUE(delegate->settingsNavigation().showPermissionGuide());
        EXPECT_EQ(delegate->settingsNavigation().tab(), SettingsTab::general);
        ASSERT_NE(delegate->settingsController(), nullptr);
        EXPECT_TRUE(delegate->settingsController()->window()->isVisible());
    }
    // The job is cleared so the call below runs the job the second launch scheduled. If no job
    // were scheduled, that call would throw std::bad_function_call.
    scheduled_ = nullptr;
    auto again = launch();
    scheduled_();
    EXPECT_EQ(welcomes_, 1);  // not on the next launch
}

TEST_F(AppDelegateTest, PreferenceAndRegistryChangesReachTheShell) {
    auto delegate = launch();
    coordinator_->calls.clear();
    // The preferences change produces updateFullScreenMonitoring and rebuildScreens, and the
    // registry change produces applyCompact and rebuildScreens, in the order they were made.
    delegate->prefsModel().update([](ShellPreferences& p) { p.panelWidth = 600; });
    delegate->registry().setEnabled(false, "notas");
    EXPECT_EQ(coordinator_->calls, (std::vector<std::string>{"updateFullScreenMonitoring", "rebuildScreens",
                                                             "applyCompact", "rebuildScreens"}));
}

TEST_F(AppDelegateTest, DiagnosticsCopyNeedsTheShellAndPanelOpeningsReachTheCard) {
    {
        auto withoutShell = launch(false);
        withoutShell->copyDiagnostics();
        // With no shell, nothing is copied, and copyDiagnosticsReport would return an empty
        // string.
        EXPECT_TRUE(copied_.empty());
    }
    auto delegate = launch();
    delegate->copyDiagnostics();
    // The report is built from the sources it was given and the live shell.
    ASSERT_EQ(copied_.size(), 1u);
    // The report is checked by substrings that come from the fixture's diagnostics sources and the
    // fake shell's screens.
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
    // The answer false marks the welcome's first button: it opens no settings and asks for no
    // guide.
    welcomeDone_(false);
    EXPECT_EQ(delegate->settingsController(), nullptr);
    EXPECT_FALSE(delegate->settingsNavigation().showPermissionGuide());
}

TEST_F(AppDelegateTest, StopRunsItsStepsOnceInOrder) {
    auto delegate = launch();
    events_.clear();
    delegate->applicationWillTerminate();
    // The second call adds no events: the stop sequence runs only once.
    delegate->applicationWillTerminate();
    // The steps sit between the start and end log lines in a fixed order, and the clipboard flush
    // comes before the drag files are removed.
    EXPECT_EQ(events_, (std::vector<std::string>{"log Kelo encerrando", "stopSystemNowPlaying", "commitCurrentNote",
                                                 "stopScreenCapture", "flushClipboardHistory", "removeDragFiles",
                                                 "log Kelo encerrado"}));
}

TEST_F(AppDelegateTest, TheMainMenusQuitAndASecondStartReachTheDelegate) {
    auto delegate = launch();
    ASSERT_TRUE(menuQuit_);  // KeloMainMenu puts it on Ctrl+Q in every Kelo window
    coordinator_->calls.clear();
    // While the panel is collapsed and visible, openPanel sends a single toggle.
    delegate->openPanel();
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"toggle"});
    coordinator_->currentPhase = PanelPhase::expanded;
    coordinator_->hidden = true;
    coordinator_->calls.clear();
    delegate->openPanel();  // already open: only shown again
    EXPECT_EQ(coordinator_->calls, std::vector<std::string>{"show"});
}

}  // namespace
}  // namespace kelo
