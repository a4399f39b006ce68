/*
 * Stands in for global hot keys: grab stores a combo and handler by name unless `held` marks the
 * name as taken, and release forgets both. press() runs the stored handler as if the key went
 * down.
 */
#pragma once

#include "Kelo/platform/GlobalHotKeys.hpp"

#include <functional>
#include <map>
#include <string>

namespace kelo {

class FakeHotKeys final : public GlobalHotKeys {
public:
    GrabResult grab(const std::string& name, const KeyCombo& combo, std::function<void()> onKeyDown) override {
        // Called before the held check, so refused grabs are reported too.
        if (onGrab) onGrab(name);
        if (held.count(name)) return GrabResult::heldByAnotherClient;
        // Grabbing a name again replaces its combo and handler.
        grabs[name] = combo;
        handlers[name] = std::move(onKeyDown);
        return GrabResult::grabbed;
    }
    void release(const std::string& name) override {
        grabs.erase(name);
        handlers.erase(name);
    }
    void press(const std::string& name) {
        // Checking count first keeps an unknown name from adding an empty handler through
        // operator[].
        if (handlers.count(name) && handlers[name]) handlers[name]();
    }

    std::map<std::string, KeyCombo> grabs;
    std::map<std::string, std::function<void()>> handlers;
    std::map<std::string, bool> held;  // names another program holds
    // Told of every grab asked for (tests that follow an order of calls).
    std::function<void(const std::string& name)> onGrab;
};

}  // namespace kelo
