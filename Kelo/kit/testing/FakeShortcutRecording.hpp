/*
 * A shortcut recorder for tests that stores combos in a MemoryDefaults through the real
 * HotKeyCatalog and logs each record, clear and reset as a line in calls. After recording or
 * resetting, grab() decides the answer: a name whose described combo appears in held is refused as
 * held by another client; otherwise its combo goes into grabbed.
 */
#pragma once

#include "core/settings/Defaults.hpp"
#include "Kelo/kit/ShortcutRecording.hpp"

#include <map>
#include <string>
#include <vector>

namespace kelo::testing {

// Shortcuts kept in memory through the real catalogue, with grabs that answer
// what a test sets: `held` names the chords (as "Ctrl+Alt+K") another program has.
class FakeShortcutRecording final : public ShortcutRecording {
public:
    std::optional<KeyCombo> current(const std::string& name) const override {
        return HotKeyCatalog::current(defaults, name);
    }
    GrabResult record(const std::string& name, const KeyCombo& combo) override {
        HotKeyCatalog::record(defaults, name, combo);
        calls.push_back("record " + name + " " + HotKeyCatalog::describe(combo));
        // The grab result reflects the combo just stored, not the one passed in.
        return grab(name);
    }
    void clear(const std::string& name) override {
        HotKeyCatalog::record(defaults, name, std::nullopt);
        calls.push_back("clear " + name);
        grabbed.erase(name);
    }
    GrabResult reset(const std::string& name) override {
        HotKeyCatalog::resetToDefault(defaults, name);
        calls.push_back("reset " + name);
        return grab(name);
    }
    std::vector<std::string> advice(const std::string& name) const override {
        // Only the toggle-panel name gets advice; every other name gets an empty list.
        return name == HotKeyCatalog::togglePanel ? HotKeyCatalog::adviceMessages(defaults)
                                                  : std::vector<std::string>{};
    }

    MemoryDefaults defaults;
    std::vector<std::string> calls;
    std::map<std::string, KeyCombo> grabbed;  // what each name holds now
    std::vector<std::string> held;

private:
    GrabResult grab(const std::string& name) {
        // The previous grab is dropped first, so a refused or cleared name no longer appears in
        // grabbed.
        grabbed.erase(name);
        const auto combo = current(name);
        // A name with no combo has nothing to hold, so it reports success and grabs nothing.
        if (!combo) return GrabResult::grabbed;
        for (const auto& chord : held) {
            // The match is on the described text, so held entries must use the exact format
            // describe() produces.
            if (chord == HotKeyCatalog::describe(*combo)) return GrabResult::heldByAnotherClient;
        }
        grabbed[name] = *combo;
        return GrabResult::grabbed;
    }
};

}  // namespace kelo::testing
