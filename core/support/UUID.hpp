#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// A 128-bit identifier in its canonical 36-character hyphenated form.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A random (version 4) identifier.
    static UUID random();
    // The canonical form in either case; anything else gives nothing.
    static std::optional<UUID> fromString(std::string_view text);
    // Upper-case canonical form: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;

    bool operator==(const UUID&) const = default;
    auto operator<=>(const UUID&) const = default;
};

}  // namespace kelo

template <>
struct std::hash<kelo::UUID> {
    std::size_t operator()(const kelo::UUID& id) const noexcept;
};
