/*
 * Registers system-wide key chords as passive key grabs on the root window of Qt's X connection
 * and calls a chord's handler when Qt passes a matching key press to its native event filter. grab
 * turns a keysym name into every keycode that produces it and grabs each under four variants of
 * Lock and Mod2, so those modifiers do not stop a chord; release and the destructor undo exactly
 * those grabs. Grabs live in a map by name, so grabbing a name again replaces its chord. Without
 * an X connection grab reports unavailable and nothing is installed.
 */
#include "Kelo/platform/GlobalHotKeys.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"

#include <map>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <vector>
#include <X11/Xlib.h>
#include <xcb/xcb_keysyms.h>

namespace kelo {

std::uint16_t x11ModifierMask(ShortcutModifiers modifiers) {
    std::uint16_t mask = 0;
    if (modifiers.contains(ShortcutModifiers::control)) mask |= XCB_MOD_MASK_CONTROL;
    // option maps to Mod1 and command to Mod4, so control, option and command give 0x04 | 0x08 |
    // 0x40 = 0x4C.
    if (modifiers.contains(ShortcutModifiers::option)) mask |= XCB_MOD_MASK_1;
    if (modifiers.contains(ShortcutModifiers::shift)) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers.contains(ShortcutModifiers::command)) mask |= XCB_MOD_MASK_4;
    return mask;
}

std::optional<std::string> x11KeysymName(std::uint32_t keysym) {
    if (keysym == NoSymbol) return std::nullopt;
    const char* name = XKeysymToString(static_cast<KeySym>(keysym));
    if (!name || *name == '\0') return std::nullopt;
    std::string out(name);
    // Dead keys have names but cannot stand alone as a chord's key, so they get none; any other
    // name maps back to the same keysym through XStringToKeysym.
    if (out.starts_with("dead_")) return std::nullopt;
    return out;
}

namespace {

// Lock modifiers that must not change whether a chord fires.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Only these four bits decide a match, so Lock, Mod2, Mod3 and Mod5 in a press's state are all
// ignored.
constexpr std::uint16_t kRelevantMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;

class X11GlobalHotKeys final : public GlobalHotKeys, public QAbstractNativeEventFilter {
public:
    // The connection and root are read once; if Qt has no X connection the object stays inert and
    // installs no filter.
    X11GlobalHotKeys() : connection_(X11Connection::shared()), root_(X11Connection::rootWindow()) {
        if (connection_) {
            symbols_ = xcb_key_symbols_alloc(connection_);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }

    ~X11GlobalHotKeys() override {
        if (!connection_) return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        for (const auto& [name, grab] : grabs_) ungrabKeys(grab);
        xcb_flush(connection_);
        xcb_key_symbols_free(symbols_);
    }

    GrabResult grab(const std::string& name, const KeyCombo& combo, std::function<void()> onKeyDown) override {
        if (!connection_) return GrabResult::unavailable;
        // Releasing first means a failed grab leaves the name with no chord at all.
        release(name);
        const KeySym keysym = XStringToKeysym(combo.key.c_str());
        if (keysym == NoSymbol) return GrabResult::unknownKey;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, static_cast<xcb_keysym_t>(keysym));
        // The keycode list ends with XCB_NO_SYMBOL, so a list starting with it means no key in the
        // current keymap produces this keysym.
        if (!codes || codes[0] == XCB_NO_SYMBOL) {
            free(codes);
            return GrabResult::unknownKey;
        }
        Grab grab{{}, x11ModifierMask(combo.modifiers), std::move(onKeyDown)};
        for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c) grab.keycodes.push_back(*c);
        free(codes);

        bool refused = false;
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : grab.keycodes) {
            for (std::uint16_t lock : kLockVariants) {
                // Every variant of every keycode is sent checked before any is awaited, so two
                // keycodes mean eight grab requests whose errors are collected afterwards rather
                // than one wait per request.
                cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, grab.modifiers | lock, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        for (auto cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                // Only BadAccess, another client already holding the same chord, counts as
                // refused; other errors are freed without changing the result.
                refused = refused || error->error_code == XCB_ACCESS;
                free(error);
            }
        }
        if (refused) {
            // Keep nothing half-grabbed.
            ungrabKeys(grab);
            xcb_flush(connection_);
            return GrabResult::heldByAnotherClient;
        }
        grabs_[name] = std::move(grab);
        return GrabResult::grabbed;
    }

    void release(const std::string& name) override {
        auto it = grabs_.find(name);
        if (it == grabs_.end()) return;
        ungrabKeys(it->second);
        xcb_flush(connection_);
        grabs_.erase(it);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // Masking off the top bit, the flag of events sent with SendEvent, lets such presses match
        // too.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Only presses our root grabs caught: a chord typed into one of Kelo's
        // windows (a shortcut recorder holding the keyboard) stays a key press.
        if (press->event != root_) return false;
        // Lock bits are stripped, so a control, option and command press with Caps Lock on (0x4E)
        // matches a grab of 0x4C.
        const std::uint16_t state = press->state & kRelevantMask;
        for (const auto& [name, grab] : grabs_) {
            if (grab.modifiers != state) continue;
            for (xcb_keycode_t code : grab.keycodes) {
                if (code == press->detail) {
                    // Copy: the handler may replace this very grab.
                    auto handler = grab.onKeyDown;
                    if (handler) handler();
                    // Returning true consumes the press, so Qt delivers it no further.
                    return true;
                }
            }
        }
        return false;
    }

private:
    struct Grab {
        std::vector<xcb_keycode_t> keycodes;
        std::uint16_t modifiers = 0;
        std::function<void()> onKeyDown;
    };

    // Mirrors the grab exactly, all four lock variants per keycode, so nothing stays grabbed.
    void ungrabKeys(const Grab& grab) {
        for (xcb_keycode_t code : grab.keycodes) {
            for (std::uint16_t lock : kLockVariants) xcb_ungrab_key(connection_, code, root_, grab.modifiers | lock);
        }
    }

    // Null when Qt runs without X; grabs_ then stays empty and release finds nothing.
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols_ = nullptr;
    // Ordered by name; on a press the first grab in name order with matching modifiers and keycode
    // wins.
    std::map<std::string, Grab> grabs_;
};

}  // namespace

std::unique_ptr<GlobalHotKeys> makeX11GlobalHotKeys() {
    return std::make_unique<X11GlobalHotKeys>();
}

}  // namespace kelo
