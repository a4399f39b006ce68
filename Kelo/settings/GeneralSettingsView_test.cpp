/*
 * Tests for the General settings page, each of which builds a fresh GeneralPage fixture. The
 * fixture builds the view over in-memory defaults, a manual scheduler and main executor, a fake
 * screen reader, fake shortcuts and login lambdas that log their calls. The tests drive the
 * controls through the signals a user would fire and read back the preferences model, the
 * `changes` counter, the saved keys and the logged calls. The same setup checks one save per real
 * change, the reset button, slider steps and clamping, screen-change bursts, live trust, login
 * answers, the Alt-only footer, the icon and the shortcut advice.
 */
#include "Kelo/settings/GeneralSettingsView.hpp"

#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/ShortcutRecorder.hpp"
#include "Kelo/kit/testing/FakeShortcutRecording.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeScreenReader.hpp"
#include "Kelo/settings/SettingsControls.hpp"
#include "Kelo/settings/testing/SettingsPageHost.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/testing/ScreenFixtures.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

namespace kelo {
namespace {

using testing::FakeShortcutRecording;

// Two 1920 × 1080 screens side by side; the first is the main screen.
std::shared_ptr<FakeScreenReader> twoScreens() {
    // Each test reads and changes `current` to play a screen being added or removed before it
    // emits screensChanged.
    auto reader = std::make_shared<FakeScreenReader>();
    reader->current.screens = {testing::screen(1, "Tela A", {0, 0, 1920, 1080}),
                               testing::screen(2, "Tela B", {1920, 0, 1920, 1080})};
    // The online list and the display entries use the same ids as the two screens, so a test that
    // takes Tela B away must drop id 2 from all three.
    reader->current.onlineDisplays = {1, 2};
    reader->current.displays[1] = {{0, 0, 1920, 1080}, true, 0, false, 1, 1, 1};
    reader->current.displays[2] = {{1920, 0, 1920, 1080}, true, 0, false, 2, 2, 2};
    return reader;
}

// The page over models and fakes a test can reach: the shell preferences on
// memory defaults, the split controller with a trust the test sets, the
// screens of a fake reader, the login item's answers and the shortcuts.
class GeneralPage {
public:
    // `before` runs once the plain members hold their initial values but before any model or the
    // view exists. It can therefore seed stored keys, trust, login status, mascot or version that
    // the constructor reads. For example, the clamping test writes a raw panelWidth here.
    explicit GeneralPage(const std::function<void(GeneralPage&)>& before = {}) {
        if (before) before(*this);
        // The model's store sits on `defaults`, so nothingSaved can see every key the page writes.
        prefs = std::make_unique<ShellPreferencesModel>(ShellPreferencesStore(defaults));
        // Every change the model reports is counted, so a test can tell one write from none or
        // two.
        prefs->onChange = [this](const ShellPreferences&) { ++changes; };
        // The split controller gets its own `splitDefaults`, so none of its keys can show up in
        // `defaults` and upset nothingSaved.
        SplitScreenEnvironment env(scheduler, main, splitDefaults, events);
        // Trust is read from the atomic on every ask, so a test can grant it after the page is
        // built.
        env.isProcessTrusted = [this] { return trusted.load(); };
        split = std::make_unique<SplitScreenController>(std::move(env));
        // The state's login status comes from `loginStatus` and its advice comes from the fake
        // shortcuts for togglePanel.
        state = std::make_unique<SettingsViewState>(SettingsViewState::Sources{
            [this] { return loginStatus; }, [this] { return shortcuts.advice(HotKeyCatalog::togglePanel); }});
        // Read once now, so the state already holds any status the `before` hook set when the view
        // is built.
        state->syncLoginStatus();
        GeneralPageServices services;
        // Each call is logged. On failure it returns the failure text and leaves `loginStatus` as
        // it was, so the page keeps the switch off and shows the text. On success the status
        // becomes enabled for on and notRegistered for off.
        services.setLoginEnabled = [this](bool on) -> std::optional<std::string> {
            calls.push_back(on ? "login on" : "login off");
            if (loginFailure) return loginFailure;
            loginStatus = on ? LoginItemService::Status::enabled : LoginItemService::Status::notRegistered;
            return std::nullopt;
        };
        services.openLoginItemsFolder = [this] { calls.push_back("open autostart"); };
        services.loadAppIcon = [] { return KeloAppIconChoice::standard; };
        // Save and apply share one log, so the icon test can check their order.
        services.saveAppIcon = [this](KeloAppIconChoice c) { calls.push_back("save " + AppIconChoice::rawValue(c)); };
        services.applyAppIcon = [this](KeloAppIconChoice c) { calls.push_back("apply " + AppIconChoice::rawValue(c)); };
        services.version = version;
        services.build = build;
        services.mascotAvailable = [this] { return mascot; };
        services.shortcuts = &shortcuts;
        // Backup is null, so the page builds no backup section. `events` is passed, so the display
        // rows follow screensChanged.
        view = new GeneralSettingsView(SettingsPageContext{navigation, *state},
                                       GeneralPageInputs{*prefs, split.get(), &events, reader, nullptr}, services);
        // The page is shown and given room because isVisible is true only for shown widgets.
        // processEvents lets the first layout and show settle before a test looks.
        view->resize(560, 1200);
        view->show();
        QApplication::processEvents();
    }
    // The view has no parent and is deleted here, in the destructor body, while prefs, split and
    // state, which it refers to, are still alive.
    ~GeneralPage() { delete view; }

