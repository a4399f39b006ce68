#pragma once

#include <string>
#include <string_view>

namespace kelo::AppleScriptText {

// `text` as a double-quoted AppleScript string literal, so an outside value can
// be embedded in a script and never end the string or start a statement. Tab,
// line feed, carriage return, double quote and backslash are escaped; every
// other control character and DEL become one space; ill-formed UTF-8 becomes
// U+FFFD.
std::string literal(std::string_view text);

}  // namespace kelo::AppleScriptText
