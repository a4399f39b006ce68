#pragma once

#include <string>
#include <string_view>

namespace kelo::JavaScriptText {

// `text` as an apostrophe-quoted JavaScript string literal. Line feed, carriage
// return, both quotes and backslash get their short escapes; U+2028, U+2029,
// every other control character (the tab included) and DEL become \uXXXX in
// lower-case hex, so the literal is one line that no engine reads as a break.
// Ill-formed UTF-8 becomes U+FFFD.
std::string literal(std::string_view text);

}  // namespace kelo::JavaScriptText
