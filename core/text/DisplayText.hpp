#pragma once

#include <string>
#include <string_view>

namespace kelo::text {

// Text from outside (a player's title, a tab's name, lyrics) made safe to show
// as plain text beside our own: ill-formed UTF-8 repaired, control characters
// dropped (a tab becomes a blank), and each line wrapped in a first-strong
// isolate (U+2068 … U+2069), so an override or embedding inside it, or its
// right-to-left script, cannot turn the text around it. Isolates of its own
// are balanced within each line. Empty text stays empty.
enum class DisplayLines {
    // Line breaks become blanks: one line.
    one,
    // Line breaks are kept as "\n", each line isolated on its own.
    kept,
};

std::string isolatedForDisplay(std::string_view outside, DisplayLines lines = DisplayLines::one);

}  // namespace kelo::text
