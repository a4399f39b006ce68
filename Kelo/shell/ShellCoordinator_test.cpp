/*
 * Drives ShellCoordinator end to end through test doubles: a two-screen fake screen reader, fake
 * pointer monitors fed with deliver(), fake panel controllers that record their calls, and a
 * ManualScheduler whose advance() fires due timers. The fixture builds the environment, records
 * each controller made in panels_ by key, and calls start() in its constructor, so every test
 * begins with both panels placed and shown. Tests then move the fake mouse, emit desktop signals
 * or call coordinator entry points. They advance time just short of and just past the
 * coordinator's delays, then check the phase, the log lines and the recorded panel calls.
 */
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakeFullScreenWindows.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakeMissionControlWindows.hpp"
#include "Kelo/platform/testing/FakeScreenReader.hpp"
#include "Kelo/shell/ShellCoordinator.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/DateText.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/shell/testing/FakePanelController.hpp"

#include "Kelo/shell/testing/ScreenFixtures.hpp"
#include <algorithm>
#include <QDBusConnection>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::screen;

// Two 1920 × 1080 screens side by side, no camera housing: the first one is the main screen.
std::shared_ptr<FakeScreenReader> twoScreens() {
    auto reader = std::make_shared<FakeScreenReader>();
    // The second screen starts at x = 1920. Points with x of 1920 or more, such as 2500 and 2880
    // in the tests below, therefore fall on screen B.
    reader->current.screens = {screen(1, "Tela A", {0, 0, 1920, 1080}), screen(2, "Tela B", {1920, 0, 1920, 1080})};
    reader->current.onlineDisplays = {1, 2};
    reader->current.displays[1] = {{0, 0, 1920, 1080}, true, 0, false, 1, 1, 1};
    reader->current.displays[2] = {{1920, 0, 1920, 1080}, true, 0, false, 2, 2, 2};
    return reader;
}

class ShellCoordinatorTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order. defaults_ comes before registry_ and prefs_,
    // reader_ before screens_ and identity_, and events_ before the two monitors, which matches
    // the dependencies in this list.
    ShellCoordinatorTest()
        : registry_(ModuleSettingsStore(defaults_)),
          prefs_(ShellPreferencesStore(defaults_)),
          reader_(twoScreens()),
          screens_(reader_),
          identity_(reader_),
          events_(QDBusConnection("kelo-no-bus")),
          frontmost_(std::make_shared<FakeFrontmostApplication>()),
          fullScreenWindows_(std::make_shared<FakeFullScreenWindows>()),
          fullScreen_(events_, frontmost_, fullScreenWindows_),
          missionControl_(events_, std::make_shared<FakeMissionControlWindows>()) {
        // The three modules are registered in this order, which fixes the tab order that TabKeys
        // relies on: home, notas, calculadora.
        for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
            registry_.registerModule(std::make_shared<FakeModule>(d));
        }
        // Raw pointers are kept before the monitors move into the environment. The coordinator
        // owns them, and coordinator_ is declared last, so these pointers are valid in every test
        // body.
        auto zone = std::make_unique<FakeGlobalPointerMonitor>();
        auto open = std::make_unique<FakeGlobalPointerMonitor>();
        zoneMonitor_ = zone.get();
        openMonitor_ = open.get();
        ShellCoordinatorEnvironment env{scheduler_,      log_,           screens_,        identity_,
                                        events_,         fullScreen_,    missionControl_, frontmost_,
                                        std::move(zone), std::move(open)};
        // The coordinator reads the mouse and the clock from fixture fields, so tests move the
        // pointer or set time by plain assignment.
        env.mouseLocation = [this] { return mouse_; };
        env.clock = [this] { return now_; };
        // panels_ is overwritten whenever a controller is remade for a key. panel(key) therefore
        // always returns the newest fake, which the recreation test depends on.
        env.makeController = [this](const std::string& key, IslandActivityModel*) {
            auto fake = std::make_unique<FakePanelController>(key);
            panels_[key] = fake.get();
            return fake;
        };
        env.felpoAssetsAvailable = [] { return false; };
        env.reduceMotion = [] { return false; };
        env.activateSelf = [this] { ++selfActivations_; };
        coordinator_ = std::make_unique<ShellCoordinator>(prefs_, registry_, ui_, std::move(env));
        // The frontmost application is set before start, so the shortcut tests can check that
        // focus is handed back to gedit.
        frontmost_->current = RunningApplication{77, 1234, std::string("gedit")};
        coordinator_->start();
    }

    FakePanelController& panel(const std::string& key) { return *panels_.at(key); }
    // keyA and keyB are the first and second active keys after the rebuild. With both screens
    // active, they belong to Tela A and Tela B.
    const std::string& keyA() const { return coordinator_->orderedKeys().at(0); }
    const std::string& keyB() const { return coordinator_->orderedKeys().at(1); }
    // The middle of a screen's closed panel.
    Point onPill(const std::string& key) {
        const Rect r = panel(key).collapsedFrame();
        return {r.midX(), r.midY()};
    }
    bool logged(const std::string& text) const {
        const auto lines = log_.lines();
        // Coordinator lines carry the "[casca] " tag. Matching on the end of the line ignores the
        // timestamp prefix.
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.ends_with("[casca] " + text); });
    }
    void moveTo(Point p) {
        mouse_ = p;
        // Moves go through the zone monitor the same way the real pointer hook delivers them. They
        // are marked as outside the shell's own windows, so the coordinator reacts to them.
        zoneMonitor_->deliver({GlobalPointerMonitor::EventKind::moved, p, 0, false});
    }

    MemoryDefaults defaults_;
    ModuleRegistry registry_;
    ShellPreferencesModel prefs_;
    ShellUIState ui_;
    DiagnosticsLog log_{500, 50};
    ManualScheduler scheduler_;
    std::shared_ptr<FakeScreenReader> reader_;
    KeloScreens screens_;
    ScreenIdentity identity_;
    DesktopEvents events_;
    std::shared_ptr<FakeFrontmostApplication> frontmost_;
    std::shared_ptr<FakeFullScreenWindows> fullScreenWindows_;
    FullScreenMonitor fullScreen_;
    MissionControlMonitor missionControl_;
    FakeGlobalPointerMonitor* zoneMonitor_ = nullptr;
    FakeGlobalPointerMonitor* openMonitor_ = nullptr;
    std::map<std::string, FakePanelController*> panels_;
    Point mouse_{960, 500};
    Date now_ = Date(std::chrono::seconds(1'700'000'000));
    int selfActivations_ = 0;
    std::unique_ptr<ShellCoordinator> coordinator_;
};

// The centre of 1920 is 960, so the collapsed panel is centred horizontally. Its maxY equals the
// screen height of 1080.
TEST_F(ShellCoordinatorTest, StartBuildsOnePanelPerScreenAndShowsThem) {
    ASSERT_EQ(coordinator_->orderedKeys().size(), 2u);
    EXPECT_TRUE(panel(keyA()).isShown());
    EXPECT_TRUE(panel(keyB()).isShown());
    EXPECT_TRUE(zoneMonitor_->isRunning());
    EXPECT_TRUE(missionControl_.isRunning());
    // No camera housing: the automatic style draws the virtual notch at the top centre.
    const Rect a = panel(keyA()).collapsedFrame();
    EXPECT_NEAR(a.midX(), 960, 0.5);
    EXPECT_NEAR(a.maxY(), 1080, 0.5);
}

TEST_F(ShellCoordinatorTest, HoverOpensAfterTheWaitOnlyWhileThePointerStaysOnThePill) {
    // Entering the pill only prepares the panel. It opens after the hover wait, which 0.031 s of
    // scheduler time covers.
    moveTo(onPill(keyA()));
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_EQ(panel(keyA()).calls.back(), "prepare");
    scheduler_.advance(0.031);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    EXPECT_EQ(coordinator_->origin(), OpenOrigin::hover);
    EXPECT_TRUE(logged("painel aberto (hover)"));
    // The open-state pointer monitor runs only while a panel is expanded. The next test shows it
    // stopped after a close.
    EXPECT_TRUE(openMonitor_->isRunning());
    EXPECT_EQ(ui_.selectedTab(), ModuleID("home"));

    coordinator_->finishCollapse(true);
    moveTo({960, 500});
    moveTo(onPill(keyB()));
    // The pointer reaches screen B's pill and leaves within the wait, so the pending open is
    // dropped and nothing opens even after 0.05 s.
    moveTo({2880, 500});  // left within the wait
    scheduler_.advance(0.05);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
}

// The notch style closes 0.4 s after the pointer leaves. 0.3 s is too soon, re-entering cancels
// the close, and 0.41 s after a fresh exit the panel closes.
TEST_F(ShellCoordinatorTest, LeavingClosesAfterTheStylesDelayUnlessThePointerReturns) {
    moveTo(onPill(keyA()));
    scheduler_.advance(0.031);
    coordinator_->mouseExited(keyA());
    scheduler_.advance(0.3);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);  // notch: 0.4 s
    coordinator_->mouseEntered(keyA());  // back in: cancelled
    scheduler_.advance(1);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    coordinator_->mouseExited(keyA());
    scheduler_.advance(0.41);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("painel fechado (mouse saiu)"));
    EXPECT_FALSE(openMonitor_->isRunning());
}

