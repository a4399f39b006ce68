// The panel window on a real X server with openbox.
#include "Kelo/shell/KeloPanel.hpp"

#include "Kelo/kit/KeloKeyboardRequest.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"
#include "Kelo/testing/X11WindowFacts.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

using testing::inputShape;
using testing::stackingIndex;
using testing::topLevelOf;
using testing::WindowFacts;
using testing::windowFacts;
using testing::xdotool;

// A normal window is shown first, so the panel's stacking can be compared against a real managed
// window.
TEST(KeloPanelX11Test, SitsAtItsFrameAboveOtherWindowsUnmanagedWithTheStripLeftOut) {
    KELO_REQUIRE_X11();
    QWidget other;
    other.setWindowTitle("outra janela");
    other.setGeometry(700, 0, 500, 300);
    other.show();
    testing::processEventsFor(300);

    KeloPanel panel;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A 200 × 35.5 window at the top centre (y up): 32 of island and a 3.5 paw strip.
    const Rect frame{screen.width() / 2.0 - 100, screen.height() - 35.5, 200, 35.5};
    // The frame is y-up, at screen height minus its height, so in X coordinates it lands at y = 0.
    panel.setFrame(frame);
    panel.container()->setInertBottomStrip(3.5);
    panel.orderFront();
    testing::processEventsFor(150);

    const xcb_window_t id = static_cast<xcb_window_t>(panel.winId());
    const WindowFacts f = windowFacts(id);
    EXPECT_TRUE(f.overrideRedirect);
    // The 35.5-point height appears as 36 pixels in the server's geometry.
    EXPECT_EQ(f.geometry, QRect(screen.width() / 2 - 100, 0, 200, 36));
    // Compared with the other widget's top-level X window, because a reparenting window manager
    // puts it inside a frame window.
    EXPECT_GT(stackingIndex(id), stackingIndex(topLevelOf(static_cast<xcb_window_t>(other.winId()))));

    const auto shape = inputShape(id);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(shape[0].y, 0);
    EXPECT_EQ(shape[0].height, 32);  // the 3.5-point strip (rounded up to 4 px) takes no input
    EXPECT_EQ(shape[0].width, 200);

    // Ignoring the mouse clears the input shape entirely.
    panel.setIgnoresMouseEvents(true);
    testing::processEventsFor(50);
    EXPECT_TRUE(inputShape(id).empty());
    panel.setIgnoresMouseEvents(false);
    // With the strip back at 0, the input area again covers the full 36-pixel height.
    panel.container()->setInertBottomStrip(0);
    testing::processEventsFor(50);
    ASSERT_EQ(inputShape(id).size(), 1u);
    EXPECT_EQ(inputShape(id)[0].height, 36);

    panel.orderOut();
    testing::processEventsFor(150);
    // orderOut only hides the window; the panel object stays usable.
    EXPECT_FALSE(panel.isVisible());
}

// With the panel itself focused, Ctrl+digit and the arrows go to the callbacks. Inside a text
// field the arrows stay with the field, while Ctrl+digit and Escape still reach the callbacks.
TEST(KeloPanelX11Test, KeysGoThroughTheRoutingTable) {
    KELO_REQUIRE_X11();
    KeloPanel panel;
    auto* field = new QLineEdit(panel.container());
    field->setGeometry(10, 10, 150, 24);
    panel.setFrame({100, 100, 400, 200});
    int digit = 0, escapes = 0;
    std::vector<bool> steps;
    panel.onCommandDigit = [&](int d) { digit = d; };
    panel.onEscape = [&] { ++escapes; };
    panel.onTabStep = [&](bool forward) { steps.push_back(forward); };
    panel.orderFront();
    panel.makeKey();
    testing::processEventsFor(300);
    // Skipped rather than failed: key routing cannot be checked unless the window manager
    // activates the panel.
    if (!panel.isActiveWindow()) GTEST_SKIP() << "the window manager gave no focus";

    // With the panel focused and no text editor focused, Right and Left count as tab steps.
    panel.setFocus();
    QTest::keyClick(&panel, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(digit, 3);
    QTest::keyClick(&panel, Qt::Key_Right);
    QTest::keyClick(&panel, Qt::Key_Left);
    EXPECT_EQ(steps, (std::vector<bool>{true, false}));

    field->setFocus();
    field->setText("abc");
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Left);  // a text field keeps its arrows
    EXPECT_EQ(field->cursorPosition(), 2);
    // Still two steps: the Left pressed in the field added none.
    EXPECT_EQ(steps.size(), 2u);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "abc");
    QTest::keyClick(field, Qt::Key_5, Qt::ControlModifier);  // digits work while typing too
    EXPECT_EQ(digit, 5);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

