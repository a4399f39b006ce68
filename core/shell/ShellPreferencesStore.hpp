#pragma once

#include "core/shell/ShellPreferences.hpp"

namespace kelo {

class Defaults;

// The shell preferences in the user defaults, one key a field under "kelo.shell.".
class ShellPreferencesStore {
public:
    explicit ShellPreferencesStore(Defaults& defaults) : defaults_(defaults) {}

    // Defaults for what is missing or unreadable, then clamped. Writes nothing.
    ShellPreferences load() const;
    // Clamps, then writes all fifteen keys.
    void save(const ShellPreferences& preferences);

    Defaults& defaults() const { return defaults_; }

private:
    Defaults& defaults_;
};

}  // namespace kelo