// A row dragged out of the panel: the pointer leaves, the user clicks on
// another window to drop, the keyboard goes; the panel stays open and its
// content mounted until the drag ends, then the ordinary exit rule applies.
TEST_F(ShellCoordinatorTest, AContentDragHoldsThePanelUntilTheDropThenTheExitRuleRunsOnce) {
    moveTo(onPill(keyA()));
    scheduler_.advance(0.031);
    ASSERT_EQ(coordinator_->phase(), PanelPhase::expanded);
    // Counts the "close" calls recorded by panel A, which is how the test checks that the content
    // stays mounted.
    const auto closes = [&] { return std::count(panel(keyA()).calls.begin(), panel(keyA()).calls.end(), "close"); };

    // t = 0: the pointer left just before the drag began: its close is called off.
    coordinator_->mouseExited(keyA());
    scheduler_.advance(0.2);
    coordinator_->setContentDragHold(true);
    EXPECT_TRUE(coordinator_->contentDragHeld());
    // t = 0.2 … 3.2: out of the panel, a click elsewhere, the keyboard lost.
    mouse_ = {300, 300};
    openMonitor_->deliver({GlobalPointerMonitor::EventKind::moved, mouse_, 0, false});
    coordinator_->mouseExited(keyA());
    scheduler_.advance(1);
    openMonitor_->deliver({GlobalPointerMonitor::EventKind::leftDown, mouse_, 5, false});
    coordinator_->outsideClick();
    scheduler_.advance(1);
    // The coordinator may leave the resign callback unset, so it is called only if present.
    if (panel(keyA()).onResignKey) panel(keyA()).onResignKey();
    scheduler_.advance(1);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    EXPECT_EQ(closes(), 0) << "nothing unmounts during the drag";

    // t = 3.2: dropped outside; the exit check runs once and closes after the style's delay.
    coordinator_->setContentDragHold(false);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    scheduler_.advance(0.41);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("painel fechado (mouse saiu)"));
    EXPECT_EQ(closes(), 1);

    // A drop back inside the panel leaves it open.
    coordinator_->expand(keyA(), OpenOrigin::hover);
    ASSERT_EQ(coordinator_->phase(), PanelPhase::expanded);
    coordinator_->setContentDragHold(true);
    // The pointer sits inside screen A's panel area when the hold ends, so the exit rule finds it
    // inside and leaves the panel open.
    mouse_ = {960, 1060};
    coordinator_->setContentDragHold(false);
    scheduler_.advance(2);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    EXPECT_FALSE(coordinator_->contentDragHeld());
}

// Each row records whether leaving the panel closes it and, if it stays open, whether a click
// outside does. The origin and the open-trigger preference decide both.
TEST_F(ShellCoordinatorTest, OpeningAndClosingTable) {
    struct Case {
        const char* name;
        OpenOrigin origin;
        OpenTrigger trigger;
        bool exitCloses;
        bool outsideClickCloses;
    };
    const Case cases[] = {
        {"hover", OpenOrigin::hover, OpenTrigger::hover, true, false},
        {"click", OpenOrigin::click, OpenTrigger::hover, true, true},
        {"shortcut", OpenOrigin::shortcut, OpenTrigger::hover, false, true},
        {"test", OpenOrigin::test, OpenTrigger::hover, false, false},
        {"click trigger, click", OpenOrigin::click, OpenTrigger::click, false, true},
    };
    for (const auto& c : cases) {
        prefs_.update([&](ShellPreferences& p) { p.openTrigger = c.trigger; });
        coordinator_->expand(keyA(), c.origin);
        panel(keyA()).key = false;
        ASSERT_EQ(coordinator_->phase(), PanelPhase::expanded) << c.name;
        coordinator_->mouseExited(keyA());
        // 0.5 s exceeds the notch style's 0.4 s leave delay, so any case whose exit rule applies
        // has closed by now.
        scheduler_.advance(0.5);
        EXPECT_EQ(coordinator_->phase() == PanelPhase::collapsed, c.exitCloses) << c.name;
        if (coordinator_->phase() == PanelPhase::expanded) {
            openMonitor_->deliver({GlobalPointerMonitor::EventKind::leftDown, {100, 100}, 5, false});
            EXPECT_EQ(coordinator_->phase() == PanelPhase::collapsed, c.outsideClickCloses) << c.name;
        }
        if (coordinator_->phase() == PanelPhase::expanded) coordinator_->finishCollapse(true);
        // Six seconds let every timer started by this case fire before the next row, including the
        // 5 s test-pill timer.
        scheduler_.advance(6);
    }
}

