#pragma once

#include "core/app/HotKeyCatalog.hpp"
#include "Kelo/platform/GlobalHotKeys.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The named global shortcuts as a recorder reaches them: the stored chord, and
// changes that are stored and take effect at once, with the handler the name
// already has. The program fills it over its hot-key catalogue and grabs.
class ShortcutRecording {
public:
    using GrabResult = GlobalHotKeys::GrabResult;

    virtual ~ShortcutRecording() = default;

    // The chord `name` has now: the user's recording, else the default; nothing
    // when cleared.
    virtual std::optional<KeyCombo> current(const std::string& name) const = 0;
    // Stores `combo`, lets the old chord go and grabs the new one. `grabbed`
    // also when there is nothing to grab (no handler for the name).
    virtual GrabResult record(const std::string& name, const KeyCombo& combo) = 0;
    // Stores "no shortcut" and lets the chord go.
    virtual void clear(const std::string& name) = 0;
    // Back to the default chord (none for a name without one), grabbed again.
    virtual GrabResult reset(const std::string& name) = 0;
    // Warnings about the chord `name` has now, in the order to show them.
    virtual std::vector<std::string> advice(const std::string& name) const = 0;
};

}  // namespace kelo
