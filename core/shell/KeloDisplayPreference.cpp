/*
 * Converts each KeloDisplayMode to its stored text name and back. Parsing matches the text against
 * a list of all four modes through enumFromString.
 */
#include "core/shell/KeloDisplayPreference.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string toString(KeloDisplayMode mode) {
    switch (mode) {
        case KeloDisplayMode::all:
            return "all";
        case KeloDisplayMode::builtIn:
            return "builtIn";
        case KeloDisplayMode::external:
            return "external";
        case KeloDisplayMode::specific:
            return "specific";
    }
    // Reached only for a value outside the enumerators, which falls back to "all".
    return "all";
}

std::optional<KeloDisplayMode> displayModeFromString(std::string_view text) {
    // The candidates passed to enumFromString; the list holds the same four modes that toString
    // names.
    static constexpr KeloDisplayMode all[] = {KeloDisplayMode::all, KeloDisplayMode::builtIn, KeloDisplayMode::external,
                                              KeloDisplayMode::specific};
    return enumFromString<KeloDisplayMode>(text, all);
}

}  // namespace kelo