TEST_F(ShellCoordinatorTest, ClicksInKelosOwnWindowsAreNotOutsideClicks) {
    coordinator_->expand(keyA(), OpenOrigin::click);
    // The press is flagged as inside the shell's own window, so it is not treated as an outside
    // click even when the panel was opened by a click.
    openMonitor_->deliver({GlobalPointerMonitor::EventKind::leftDown, {960, 1070}, 9, true});
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
}

TEST_F(ShellCoordinatorTest, ShortcutOpensOnThePointersScreenTakesTheKeyboardAndHandsFocusBack) {
    // x = 2500 lies between 1920 and 3840, so the shortcut opens screen B's panel and makes it
    // key.
    mouse_ = {2500, 300};
    coordinator_->toggleFromShortcut();
    EXPECT_EQ(coordinator_->expandedKey(), keyB());
    EXPECT_EQ(coordinator_->origin(), OpenOrigin::shortcut);
    EXPECT_EQ(panel(keyB()).calls.back(), "makeKey");
    coordinator_->toggleFromShortcut();
    EXPECT_TRUE(logged("painel fechado (atalho)"));
    // Closing from the shortcut activates the previous frontmost application exactly once.
    EXPECT_EQ(frontmost_->activations, 1);
    EXPECT_EQ(frontmost_->lastActivated->identifier, "gedit");
}

TEST_F(ShellCoordinatorTest, KeyboardModePlanBAndResignGrace) {
    // Every fake refuses makeKey. After 0.16 s the coordinator falls back to activating itself,
    // which is plan B.
    for (auto& [key, p] : panels_) p->keyOnRequest = false;
    coordinator_->toggleFromShortcut();
    scheduler_.advance(0.16);
    EXPECT_TRUE(logged("makeKey não bastou; ativando o app (plano B)"));
    EXPECT_EQ(selfActivations_, 1);
    panel(keyA()).onResignKey();  // inside the 0.8 s grace
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    // 0.16 + 0.7 = 0.86 s, which is past the 0.8 s grace, so this resign closes the panel. Because
    // the app had activated itself, focus goes back to gedit.
    scheduler_.advance(0.7);
    panel(keyA()).onResignKey();
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("painel fechado (painel perdeu o teclado)"));
    EXPECT_EQ(frontmost_->activations, 1);  // it had activated itself: focus goes back
}

// openTab opens on the named tab and switches tabs while the panel is open. Naming the tab already
// shown closes the panel. A disabled module is ignored and logged.
TEST_F(ShellCoordinatorTest, ModuleShortcutsToggleTheirTab) {
    coordinator_->openTab("notas");
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    EXPECT_EQ(ui_.selectedTab(), ModuleID("notas"));  // the selection is kept
    coordinator_->openTab("calculadora");
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    EXPECT_EQ(ui_.selectedTab(), ModuleID("calculadora"));
    coordinator_->openTab("calculadora");
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("painel fechado (atalho do módulo)"));
    registry_.setEnabled(false, "notas");
    coordinator_->openTab("notas");
    EXPECT_TRUE(logged("atalho de módulo ignorado: notas está desligado"));
}