    // Nothing written under the shell's keys yet.
    bool nothingSaved() const {
        // Any key under the shell's prefix means the page wrote something.
        for (const auto& key : defaults.keys()) {
            if (key.starts_with("kelo.shell.")) return false;
        }
        return true;
    }
    const ShellPreferences& p() const { return prefs->prefs(); }

    MemoryDefaults defaults;
    MemoryDefaults splitDefaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    // Nothing here listens on a bus. The tests fire screensChanged themselves with emit.
    DesktopEvents events{QDBusConnection("kelo-no-bus")};
    std::atomic<bool> trusted{false};
    std::shared_ptr<FakeScreenReader> reader = twoScreens();
    FakeShortcutRecording shortcuts;
    SettingsNavigation navigation;
    LoginItemService::Status loginStatus = LoginItemService::Status::notRegistered;
    std::optional<std::string> loginFailure;
    // With these, the footer reads "Kelo v1.4.2 (87)".
    std::string version = "1.4.2";
    std::string build = "87";
    bool mascot = true;
    std::vector<std::string> calls;
    int changes = 0;

    // Declared after scheduler, main, events and defaults, so these are destroyed before the
    // objects they were built on.
    std::unique_ptr<ShellPreferencesModel> prefs;
    std::unique_ptr<SplitScreenController> split;
    std::unique_ptr<SettingsViewState> state;
    GeneralSettingsView* view = nullptr;
};

TEST(GeneralSettingsViewTest, EveryControlSavesANewValueOnceAndTheCurrentValueNotAtAll) {
    struct Case {
        const char* control;
        std::function<void(GeneralSettingsView&)> same;
        std::function<void(GeneralSettingsView&)> other;
        std::function<bool(const ShellPreferences&)> changed;
        // Clicking a switch a second time would flip it back. So its repeat uses `same`, which
        // re-emits toggled with the state it now holds.
        bool repeatOther = true;  // a switch's click flips it back instead
    };
    const auto pick = [](QComboBox* (GeneralSettingsView::*picker)() const, int index) {
        // activated is what a user's pick fires. setCurrentIndex would not fire it, so the page's
        // handler would not run.
        return [picker, index](GeneralSettingsView& v) { emit(v.*picker)()->activated(index); };
    };
    const auto flip = [](SettingsSwitch* (GeneralSettingsView::*control)() const, bool same) {
        return [control, same](GeneralSettingsView& v) {
            SettingsSwitch* s = (v.*control)();
            if (same) {
                // Emits toggled with the current state, as if the switch reported the value it
                // already had.
                emit s->toggled(s->isChecked());
            } else {
                s->click();
            }
        };
    };
    const auto slide = [](QSlider* (GeneralSettingsView::*control)() const, int steps) {
        // The slider counts tens of points: 53 is 530 and 22 is 220. The `same` values 52 and 32
        // match the default 520 × 320.
        return [control, steps](GeneralSettingsView& v) { emit(v.*control)()->valueChanged(steps); };
    };
    // Index 0 of each picker must hold the default, since picking it has to write nothing. For the
    // rest, Modo 2 is pill, trigger 1 is click and Estilo 2 is solid.
    const Case cases[] = {
        {"Modo", pick(&GeneralSettingsView::styleModePicker, 0), pick(&GeneralSettingsView::styleModePicker, 2),
         [](const ShellPreferences& p) { return p.styleMode == ShellStyleMode::pill; }},
        {"Abrir o painel", pick(&GeneralSettingsView::triggerPicker, 0), pick(&GeneralSettingsView::triggerPicker, 1),
         [](const ShellPreferences& p) { return p.openTrigger == OpenTrigger::click; }},
        {"Estilo", pick(&GeneralSettingsView::surfaceStylePicker, 0), pick(&GeneralSettingsView::surfaceStylePicker, 2),
         [](const ShellPreferences& p) { return p.surfaceStyle == SurfaceStylePreference::solid; }},
        {"tela cheia", flip(&GeneralSettingsView::hideFullScreenSwitch, true),
         flip(&GeneralSettingsView::hideFullScreenSwitch, false),
         [](const ShellPreferences& p) { return p.hideInFullScreen != ShellPreferences().hideInFullScreen; }, false},
        {"Felpo", flip(&GeneralSettingsView::felpoSwitch, true), flip(&GeneralSettingsView::felpoSwitch, false),
         [](const ShellPreferences& p) { return p.felpoEnabled != ShellPreferences().felpoEnabled; }, false},
        {"Dividir", flip(&GeneralSettingsView::splitSwitch, true), flip(&GeneralSettingsView::splitSwitch, false),
         [](const ShellPreferences& p) { return p.splitByNotch != ShellPreferences().splitByNotch; }, false},
        {"Largura", slide(&GeneralSettingsView::widthSlider, 52), slide(&GeneralSettingsView::widthSlider, 53),
         [](const ShellPreferences& p) { return p.panelWidth == 530; }},
        {"Altura", slide(&GeneralSettingsView::heightSlider, 32), slide(&GeneralSettingsView::heightSlider, 22),
         [](const ShellPreferences& p) { return p.panelHeight == 220; }},
        {"Mostrar em", pick(&GeneralSettingsView::displayPicker, 0), pick(&GeneralSettingsView::displayPicker, 2),
         [](const ShellPreferences& p) { return p.displayMode != ShellPreferences().displayMode; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // A fresh page per case, so `changes` and the saved keys start empty.
        GeneralPage page;
        c.same(*page.view);
        EXPECT_EQ(page.changes, 0);
        EXPECT_TRUE(page.nothingSaved());
        EXPECT_EQ(page.p(), ShellPreferences());

        c.other(*page.view);
        EXPECT_EQ(page.changes, 1);
        EXPECT_TRUE(c.changed(page.p()));
        // Saved: a fresh store reads the same preferences back.
        EXPECT_EQ(ShellPreferencesStore(page.defaults).load(), page.p());
        // Again the value it holds now.
        (c.repeatOther ? c.other : c.same)(*page.view);
        // Sending the value it now holds again must not write a second time.
        EXPECT_EQ(page.changes, 1);
    }
}

TEST(GeneralSettingsViewTest, ResetWritesOnlyItsFiveFieldsAndNothingWhenTheyHoldTheirDefaults) {
    GeneralPage page;
    // With every field at its default, reset writes nothing at all.
    page.view->resetButton()->click();
    EXPECT_EQ(page.changes, 0);
    EXPECT_TRUE(page.nothingSaved());

    // The five fields reset owns change, along with three it must leave alone: styleMode,
    // openTrigger and felpoEnabled.
    page.prefs->update([](ShellPreferences& p) {
        p.panelWidth = 700;
        p.panelHeight = 400;
        p.backgroundOpacity = 0.6;
        p.surfaceStyle = SurfaceStylePreference::material;
        p.closedSurface = ClosedSurfacePreference::matchPanel;
        p.styleMode = ShellStyleMode::pill;
        p.openTrigger = OpenTrigger::click;
        p.felpoEnabled = false;
    });
    page.changes = 0;
    page.view->resetButton()->click();
    // All five fields go back in a single update.
    EXPECT_EQ(page.changes, 1);
    ShellPreferences expected;
    expected.styleMode = ShellStyleMode::pill;
    expected.openTrigger = OpenTrigger::click;
    expected.felpoEnabled = false;
    EXPECT_EQ(page.p(), expected);
    // The value label and the picker follow the model after the reset.
    EXPECT_EQ(page.view->widthValue()->text(), "520");
    EXPECT_EQ(page.view->surfaceStylePicker()->currentIndex(), 0);
}

TEST(GeneralSettingsViewTest, SlidersMoveInStepsOfTenInsideTheirRangesAndShowWholePoints) {
    GeneralPage page;
    QSlider* width = page.view->widthSlider();
    QSlider* height = page.view->heightSlider();
    // Slider units are tens of points: width runs from 38 to 76 and height from 22 to 56.
    EXPECT_EQ(width->minimum() * 10, 380);
    EXPECT_EQ(width->maximum() * 10, 760);
    EXPECT_EQ(height->minimum() * 10, 220);
    EXPECT_EQ(height->maximum() * 10, 560);
    EXPECT_EQ(page.view->widthValue()->text(), "520");  // never "520.0"
    EXPECT_EQ(page.view->heightValue()->text(), "320");

    // Keys: one step a press, stopping at the ends; each step is saved.
    width->setFocus();
    QTest::keyClick(width, Qt::Key_Right);
    EXPECT_EQ(page.p().panelWidth, 530);
    EXPECT_EQ(page.changes, 1);
    EXPECT_EQ(page.view->widthValue()->text(), "530");
    // From 530, 23 presses reach 760 (53 to 76). The other 37 stop at the end and save nothing, so
    // changes is 1 + 23 = 24.
    for (int i = 0; i < 60; ++i) QTest::keyClick(width, Qt::Key_Right);
    EXPECT_EQ(page.p().panelWidth, 760);
    EXPECT_EQ(page.changes, 24);
    // Already at the maximum, End moves nothing and writes nothing.
    QTest::keyClick(width, Qt::Key_End);
    EXPECT_EQ(page.changes, 24);
    // QSlider clamps 0 up to its minimum of 22, so 220 is saved.
    height->setValue(0);
    EXPECT_EQ(page.p().panelHeight, 220);
    EXPECT_EQ(std::fmod(page.p().panelHeight, 10), 0);
}

TEST(GeneralSettingsViewTest, StoredSizesOutOfRangeOrNotFiniteShowClamped) {
    struct Case {
        double width;
        const char* shown;
    };
    // NaN and infinity fall back to 520, 1e9 and -5 clamp to 760 and 380, and 525.7 shows as 525,
    // so a fraction is cut and not rounded.
    const Case cases[] = {{std::nan(""), "520"},
                          {1e9, "760"},
                          {-5, "380"},
                          {525.7, "525"},
                          {std::numeric_limits<double>::infinity(), "520"}};
    for (const Case& c : cases) {
        // The raw double is stored under the width key before the model first loads it.
        GeneralPage page([&c](GeneralPage& p) { p.defaults.set("kelo.shell.panelWidth", c.width); });
        EXPECT_EQ(page.view->widthValue()->text(), c.shown) << c.width;
        // Whatever the stored value, the slider stays inside its range.
        EXPECT_GE(page.view->widthSlider()->value() * 10, 380);
        EXPECT_LE(page.view->widthSlider()->value() * 10, 760);
    }
    // A whole double prints without a decimal part.
    EXPECT_EQ(GeneralSettingsView::pointsText(520.0), "520");
}

TEST(GeneralSettingsViewTest, DisplayRowsFollowTheScreensOncePerBurstAndExplainAChoiceTheyCannotHonour) {
    GeneralPage page;
    QComboBox* picker = page.view->displayPicker();
    EXPECT_EQ(page.view->displayCaption()->text(), GeneralSettingsView::displayHelp);
    int screenB = -1;
    for (int i = 0; i < picker->count(); ++i) {
        // Entries depend on the screens, so Tela B's entry is found by its text instead of a fixed
        // index.
        if (picker->itemText(i).startsWith("Só em: Tela B")) screenB = i;
    }
    ASSERT_GE(screenB, 0) << picker->count();
    emit picker->activated(screenB);
    EXPECT_EQ(page.p().displayMode, KeloDisplayMode::specific);
    EXPECT_EQ(picker->currentIndex(), screenB);
    const int itemsWithTwo = picker->count();

    // What one look at the screens costs.
    int readsBefore = page.reader->reads;
    emit page.events.screensChanged();
    testing::processEventsFor(20);
    const int readsPerRebuild = page.reader->reads - readsBefore;
    ASSERT_GT(readsPerRebuild, 0);

    // Tela B goes: one burst of signals, one look.
    page.reader->current.screens.pop_back();
    page.reader->current.onlineDisplays = {1};
    page.reader->current.displays.erase(2);
    readsBefore = page.reader->reads;
    // Five signals in a burst: no read happens at once, and after the wait exactly one rebuild's
    // worth of reads has happened.
    for (int i = 0; i < 5; ++i) emit page.events.screensChanged();
    EXPECT_EQ(page.reader->reads, readsBefore);
    testing::processEventsFor(20);
    EXPECT_EQ(page.reader->reads - readsBefore, readsPerRebuild);
    EXPECT_LT(picker->count(), itemsWithTwo);
    // With the chosen screen gone, the caption names Tela B instead of the usual help.
    EXPECT_NE(page.view->displayCaption()->text(), GeneralSettingsView::displayHelp);
    EXPECT_TRUE(page.view->displayCaption()->text().contains("Tela B"))
        << page.view->displayCaption()->text().toStdString();
    // The stored choice stays.
    EXPECT_EQ(page.p().displayMode, KeloDisplayMode::specific);
    EXPECT_EQ(page.changes, 1);

    // And comes back.
    page.reader->current = twoScreens()->current;
    emit page.events.screensChanged();
    testing::processEventsFor(20);
    EXPECT_EQ(picker->count(), itemsWithTwo);
    EXPECT_EQ(page.view->displayCaption()->text(), GeneralSettingsView::displayHelp);
}

TEST(GeneralSettingsViewTest, TheWindowsCardShowsHelpOrWarningByTheSwitchAndTheTrustLive) {
    struct Case {
        bool split;
        bool trusted;
        const char* help;  // null: the warning instead
    };
    // Help shows unless the switch is on and trust is missing. With trust, the help is trustedHelp
    // whatever the switch, and with neither it is splitOffHelp.
    const Case cases[] = {
        {false, false, GeneralSettingsView::splitOffHelp},
        {true, false, nullptr},
        {true, true, GeneralSettingsView::trustedHelp},
        {false, true, GeneralSettingsView::trustedHelp},
    };
    for (const Case& c : cases) {
        // Trust and the stored switch are set before the view first reads them.
        GeneralPage page([&c](GeneralPage& p) {
            p.trusted = c.trusted;
            p.defaults.set("kelo.shell.splitByNotch", c.split);
        });
        SCOPED_TRACE(::testing::Message() << c.split << c.trusted);
        EXPECT_EQ(page.view->splitHelp()->isVisible(), c.help != nullptr);
        EXPECT_EQ(page.view->splitWarning()->isVisible(), c.help == nullptr);
        if (c.help) { EXPECT_EQ(page.view->splitHelp()->text(), c.help); }
    }

    // The grant arriving while the page is open turns the warning into help.
    GeneralPage page([](GeneralPage& p) { p.defaults.set("kelo.shell.splitByNotch", true); });
    ASSERT_TRUE(page.view->splitWarning()->isVisible());
    page.trusted = true;
    bool answered = false;
    // The controller asks for trust again and posts its answer through the manual main executor.
    // The loop runs that executor until the answer arrives, after which the page must have
    // followed the new trust without a rebuild.
    page.split->checkTrustOffMain(false, [&](bool) { answered = true; });
    ASSERT_TRUE(testing::processEventsUntil([&] {
        page.main.runPending();
        return answered;
    }));
    EXPECT_FALSE(page.view->splitWarning()->isVisible());
    EXPECT_EQ(page.view->splitHelp()->text(), GeneralSettingsView::trustedHelp);
}

TEST(GeneralSettingsViewTest, LoginShowsTheSystemsAnswerAndAFailureWithTheFolderButton) {
    struct Case {
        const char* what;
        LoginItemService::Status status;
        std::optional<std::string> failure;
        bool on;
        const char* word;
        bool warning;
        bool button;
    };
    // For notFound the switch is off and the folder button shows. For the failure the switch stays
    // off and the status still reads desligado, while the returned text fills the warning.
    const Case cases[] = {
        {"enabled", LoginItemService::Status::enabled, std::nullopt, true, "ligado", false, false},
        {"not found", LoginItemService::Status::notFound, std::nullopt, false,
         "app não encontrado (use a cópia em ~/.local/bin)", false, true},
        {"failing", LoginItemService::Status::notRegistered, "Não consegui ligar a abertura no login: Permissão negada",
         false, "desligado", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneralPage page([&c](GeneralPage& p) {
            p.loginStatus = c.status;
            p.loginFailure = c.failure;
        });
        if (c.failure) {
            // Only this case clicks, so each case's logged calls hold just "login on".
            page.view->loginSwitch()->click();
            EXPECT_EQ(page.calls, std::vector<std::string>{"login on"});
            // The warning shows the service's text exactly as returned.
            EXPECT_EQ(page.view->loginMessageWarning()->text().toStdString(), *c.failure);
        }
        EXPECT_EQ(page.view->loginSwitch()->isChecked(), c.on);
        EXPECT_EQ(page.view->loginStatusLine()->text().toStdString(), std::string("Status no sistema: ") + c.word);
        EXPECT_EQ(page.view->loginMessageWarning()->isVisible(), c.warning);
        EXPECT_FALSE(page.view->loginApprovalWarning()->isVisible());
        EXPECT_EQ(page.view->loginItemsFolderButton()->isVisible(), c.button);
        if (c.button) {
            // The folder button calls openLoginItemsFolder.
            page.view->loginItemsFolderButton()->click();
            EXPECT_EQ(page.calls.back(), "open autostart");
        }
    }

    GeneralPage page;
    // On the default page the switch-on succeeds: the status becomes enabled, the line reads
    // ligado and the folder button hides.
    page.view->loginSwitch()->click();
    EXPECT_TRUE(page.view->loginSwitch()->isChecked());
    EXPECT_EQ(page.view->loginStatusLine()->text(), "Status no sistema: ligado");
    EXPECT_FALSE(page.view->loginItemsFolderButton()->isVisible());
    EXPECT_EQ(GeneralSettingsView::loginStatusWord(LoginItemService::Status::requiresApproval),
              "precisa da sua aprovação");
}

TEST(GeneralSettingsViewTest, TheFooterShowsTheVersionAndOpensTheDebugSheetOnlyWithAlt) {
    struct Text {
        std::string version, build;
        const char* shown;
    };
    // One leading v or V is dropped and "v" is put back: "V2" gives v2 and "vv3" gives vv3. A
    // blank version gives "?" with no v, and an empty build gives "(?)".
    const Text texts[] = {{"1.4.2", "87", "Kelo v1.4.2 (87)"},
                          {"V2", "9", "Kelo v2 (9)"},
                          {"  ", "9", "Kelo ? (9)"},
                          {"", "", "Kelo ? (?)"},
                          {"vv3", "", "Kelo vv3 (?)"}};
    for (const Text& t : texts) EXPECT_EQ(GeneralSettingsView::footerText(t.version, t.build), t.shown);

    GeneralPage page;
    EXPECT_EQ(page.view->versionText()->text(), "Kelo v1.4.2 (87)");
    GeneralFooterVersion* footer = page.view->versionText();
    Qt::KeyboardModifiers held = Qt::NoModifier;
    // Alt is taken from `held`, not from the real keyboard, so the test decides what a click sees.
    footer->modifiers = [&held] { return held; };
    const QPointF centre = QRectF(footer->rect()).center();

    // Without Alt, neither a click nor Return nor Space opens the Debug sheet.
    QTest::mouseClick(footer, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTest::keyClick(footer, Qt::Key_Return);
    QTest::keyClick(footer, Qt::Key_Space);
    EXPECT_FALSE(page.navigation.showDebug());

    held = Qt::AltModifier;
    // A click while Alt is held opens it.
    QTest::mouseClick(footer, Qt::LeftButton, Qt::AltModifier, centre.toPoint());
    EXPECT_TRUE(page.navigation.showDebug());
    page.navigation.setShowDebug(false);
    held = Qt::NoModifier;
    // Even with `held` reporting no Alt, Return whose key event carries Alt opens the sheet.
    QTest::keyClick(footer, Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(page.navigation.showDebug());
    // Strong focus lets the keyboard reach the label at all.
    EXPECT_EQ(footer->focusPolicy(), Qt::StrongFocus);

    EXPECT_FALSE(page.navigation.showPermissionGuide());
    // The guide link only sets the navigation flag.
    page.view->permissionGuideLink()->click();
    EXPECT_TRUE(page.navigation.showPermissionGuide());
}

TEST(GeneralSettingsViewTest, TheIconIsSavedThenAppliedAndTheMascotHelpFollowsThePictures) {
    GeneralPage page;
    // Index 1 is coral. The choice is saved first and then applied.
    emit page.view->appIconPicker()->activated(1);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"save coral", "apply coral"}));
    EXPECT_EQ(page.view->felpoHelp()->text(), GeneralSettingsView::mascotHelp);
    // If the mascot's pictures do not all load, the help under the switch changes.
    GeneralPage missing([](GeneralPage& p) { p.mascot = false; });
    EXPECT_EQ(missing.view->felpoHelp()->text(), GeneralSettingsView::mascotMissingHelp);
}

TEST(GeneralSettingsViewTest, TheAdviceUnderTheRecorderFollowsEveryChange) {
    GeneralPage page;
    EXPECT_TRUE(page.view->adviceTexts().empty());
    ShortcutRecorder* recorder = page.view->recorder();
    ASSERT_TRUE(recorder);
    recorder->startListening();
    // A bare K with no modifier draws the advice that the shortcut would get in the way of typing.
    QKeyEvent bare(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, 0, 0x6b, 0);
    QApplication::sendEvent(recorder->field(), &bare);
    EXPECT_EQ(page.view->adviceTexts(),
              std::vector<std::string>{"Sem ⌘, ⌃ ou ⌥ o atalho atrapalha a digitação. Inclua pelo menos um deles."});

    // Clearing replaces that advice with the no-shortcut note rather than adding it to the list.
    recorder->clearButton()->click();
    EXPECT_EQ(page.view->adviceTexts(), std::vector<std::string>{"Sem atalho definido: o painel só abre pelo mouse ou "
                                                                 "pelo ícone na barra de menus."});
    EXPECT_EQ(page.view->shortcutResetButton()->text(), "Restaurar padrão (Ctrl+Alt+Super+Espaço)");
    // The reset restores the default shortcut through the fake, and with a valid shortcut the
    // advice list empties.
    page.view->shortcutResetButton()->click();
    EXPECT_EQ(recorder->fieldText(), "Ctrl+Alt+Super+Espaço");
    EXPECT_TRUE(page.view->adviceTexts().empty());
    EXPECT_EQ(page.shortcuts.calls.back(), "reset togglePanel");
}

}  // namespace
}  // namespace kelo
