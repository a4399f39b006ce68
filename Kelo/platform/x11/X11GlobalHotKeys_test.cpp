/*
 * Tests the X11 hot keys: the modifier mapping and keysym names need no server, while the grab
 * tests need a live display and are guarded by KELO_REQUIRE_X11. Chords are typed through XTEST
 * from a connection of their own, as another program would, and the tests pump Qt's event loop
 * until the handlers run. They cover firing and release, a window the chord activates taking focus
 * from another client, and a chord another client already holds.
 */
#include "Kelo/platform/GlobalHotKeys.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/testing/X11Test.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <X11/keysym.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace kelo {
namespace {

// Combined as raw ShortcutModifiers bits: control, option and command, which map to Control, Mod1
// and Mod4.
constexpr int kCtrlAltSuper = ShortcutModifiers::control | ShortcutModifiers::option | ShortcutModifiers::command;

// Types a chord through XTEST on a connection of its own, as another program would.
class KeyTyper {
public:
    // A null display name makes xcb_connect use $DISPLAY; the key-symbol table is read over this
    // same connection.
    KeyTyper() : c_(xcb_connect(nullptr, nullptr)), symbols_(xcb_key_symbols_alloc(c_)) {}
    ~KeyTyper() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(c_);
    }
    void type(std::initializer_list<KeySym> chord) {
        std::vector<xcb_keycode_t> codes;
        for (KeySym sym : chord) {
            xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols_, static_cast<xcb_keysym_t>(sym));
            codes.push_back(found ? found[0] : 0);
            free(found);
        }
        // Keys go down in order and come up in reverse, so the modifiers are held when the last
        // key is pressed, as when a person types the chord.
        for (auto code : codes) xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        // Flushed so the server has the input before the test starts waiting.
        xcb_flush(c_);
    }
    xcb_connection_t* connection() const { return c_; }

private:
    xcb_connection_t* c_;
    xcb_key_symbols_t* symbols_;
};

TEST(X11GlobalHotKeysTest, ModifierMasks) {
    // Control 0x04, Mod1 0x08 and Mod4 0x40.
    EXPECT_EQ(x11ModifierMask({kCtrlAltSuper}), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    EXPECT_EQ(x11ModifierMask({ShortcutModifiers::shift}), XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(x11ModifierMask({0}), 0);
}

TEST(X11GlobalHotKeysTest, KeysymNamesAreWhatTheGrabReadsBackAndDeadKeysHaveNone) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {XK_k, "k"},
        {XK_K, "K"},
        {XK_space, "space"},
        {XK_F5, "F5"},
        {XK_BackSpace, "BackSpace"},
        {XK_1, "1"},
        {XK_dead_acute, nullptr},
        {XK_dead_tilde, nullptr},
        {NoSymbol, nullptr},
    };
    for (const auto& [keysym, name] : cases) {
        const auto named = x11KeysymName(keysym);
        if (!name) {
            EXPECT_FALSE(named) << keysym;
            continue;
        }
        ASSERT_TRUE(named) << keysym;
        EXPECT_EQ(*named, name);
        // The name maps back to the same keysym, so a stored name grabs the key it came from.
        EXPECT_EQ(XStringToKeysym(named->c_str()), keysym);
    }
}

TEST(X11GlobalHotKeysTest, GrabbedChordCallsItsHandlerOnTheMainThread) {
    KELO_REQUIRE_X11();
    auto hotKeys = makeX11GlobalHotKeys();
    int toggles = 0;
    int clipboard = 0;
    ASSERT_EQ(hotKeys->grab("togglePanel", {"space", {kCtrlAltSuper}}, [&] { ++toggles; }),
              GlobalHotKeys::GrabResult::grabbed);
    ASSERT_EQ(hotKeys->grab("openClipboard", {"v", {kCtrlAltSuper}}, [&] { ++clipboard; }),
              GlobalHotKeys::GrabResult::grabbed);
    KeyTyper typer;
    typer.type({XK_Control_L, XK_Alt_L, XK_Super_L, XK_space});
    // The handler runs only when Qt's event loop, pumped here on the main thread, delivers the
    // press.
    EXPECT_TRUE(testing::processEventsUntil([&] { return toggles == 1; }));
    typer.type({XK_Control_L, XK_Alt_L, XK_Super_L, XK_v});
    EXPECT_TRUE(testing::processEventsUntil([&] { return clipboard == 1; }));
    // Control and space alone lack two of the grab's modifiers, so no grab of this process catches
    // it and toggles stays at 1.
    typer.type({XK_Control_L, XK_space});  // another chord: not ours
    // A bounded pump of up to 200 ms gives a wrongly delivered press time to show.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(toggles, 1);

    hotKeys->release("togglePanel");
    // After release the same chord is no longer grabbed and must leave toggles unchanged.
    typer.type({XK_Control_L, XK_Alt_L, XK_Super_L, XK_space});
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(toggles, 1);
}

// A window the chord activates is asked for the keyboard with the chord's own
// time: any older time loses to the last focus change and the server ignores it.
TEST(X11GlobalHotKeysTest, AWindowTheChordActivatesTakesTheKeyboardFromTheLastFocusedClient) {
    KELO_REQUIRE_X11();
    // The bypass hint makes the panel override-redirect, so no window manager handles its mapping
    // or focus.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    panel.setGeometry(100, 100, 200, 100);
    panel.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel.windowHandle()->isExposed(); }));
    // A further 100 ms lets pending events settle before the other client takes the focus.
    testing::processEventsFor(100);

    // Another program takes the focus after the last event this process saw.
    KeyTyper other;
    xcb_connection_t* c = other.connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 400, 400, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(c, window);
    // The other client takes the focus with CurrentTime, after the last event this process saw.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    const auto focus = [&] {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const xcb_window_t focused = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        free(reply);
        return focused;
    };
    ASSERT_EQ(focus(), window);

    auto hotKeys = makeX11GlobalHotKeys();
    ASSERT_EQ(hotKeys->grab("togglePanel", {"space", {kCtrlAltSuper}}, [&] { panel.activateWindow(); }),
              GlobalHotKeys::GrabResult::grabbed);
    other.type({XK_Control_L, XK_Alt_L, XK_Super_L, XK_space});
    // Up to 2000 ms for the panel's own window to hold the focus.
    EXPECT_TRUE(testing::processEventsUntil([&] { return focus() == panel.winId(); }, 2000));
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

TEST(X11GlobalHotKeysTest, ChordHeldByAnotherClientIsReported) {
    KELO_REQUIRE_X11();
    KeyTyper other;
    xcb_connection_t* c = other.connection();
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* code = xcb_key_symbols_get_keycode(symbols, XK_v);
    const std::uint16_t mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    // The other client grabs the chord with no lock variant, which alone is enough for the hot
    // keys' first grab request to get BadAccess.
    auto cookie = xcb_grab_key_checked(c, 1, root, mods, code[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    ASSERT_EQ(xcb_request_check(c, cookie), nullptr);
    free(code);
    xcb_key_symbols_free(symbols);

    auto hotKeys = makeX11GlobalHotKeys();
    EXPECT_EQ(hotKeys->grab("openClipboard", {"v", {kCtrlAltSuper}}, [] {}),
              GlobalHotKeys::GrabResult::heldByAnotherClient);
    // A name XStringToKeysym does not know fails before any request reaches the server.
    EXPECT_EQ(hotKeys->grab("x", {"NoSuchKeyName", {kCtrlAltSuper}}, [] {}), GlobalHotKeys::GrabResult::unknownKey);
}

}  // namespace
}  // namespace kelo