TEST_F(ShellCoordinatorTest, TabKeys) {
    coordinator_->expand(keyA(), OpenOrigin::click);
    // Digit 3 selects the third registered module. Digit 4 is past the three tabs and changes
    // nothing.
    panel(keyA()).onDigit(3);
    EXPECT_EQ(ui_.selectedTab(), ModuleID("calculadora"));
    panel(keyA()).onDigit(4);  // past the tabs: nothing
    EXPECT_EQ(ui_.selectedTab(), ModuleID("calculadora"));
    // Stepping forward from the last tab wraps to home, and stepping back from home wraps to
    // calculadora.
    panel(keyA()).onTabStep(true);
    EXPECT_EQ(ui_.selectedTab(), ModuleID("home"));
    panel(keyA()).onTabStep(false);
    EXPECT_EQ(ui_.selectedTab(), ModuleID("calculadora"));
    panel(keyA()).onEscape();
    EXPECT_TRUE(logged("painel fechado (Esc)"));
}

// The test pill ignores outside clicks and closes on its 5 s timer. At 4.9 s it is still open, and
// at 5.1 s it is closed. An unknown key makes showTestPill return false.
TEST_F(ShellCoordinatorTest, TestPillClosesAfterFiveSecondsAndIgnoresOutsideClicks) {
    EXPECT_TRUE(coordinator_->showTestPill(keyB()));
    openMonitor_->deliver({GlobalPointerMonitor::EventKind::leftDown, {100, 100}, 5, false});
    scheduler_.advance(4.9);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);
    scheduler_.advance(0.2);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("painel fechado (fim do teste de 5 s)"));
    EXPECT_FALSE(coordinator_->showTestPill("tela que não existe"));
}

TEST_F(ShellCoordinatorTest, HidingForTheUserAndFullScreenButForcedOpeningsShow) {
    coordinator_->setUserHidden(true);
    EXPECT_FALSE(panel(keyA()).isShown());
    // Hiding for the user also stops the Mission Control monitor.
    EXPECT_FALSE(missionControl_.isRunning());
    // A shortcut opening shows even a user-hidden panel. Closing it hides the panel again, until
    // setUserHidden(false) shows it.
    coordinator_->toggleFromShortcut();  // a shortcut opening shows even a hidden panel
    EXPECT_TRUE(panel(keyA()).isShown());
    coordinator_->toggleFromShortcut();
    EXPECT_FALSE(panel(keyA()).isShown());
    coordinator_->setUserHidden(false);
    EXPECT_TRUE(panel(keyA()).isShown());
    EXPECT_TRUE(logged("mostrada de novo"));
}

TEST_F(ShellCoordinatorTest, MissionControlClosesFadesAndRefusesOpenings) {
    coordinator_->expand(keyA(), OpenOrigin::click);
    // Mission Control closes the open panel and fades every other panel with animation. Openings
    // are refused until it ends, when the panels fade back in.
    coordinator_->missionControlChanged(true);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("painel fechado (Mission Control)"));
    EXPECT_EQ(panel(keyB()).calls.back(), "mcHide animated");
    coordinator_->expand(keyA(), OpenOrigin::click);
    EXPECT_TRUE(logged("abertura ignorada: Mission Control aberto"));
    coordinator_->missionControlChanged(false);
    EXPECT_EQ(panel(keyB()).calls.back(), "mcShow animated");
}

TEST_F(ShellCoordinatorTest, WindowDragsSuppressHoverUntilThePointerMovesAway) {
    coordinator_->expand(keyA(), OpenOrigin::hover);
    // A confirmed window drag closes a hover-opened panel and suppresses hover opening until the
    // drag ends. A left press on the pill still opens it as a click.
    coordinator_->windowDragChanged(true, "drag confirmado");
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
    EXPECT_TRUE(logged("hover suprimido (drag confirmado)"));
    moveTo({960, 500});
    moveTo(onPill(keyA()));
    EXPECT_TRUE(logged("hover ignorado: arrasto de janela do split (ou cooldown/rearme)"));
    coordinator_->windowDragChanged(false, "mouseUp");
    EXPECT_TRUE(logged("hover liberado (mouseUp)"));
    zoneMonitor_->deliver({GlobalPointerMonitor::EventKind::leftDown, onPill(keyA()), 0, false});
    EXPECT_EQ(coordinator_->phase(), PanelPhase::expanded);  // a click opens at any time
    EXPECT_EQ(coordinator_->origin(), OpenOrigin::click);
}

TEST_F(ShellCoordinatorTest, DragWatchdogReleasesAfterTenSilentSeconds) {
    coordinator_->windowDragChanged(true, "drag confirmado");
    // The watchdog releases the suppression after 10 s with no drag events. 11 s is past it.
    scheduler_.advance(11);
    EXPECT_TRUE(logged("hover liberado (timeout de segurança)"));
    EXPECT_FALSE(coordinator_->hoverSuppression().isActive);
}

