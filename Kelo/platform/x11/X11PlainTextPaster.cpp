#include "Kelo/platform/PlainTextPaster.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>
#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace kelo {

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

bool isDown(const xcb_query_keymap_reply_t& keymap, xcb_keycode_t code) {
    return (keymap.keys[code / 8] >> (code % 8)) & 1;
}

class X11PlainTextPaster final : public PlainTextPaster {
public:
    bool modifiersHeld() override { return !heldModifiers().empty(); }

    void releaseHeldModifiers() override {
        xcb_connection_t* c = connection();
        if (!c) return;
        for (const xcb_keycode_t code : heldModifiers()) {
            xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_flush(c);
    }

    bool postPasteKeys() override {
        xcb_connection_t* c = connection();
        if (!c) return false;
        const xcb_keycode_t control = keycode(c, XK_Control_L);
        const xcb_keycode_t v = keycode(c, XK_v);
        if (!control || !v) return false;
        for (const auto& [type, code] : std::array<std::pair<std::uint8_t, xcb_keycode_t>, 4>{
                 {{XCB_KEY_PRESS, control}, {XCB_KEY_PRESS, v}, {XCB_KEY_RELEASE, v}, {XCB_KEY_RELEASE, control}}}) {
            xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_flush(c);
        return true;
    }

private:
    // Qt's connection, when the server offers XTEST.
    static xcb_connection_t* connection() {
        xcb_connection_t* c = X11Connection::shared();
        if (!c) return nullptr;
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(c, &xcb_test_id);
        return test && test->present ? c : nullptr;
    }

    static xcb_keycode_t keycode(xcb_connection_t* c, xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        if (!symbols) return 0;
        xcb_keycode_t found = 0;
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
            found = codes[0] == XCB_NO_SYMBOL ? 0 : codes[0];
            std::free(codes);
        }
        xcb_key_symbols_free(symbols);
        return found;
    }

    // The keycodes of Shift, Control and Mod1 to Mod5 (not Caps Lock, and not
    // Mod2, Num Lock's) that are down now.
    static std::vector<xcb_keycode_t> heldModifiers() {
        std::vector<xcb_keycode_t> held;
        xcb_connection_t* c = X11Connection::shared();
        if (!c) return held;
        const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
        const XcbReply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr),
                                                        &std::free);
        if (!mapping || !keymap) return held;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            if (modifier == 1 || modifier == 4) continue;  // Lock, Mod2
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code && isDown(*keymap, code)) held.push_back(code);
            }
        }
        return held;
    }
};

}  // namespace

PlainTextPaster& PlainTextPaster::system() {
    static X11PlainTextPaster paster;
    return paster;
}

}  // namespace kelo
