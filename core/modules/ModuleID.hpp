#pragma once

#include <functional>
#include <string>

namespace kelo {

// The identifier of a tab module ("home", "musica", ...). Any text makes one;
// equality is case-sensitive. JSON form: the bare string.
struct ModuleID {
    std::string rawValue;

    ModuleID() = default;
    ModuleID(std::string raw) : rawValue(std::move(raw)) {}
    ModuleID(const char* raw) : rawValue(raw) {}

    const std::string& description() const { return rawValue; }
    bool operator==(const ModuleID&) const = default;
    auto operator<=>(const ModuleID&) const = default;
};

}  // namespace kelo

template <>
struct std::hash<kelo::ModuleID> {
    std::size_t operator()(const kelo::ModuleID& id) const noexcept { return std::hash<std::string>{}(id.rawValue); }
};