// Two panels appear without focus. A button click must not activate the first, a click in its
// multi-line editor must, and a keyboard request for a field of the second moves activation there.
TEST(KeloPanelX11Test, AClickInATextFieldOrAViewsRequestTakesTheKeyboard) {
    KELO_REQUIRE_X11();
    // Two panels opened under the pointer: neither takes the keyboard by itself.
    KeloPanel panel, second;
    auto* button = new QPushButton("botão", panel.container());
    button->setGeometry(200, 10, 80, 24);
    auto* editor = new QPlainTextEdit(panel.container());
    editor->setGeometry(10, 40, 150, 60);
    auto* field = new QLineEdit(second.container());
    field->setGeometry(10, 10, 150, 24);
    panel.setFrame({100, 100, 400, 200});
    second.setFrame({600, 100, 300, 100});
    panel.orderFront();
    second.orderFront();
    testing::processEventsFor(200);
    // ASSERT, because every later check depends on neither panel starting as key.
    ASSERT_FALSE(panel.isKey());
    ASSERT_FALSE(second.isKey());

    QTest::mouseClick(button, Qt::LeftButton);
    testing::processEventsFor(200);
    // Checked after events have been processed, because activation arrives asynchronously from the
    // server.
    EXPECT_FALSE(panel.isKey()) << "a button is no reason to take it";

    // The click goes to the viewport, not the editor; the parent check in isInTextEditor is what
    // lets it count.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // Waits up to 2000 ms, because the server grants focus asynchronously.
    EXPECT_TRUE(testing::processEventsUntil([&] { return panel.isKey(); }, 2000)) << "a click in a text field is";
    EXPECT_TRUE(editor->hasFocus());

    // A view of the other panel asks for the keyboard for its field.
    KeloKeyboardRequest::request(field);
    EXPECT_TRUE(testing::processEventsUntil([&] { return second.isKey(); }, 2000));
    EXPECT_TRUE(field->hasFocus());
    // Activating the second panel takes activation away from the first.
    EXPECT_FALSE(panel.isKey());
}

// A setFrame call from a std::thread must not touch the widget there; it is posted and runs on a
// later turn of the event loop.
TEST(KeloPanelX11Test, FrameFromAnotherThreadIsReplayedOnTheMainThread) {
    KELO_REQUIRE_X11();
    KeloPanel panel;
    panel.orderFront();
    std::thread([&panel] { panel.setFrame({50, 60, 300, 100}); }).join();
    // Right after join the frame is still the old one, which shows the call was deferred.
    EXPECT_NE(panel.frame(), (Rect{50, 60, 300, 100}));  // not applied off the main thread
    testing::processEventsFor(100);
    // Once events are processed, the posted replay has set the frame.
    EXPECT_EQ(panel.frame(), (Rect{50, 60, 300, 100}));
}

}  // namespace
}  // namespace kelo

// The whole panel of one screen on the real server: closed at the island, open at
// the panel frame, closed again after the close spring, with the input shape following.
#include "core/settings/Defaults.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/shell/ScreenPanelController.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/QtScheduler.hpp"

