#pragma once

#include <string>
#include <string_view>

namespace kelo::text {

// The white-space sets rules trim and split by.
enum class WhitespaceSet {
    // Unicode White_Space property: what counts as a blank character.
    unicodeWhiteSpace,
    // Space separators (Zs) and tab, plus line breaks U+000A–U+000D, U+0085, U+2028, U+2029.
    whitespacesAndNewlines,
    // Space separators (Zs) and tab, without line breaks.
    whitespaces,
    // Only U+0020 and U+0009.
    spacesAndTabs,
    // Line breaks only: U+000A–U+000D, U+0085, U+2028, U+2029.
    newlines,
};

bool isInSet(char32_t codePoint, WhitespaceSet set);

// Removes code points of the set from both ends.
std::string trimmed(std::string_view utf8, WhitespaceSet set = WhitespaceSet::whitespacesAndNewlines);
std::string trimmedStart(std::string_view utf8, WhitespaceSet set = WhitespaceSet::whitespacesAndNewlines);
std::string trimmedEnd(std::string_view utf8, WhitespaceSet set = WhitespaceSet::whitespacesAndNewlines);

// True when every code point is in the set (the empty text too).
bool isBlank(std::string_view utf8, WhitespaceSet set = WhitespaceSet::whitespacesAndNewlines);

// Runs of code points in the set become one blank; ends are trimmed.
std::string collapsedWhitespace(std::string_view utf8, WhitespaceSet set = WhitespaceSet::whitespacesAndNewlines);

}  // namespace kelo::text
