#pragma once

#include "Kelo/app/GlobalShortcut.hpp"
#include "Kelo/kit/ShortcutRecording.hpp"

namespace kelo {

class Defaults;

// The recorders' way to the program's global shortcuts: recordings kept in
// the catalogue, grabbed again at once through GlobalShortcut with the
// handler each name already has.
class GlobalShortcutRecording final : public ShortcutRecording {
public:
    GlobalShortcutRecording(GlobalShortcut& shortcut, Defaults& defaults) : shortcut_(shortcut), defaults_(defaults) {}

    std::optional<KeyCombo> current(const std::string& name) const override;
    GrabResult record(const std::string& name, const KeyCombo& combo) override;
    void clear(const std::string& name) override;
    GrabResult reset(const std::string& name) override;
    // The toggle-panel shortcut's advice; the other names have none.
    std::vector<std::string> advice(const std::string& name) const override;

private:
    GlobalShortcut& shortcut_;
    Defaults& defaults_;
};

}  // namespace kelo