namespace kelo {
namespace {

// A controller with in-memory settings drives one panel through show, expand and collapse. Each
// frame is y-up at screen height minus its own height, so both land at X y = 0.
TEST(ScreenPanelControllerX11Test, OpensAndClosesWithItsFrameAndInputShape) {
    KELO_REQUIRE_X11();
    MemoryDefaults defaults;
    ModuleRegistry registry{ModuleSettingsStore(defaults)};
    ShellUIState ui;
    ScreenPanelController controller("tela", ui, registry, nullptr, QtScheduler::shared(), [] { return false; });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double cx = screen.width() / 2.0;
    // The closed island is 200×32 and the open panel 540×380, both centred horizontally.
    const PanelFrames frames{{cx - 100, screen.height() - 32.0, 200, 32},
                             {cx - 270, screen.height() - 380.0, 540, 380}};
    controller.apply(frames, ShellStyle::pill, 10, ShellPreferences(), {}, KeloFelpoLayout::disabled());
    controller.setShown(true);
    testing::processEventsFor(200);
    const auto id = static_cast<xcb_window_t>(controller.panel().winId());
    EXPECT_EQ(windowFacts(id).geometry, QRect(screen.width() / 2 - 100, 0, 200, 32));

    controller.setExpanded(true);
    // The open transition is waited out before the server's geometry is read.
    testing::processEventsFor(300);
    EXPECT_EQ(windowFacts(id).geometry, QRect(screen.width() / 2 - 270, 0, 540, 380));
    ASSERT_EQ(inputShape(id).size(), 1u);
    EXPECT_EQ(inputShape(id)[0].height, 380);

    controller.setExpanded(false);
    testing::processEventsFor(100);
    EXPECT_TRUE(inputShape(id).empty());  // the closing panel ignores the mouse until it has shrunk
    // 400 ms more lets the close spring end; then the island frame and its single input rectangle
    // return.
    testing::processEventsFor(400);
    EXPECT_EQ(windowFacts(id).geometry, QRect(screen.width() / 2 - 100, 0, 200, 32));
    ASSERT_EQ(inputShape(id).size(), 1u);
    EXPECT_TRUE(controller.state().compactVisible());
    EXPECT_FALSE(controller.state().contentMounted());
}

}  // namespace
}  // namespace kelo

// The placement check asks the X server, not the frame it meant to set: a panel
// moved or unmapped by another client is seen, and reasserting puts it back.
#include <QProcess>

namespace kelo {
namespace {

// xdotool moves and unmaps the panel behind Qt's back. panelIsInside and windowIsVisible must see
// the server's state, and reassert must restore both.
TEST(ScreenPanelControllerX11Test, PlacementCheckReadsTheWindowSystem) {
    KELO_REQUIRE_X11();
    MemoryDefaults defaults;
    ModuleRegistry registry{ModuleSettingsStore(defaults)};
    ShellUIState ui;
    ScreenPanelController controller("tela", ui, registry, nullptr, QtScheduler::shared(), [] { return false; });
    const QRect qtScreen = QGuiApplication::primaryScreen()->geometry();
    // The screen in screen space, as panelIsInside takes it.
    const Rect screen{0, 0, static_cast<double>(qtScreen.width()), static_cast<double>(qtScreen.height())};
    const double cx = qtScreen.width() / 2.0;
    const PanelFrames frames{{cx - 100, qtScreen.height() - 32.0, 200, 32},
                             {cx - 270, qtScreen.height() - 380.0, 540, 380}};
    controller.apply(frames, ShellStyle::pill, 10, ShellPreferences(), {}, KeloFelpoLayout::disabled());
    controller.setShown(true);
    testing::processEventsFor(200);
    // The window id as a decimal string, the form xdotool takes.
    const auto id = QString::number(controller.panel().winId());
    EXPECT_TRUE(controller.panelIsInside(screen));
    EXPECT_TRUE(controller.windowIsVisible());

    // Another client moves the window below the screen.
    xdotool({"windowmove", id, "300", QString::number(qtScreen.height() + 200)});
    testing::processEventsFor(200);
    EXPECT_FALSE(controller.panelIsInside(screen)) << "the intended frame is still inside; the real one is not";
    // Reasserting puts the window back at its intended frame, at the top centre.
    controller.reassert();
    testing::processEventsFor(200);
    EXPECT_TRUE(controller.panelIsInside(screen));
    EXPECT_EQ(windowFacts(static_cast<xcb_window_t>(controller.panel().winId())).geometry,
              QRect(qtScreen.width() / 2 - 100, 0, 200, 32));

    // Another client unmaps it.
    xdotool({"windowunmap", id});
    testing::processEventsFor(200);
    EXPECT_FALSE(controller.windowIsVisible()) << "Qt still thinks it is shown; the server does not";
    // Reasserting maps the window again even though Qt still considered it shown.
    controller.reassert();
    testing::processEventsFor(200);
    EXPECT_TRUE(controller.windowIsVisible());
}

}  // namespace
}  // namespace kelo
