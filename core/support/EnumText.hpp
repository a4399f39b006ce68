#pragma once

#include <optional>
#include <string_view>

namespace kelo {

// Reads an enum stored by its case name: the case whose toString() equals the
// text, or nothing. `allCases` lists the cases in declaration order.
template <typename Enum, typename Cases>
std::optional<Enum> enumFromString(std::string_view text, const Cases& allCases) {
    for (Enum value : allCases) {
        if (toString(value) == text) return value;
    }
    return std::nullopt;
}

}  // namespace kelo
