/*
 * Converts ShellStyle to and from its stored text. Parsing hands the list of both cases to
 * enumFromString, so a new case must be added to that list as well as to toString.
 */
#include "core/shell/ShellStyle.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string toString(ShellStyle style) {
    // Any value other than notch is written as "pill".
    return style == ShellStyle::notch ? "notch" : "pill";
}

std::optional<ShellStyle> shellStyleFromString(std::string_view text) {
    static constexpr ShellStyle all[] = {ShellStyle::notch, ShellStyle::pill};
    return enumFromString<ShellStyle>(text, all);
}

}  // namespace kelo
