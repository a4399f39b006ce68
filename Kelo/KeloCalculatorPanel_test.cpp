// The Calculator tab as the real panel hosts it (under the tab strip, inside the
// overflow scroller), at the default panel size and at the shortest one: the
// keypad plan must read the height the user can see, and clicks on the tool
// buttons and the example rows must leave the keyboard in the field.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/calculator/CalculatorCards.hpp"
#include "Kelo/calculator/CalculatorInputField.hpp"
#include "Kelo/calculator/CalculatorKeypadView.hpp"
#include "Kelo/calculator/CalculatorModule.hpp"
#include "Kelo/calculator/CalculatorTabView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/VisibleWidgets.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QProcess>
#include <QScrollBar>

namespace kelo {
namespace {

using testing::xdotool;

// Looks through the top-level widgets for a visible panel and returns the first visible Calculator
// tab inside it; it returns null while the panel is hidden or the tab is not mounted, so it
// doubles as a poll condition.
CalculatorTabView* shownCalculator() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* panel = qobject_cast<KeloPanel*>(top);
        if (!panel || !panel->isVisible()) continue;
        for (auto* tab : panel->findChildren<CalculatorTabView*>()) {
            if (tab->isVisible()) return tab;
        }
    }
    return nullptr;
}

// Walks from the widget itself up its parents and returns the nearest overflow scroller, or null
// if there is none.
KeloOverflowScroll* scrollerOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<KeloOverflowScroll*>(w)) return scroll;
    }
    return nullptr;
}

// Each test gets a fresh private session; openAt starts the application with a given panel size
// and opens the Calculator tab, and TearDown collapses the panel before destroying the
// application.
class KeloCalculatorPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        // Entering the session before asking for the user folders makes them resolve inside the
        // private session.
        session_.enter();
        folders_ = AppPaths::userFolders();
    }

    // Starts the program with the panel at this size and opens it on the Calculator tab.
    void openAt(double width, double height) {
        {
            // The size is written before the application is built, and the scope closes the
            // defaults object before the application starts.
            JSONFileDefaults returningUser(folders_.defaultsFile(), nullptr);
            returningUser.set("kelo.shell.onboardingDone", true);
            returningUser.set("kelo.shell.panelWidth", width);
            returningUser.set("kelo.shell.panelHeight", height);
        }
        app_ = std::make_unique<KeloApplication>(KeloApplicationInputs{folders_, nullptr, nullptr});
        app_->launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app_->delegate().coordinator() != nullptr; }, 5000));
        // Moves the pointer to a fixed point before the hot key, so the panel opens the same way
        // on each run.
        xdotool({"mousemove", "960", "700"});
        xdotool({"key", "ctrl+alt+super+space"});
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return app_->delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
        // Selects the tab through the UI state directly, not through a key.
        app_->delegate().ui().setSelectedTab(ModuleID("calculadora"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return shownCalculator() != nullptr; }, 3000));
        testing::processEventsFor(600);  // the spring settles and the field takes the keyboard
        tab_ = shownCalculator();
        ASSERT_NE(tab_, nullptr);
        scroll_ = scrollerOf(tab_);
        ASSERT_NE(scroll_, nullptr);
    }

    // Captures the panel's window into a PNG under the artifacts folder; the check is an EXPECT,
    // so a failed save does not stop the test.
    void savePanel(const QString& name) {
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/calculator");
        QDir().mkpath(dir);
        EXPECT_TRUE(tab_->window()->grab().save(dir + "/" + name + ".png"));
    }

    void TearDown() override {
        // Closes the panel before the application is destroyed; when setup was skipped app_ is
        // null and nothing is toggled.
        if (app_) app_->delegate().coordinator()->toggleFromShortcut();
        testing::processEventsFor(100);
        app_.reset();
    }

    testing::PrivateSession session_;
    AppFolders folders_;
    std::unique_ptr<KeloApplication> app_;
    CalculatorTabView* tab_ = nullptr;
    KeloOverflowScroll* scroll_ = nullptr;
};

