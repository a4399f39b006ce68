#pragma once

#include <functional>

namespace kelo {

class Scheduler;

// Pastes into the application that has the keyboard by posting the desktop's
// paste keys (Ctrl+V). Main thread only.
class PlainTextPaster {
public:
    // A plain-text paste waits this long at most for the user's own shortcut
    // keys to come up, looking every `pollInterval` seconds.
    static constexpr double maxWait = 1.5;
    static constexpr double pollInterval = 0.05;

    virtual ~PlainTextPaster() = default;

    // Whether Shift, Control, Alt (Option) or Super (Command) is held down now.
    virtual bool modifiersHeld() = 0;
    // Posts the key-up of every modifier still held, so none joins the paste keys.
    virtual void releaseHeldModifiers() = 0;
    // Control down, V down, V up, Control up. False (nothing posted) when the
    // keys cannot be made: no X11 session, no XTEST, no V on the keyboard.
    virtual bool postPasteKeys() = 0;

    // Runs `action` once no modifier is held, looking at once and then every
    // 0.05 s; after `maxWait` seconds the held modifiers are released first and
    // the action runs anyway.
    static void whenModifiersReleased(PlainTextPaster& paster, Scheduler& scheduler, double maxWait,
                                      std::function<void()> action);

    // XTEST on Qt's own X connection.
    static PlainTextPaster& system();
};

}  // namespace kelo