TEST_F(ShellCoordinatorTest, ScreenChangesDebounceIntoOneRebuildAndAVerify) {
    const int appliesBefore = panel(keyA()).applies;
    // Five signals inside the 0.3 s debounce give no apply at 0.29 s and exactly one apply at 0.31
    // s.
    for (int i = 0; i < 5; ++i) emit events_.screensChanged();
    scheduler_.advance(0.29);
    EXPECT_EQ(panel(keyA()).applies, appliesBefore);
    scheduler_.advance(0.02);
    EXPECT_EQ(panel(keyA()).applies, appliesBefore + 1);
    EXPECT_TRUE(logged("telas mudaram; reposicionando"));

    // The open screen goes away: its panel closes as part of the rebuild.
    coordinator_->expand(keyB(), OpenOrigin::click);
    // Screen B is removed while its panel is open. The rebuild leaves one active key and collapses
    // the panel as part of erasing its controller.
    reader_->current.screens.pop_back();
    reader_->current.onlineDisplays = {1};
    emit events_.screensChanged();
    scheduler_.advance(0.31);
    EXPECT_EQ(coordinator_->orderedKeys().size(), 1u);
    EXPECT_EQ(coordinator_->phase(), PanelPhase::collapsed);
}

TEST_F(ShellCoordinatorTest, PanelsOutOfPlaceAreReassertedThenRecreated) {
    // insideOverride false makes the fake report its panel as outside its screen. recreatePanels
    // then discards it, which raises the count for key A to 1, and builds a new fake.
    panel(keyA()).insideOverride = false;
    coordinator_->recreatePanels();
    // 0.7 s lets start's pending 0.6 s verify run against the new fake, which reports itself
    // inside.
    scheduler_.advance(0.7);
    const std::string key = keyA();
    // panels_ now holds the recreated fake. Making it report outside means the verify after the
    // Space change reasserts it, finds it still outside and discards it again, so the count
    // reaches 2.
    panels_[key]->insideOverride = false;
    emit events_.workspaceChanged();
    scheduler_.advance(0.61);
    EXPECT_TRUE(logged("verificação (Space mudou): painel de uma tela fora do lugar ou invisível; reafirmando"));
    EXPECT_GE(coordinator_->recreateCount(key), 2);
    EXPECT_TRUE(logged("painel recriado (total 2)"));
}