TEST_F(KeloCalculatorPanelTest, TheKeypadFitsTheVisibleHeightOfTheDefaultPanel) {
    openAt(520, 320);
    // The viewport height is the part of the tab the user can see, and the layout plan must be
    // built from it.
    const int visible = scroll_->viewport()->height();
    EXPECT_EQ(tab_->height(), visible) << "the tab fills the visible area and no more";
    // A maximum of 0 means the content fits and there is nothing to scroll.
    EXPECT_EQ(scroll_->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
    EXPECT_FALSE(scroll_->verticalScrollBar()->isVisible());
    const auto plan = CalculatorLayoutMetrics::plan(visible, true);
    EXPECT_EQ(tab_->plan(), plan);
    ASSERT_TRUE(tab_->keypad()->isVisible());
    // The last row ("0 + =") lies wholly inside what the user sees.
    const QRect keypad = tab_->keypad()->geometry();
    // bottom() is top + height − 1, so the keypad must end on or above the last visible row,
    // visible − 1.
    EXPECT_LE(keypad.bottom(), visible - 1);
    const auto* zero = tab_->keypad()->button(CalcKey::digitKey(0));
    // Within 1 px, allowing for layout rounding.
    EXPECT_NEAR(zero->height(), plan.keyHeight, 1);
    // The scroll bar, when there is one, is the panel's thin one.
    EXPECT_EQ(scroll_->verticalScrollBar()->sizeHint().width(), KeloScrollBars::thickness);
    savePanel("calculator-default-panel");
}

TEST_F(KeloCalculatorPanelTest, AShortPanelHidesTheKeypadInsteadOfShowingOneRow) {
    openAt(760, 220);
    const int visible = scroll_->viewport()->height();
    // Checks that this panel size really leaves a viewport under 199 px.
    EXPECT_LT(visible, 199);
    EXPECT_EQ(tab_->height(), visible);
    // The plan drops the keypad entirely; one squeezed row is not shown.
    EXPECT_FALSE(tab_->plan().showsKeypad);
    EXPECT_FALSE(tab_->keypad()->isVisible());
    EXPECT_EQ(scroll_->verticalScrollBar()->maximum(), 0);
    savePanel("calculator-short-panel");
}

TEST_F(KeloCalculatorPanelTest, ToolButtonsAndExampleRowsLeaveTheKeyboardInTheField) {
    openAt(520, 320);
    // Null if the registered module is not a CalculatorModule, which the assertion catches.
    auto* calculator = dynamic_cast<CalculatorModule*>(app_->delegate().registry().module("calculadora").get());
    ASSERT_NE(calculator, nullptr);
    CalculatorTextField* field = tab_->inputField()->textField();
    // After the panel opens, the field must hold the keyboard before any click is tried.
    ASSERT_TRUE(testing::processEventsUntil([&] { return field->hasFocus(); }, 2000));

    testing::clickCentre(tab_->examplesButton());
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab_->card().has_value(); }, 2000));
    EXPECT_TRUE(field->hasFocus()) << "a tool button keeps the field's keyboard";
    auto* card = qobject_cast<CalculatorExamplesCard*>(tab_->cardWidget());
    ASSERT_NE(card, nullptr);
    // The example rows are the hover buttons inside the examples card.
    const auto rows = card->findChildren<KeloHoverButton*>();
    ASSERT_FALSE(rows.empty());
    testing::clickCentre(rows.front());
    // Clicking a row must close the card.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab_->card().has_value(); }, 2000));
    EXPECT_TRUE(field->hasFocus()) << "an example row keeps the field's keyboard";

    // Typing and Ctrl+C work straight away.
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "30", "6*7"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return calculator->model().input() == "6*7"; }, 3000))
        << calculator->model().input();
    // End clears the selection before the copy, and the test expects the result "42" on the
    // clipboard, not the expression.
    xdotool({"key", "End", "ctrl+c"});
    EXPECT_TRUE(testing::processEventsUntil([] { return QGuiApplication::clipboard()->text() == "42"; }, 3000))
        << QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace
}  // namespace kelo
