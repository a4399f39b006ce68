#pragma once

#include "core/app/HotKeyCatalog.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelo {

// System-wide hot keys by name. Handlers run on the main thread.
class GlobalHotKeys {
public:
    enum class GrabResult {
        grabbed,
        heldByAnotherClient,  // another program already has this chord
        unknownKey,  // the key name maps to no key on this keyboard
        unavailable,  // no X11 display (offscreen, pure Wayland)
    };

    virtual ~GlobalHotKeys() = default;
    // Replaces any earlier grab of the same name.
    virtual GrabResult grab(const std::string& name, const KeyCombo& combo, std::function<void()> onKeyDown) = 0;
    virtual void release(const std::string& name) = 0;
};

// X11 key grabs on the root window, one per name, seen through a native event
// filter on Qt's own connection. Each chord is grabbed also with Caps Lock and
// Num Lock on, so those locks do not disable it.
std::unique_ptr<GlobalHotKeys> makeX11GlobalHotKeys();

// The X11 modifier mask for a modifier set (Ctrl, Alt = Mod1, Shift, Super = Mod4).
std::uint16_t x11ModifierMask(ShortcutModifiers modifiers);

// The name X11 gives a keysym ("k", "space", "F5"), as a chord stores it.
// Nothing for no symbol, a keysym without a name, or a dead key (it composes
// the next key instead of acting alone).
std::optional<std::string> x11KeysymName(std::uint32_t keysym);

}  // namespace kelo