TEST_F(ShellCoordinatorTest, DiagnosticsTexts) {
    // A hover on screen A's pill at a fractional point: whole points, cut toward zero.
    moveTo({959.6, 1079.5});
    const auto lines = coordinator_->screenDebugLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find("; frame ")),
              "Tela A: sem notch; modo efetivo notch (notch pedido, mas a tela não tem: usando fallback)");
    EXPECT_NE(lines[0].find("frame x=0 y=0 1920x1080"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("painel existe: sim; painel mostrado: sim; janela visível: sim"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Tela B: sem notch"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("frame x=1920 y=0 1920x1080"), std::string::npos) << lines[1];

    const std::string pill = coordinator_->pillDiagnosticsText();
    const std::string hover = "  último hover: " + text::formatDate(now_, "HH:mm:ss") +
                              " — mouse (959, 1079) na tela Tela A, via zona global do mouse; painéis recriados: 0 "
                              "vez(es)";
    EXPECT_NE(pill.find(hover), std::string::npos) << pill;
    EXPECT_NE(pill.find("  último hover: nenhum hover registrado"), std::string::npos) << "screen B had none";
    // No occlusion reading exists here: the report says so instead of guessing "visível".
    EXPECT_NE(pill.find("; oclusão: desconhecida"), std::string::npos) << pill;
    EXPECT_EQ(pill.find("oclusão: visível"), std::string::npos);
    EXPECT_NE(pill.find("  o que bloqueia a criação/exibição: nada encontrado"), std::string::npos) << pill;

    // A display target that names no screen: every screen keeps its panel, and the line says why.
    prefs_.update([](ShellPreferences& p) {
        p.displayMode = KeloDisplayMode::specific;
        p.displayTargetID = "nenhuma";
    });
    coordinator_->rebuildScreens();
    const std::string display = coordinator_->displayDiagnosticLine();
    EXPECT_EQ(display, "Mostrar em=específica, telas ativas=2/2, tela escolhida=ausente (sem nome), caiu para todas");
    EXPECT_EQ(coordinator_->orderedKeys().size(), 2u);
}

TEST_F(ShellCoordinatorTest, SplitAppearanceOfAScreenItsStyleAndItsShownIsland) {
    // The preferences set here must appear unchanged in every case's appearance, whatever the
    // style.
    prefs_.update([](ShellPreferences& p) {
        p.surfaceStyle = SurfaceStylePreference::material;
        p.closedSurface = ClosedSurfacePreference::matchPanel;
        p.backgroundOpacity = 0.7;
    });
    const auto screens = screens_.usable("teste", false);
    ASSERT_EQ(screens.size(), 2u);
    const KeloScreen unknown = screen(9, "Tela C", {3840, 0, 1280, 800});
    const std::string a = keyA();
    const std::string b = keyB();
    struct Case {
        const char* what;
        std::function<void()> setUp;
        KeloScreen screen;
        ShellStyle style;
        // The screen whose island frame is expected, read after the set-up.
        std::optional<std::string> frameOf;
    };
    // The cases run in order and share state. The third hides the panels, and the fourth shows
    // them again before giving panel A an empty collapsed frame, so neither case yields a capsule
    // frame.
    const Case cases[] = {
        {"notch, shown", [] {}, screens[0], ShellStyle::notch, a},
        {"a pill of its own, shown",
         [&] {
             prefs_.update([&](ShellPreferences& p) { p.screenOverrides[b] = ShellStyle::pill; });
             coordinator_->rebuildScreens();
         },
         screens[1], ShellStyle::pill, b},
        {"hidden by the user", [&] { coordinator_->setUserHidden(true); }, screens[0], ShellStyle::notch, std::nullopt},
        {"shown with an empty frame",
         [&] {
             coordinator_->setUserHidden(false);
             panel(a).apply(PanelFrames{}, ShellStyle::notch, 0, prefs_.prefs(), {}, KeloFelpoLayout::disabled());
         },
         screens[0], ShellStyle::notch, std::nullopt},
        // A screen the shell does not list: its own look, a pill where it has no notch.
        {"unknown to the shell", [] {}, unknown, ShellStyle::pill, std::nullopt},
    };
    for (const Case& c : cases) {
        c.setUp();
        const SplitTrayAppearance appearance = coordinator_->splitAppearance(c.screen);
        EXPECT_EQ(appearance.style, c.style) << c.what;
        if (c.frameOf) {
            ASSERT_TRUE(appearance.capsuleFrame) << c.what;
            EXPECT_EQ(*appearance.capsuleFrame, panel(*c.frameOf).collapsedFrame()) << c.what;
            EXPECT_FALSE(appearance.capsuleFrame->isEmpty()) << c.what;
        } else {
            EXPECT_EQ(appearance.capsuleFrame, std::nullopt) << c.what;
        }
        EXPECT_EQ(appearance.surface, SurfaceStylePreference::material) << c.what;
        EXPECT_EQ(appearance.closedSurface, ClosedSurfacePreference::matchPanel) << c.what;
        EXPECT_EQ(appearance.opacity, 0.7) << c.what;
    }
}

TEST_F(ShellCoordinatorTest, WindowDragStepsKeepTheHoverSuppressionAlive) {
    // Touching the suppression without a drag does nothing. During a drag, each touch moves
    // lastEvent forward. Four touches 4 s apart span 16 s, beyond the 10 s timeout, and the
    // suppression is still active. 11 s of silence then releases it.
    coordinator_->touchHoverSuppression();
    EXPECT_FALSE(coordinator_->hoverSuppression().isActive) << "no drag: nothing to keep alive";
    coordinator_->windowDragChanged(true, "drag confirmado");
    for (int i = 0; i < 4; ++i) {
        scheduler_.advance(4);
        coordinator_->touchHoverSuppression();
    }
    EXPECT_TRUE(coordinator_->hoverSuppression().isActive) << "16 s of steps outlast the 10 s timeout";
    EXPECT_EQ(coordinator_->hoverSuppression().lastEvent, scheduler_.now());
    scheduler_.advance(11);
    EXPECT_FALSE(coordinator_->hoverSuppression().isActive);
}

}  // namespace
}  // namespace kelo
