#pragma once

#include "core/shell/KeloDisplayPreference.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// What display targeting knows of one usable screen.
struct KeloDisplayDescriptor {
    std::string id;  // the screen key
    std::string name;
    bool isBuiltIn = false;
    bool isMain = false;
    bool hasNotch = false;
    bool operator==(const KeloDisplayDescriptor&) const = default;
};

// Why the user's choice was not honoured.
struct KeloDisplayNotice {
    enum class Kind { none, noBuiltInDisplay, noExternalDisplay, chosenDisplayMissing };
    Kind kind = Kind::none;
    std::optional<std::string> name;  // chosenDisplayMissing

    static KeloDisplayNotice none() { return {}; }
    static KeloDisplayNotice noBuiltInDisplay() { return {Kind::noBuiltInDisplay, std::nullopt}; }
    static KeloDisplayNotice noExternalDisplay() { return {Kind::noExternalDisplay, std::nullopt}; }
    static KeloDisplayNotice chosenDisplayMissing(std::optional<std::string> name) {
        return {Kind::chosenDisplayMissing, std::move(name)};
    }

    // The text under the display picker; nothing for none.
    std::optional<std::string> message() const;
    bool operator==(const KeloDisplayNotice&) const = default;
};

struct KeloDisplayDecision {
    std::vector<int> activeIndices;  // ascending
    KeloDisplayNotice notice;
    bool honored = true;
    bool operator==(const KeloDisplayDecision&) const = default;
};

// An entry of the display picker.
struct KeloDisplayChoice {
    enum class Kind { all, builtIn, external, screen };
    Kind kind = Kind::all;
    std::string key;  // screen

    static KeloDisplayChoice all() { return {}; }
    static KeloDisplayChoice builtIn() { return {Kind::builtIn, {}}; }
    static KeloDisplayChoice external() { return {Kind::external, {}}; }
    static KeloDisplayChoice screen(std::string key) { return {Kind::screen, std::move(key)}; }

    bool operator==(const KeloDisplayChoice&) const = default;
};

struct KeloDisplayMenuItem {
    KeloDisplayChoice choice;
    std::string title;
    bool operator==(const KeloDisplayMenuItem&) const = default;
};

// Turns the choice and the displays present into the screens that get a panel.
// A choice that cannot be met falls back to every screen, with a notice.
namespace KeloDisplayTargetResolver {

KeloDisplayDecision resolve(const std::vector<KeloDisplayDescriptor>& displays,
                            const KeloDisplayPreference& preference);
std::string diagnosticLine(const std::vector<KeloDisplayDescriptor>& displays, const KeloDisplayPreference& preference);
std::string modeLabel(KeloDisplayMode mode);

}  // namespace KeloDisplayTargetResolver

// The display picker's entries and the preference each one produces.
namespace KeloDisplayMenu {

std::vector<KeloDisplayMenuItem> items(const std::vector<KeloDisplayDescriptor>& displays,
                                       const KeloDisplayPreference& preference);
// The entry shown as selected: a specific display that is the only one of its
// kind shows as that kind's group entry.
KeloDisplayChoice choice(const KeloDisplayPreference& preference, const std::vector<KeloDisplayDescriptor>& displays);
KeloDisplayChoice choice(const KeloDisplayPreference& preference);
// A group pick keeps the remembered target; a display pick makes it the target.
KeloDisplayPreference applying(const KeloDisplayChoice& choice, const KeloDisplayPreference& preference,
                               const std::vector<KeloDisplayDescriptor>& displays);

}  // namespace KeloDisplayMenu

}  // namespace kelo

template <>
struct std::hash<kelo::KeloDisplayChoice> {
    std::size_t operator()(const kelo::KeloDisplayChoice& choice) const noexcept;
};
