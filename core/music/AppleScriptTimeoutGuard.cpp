/*
 * Wraps a plain AppleScript in a "with timeout of N seconds" block. It returns the source
 * unchanged when the seconds are below 1, when the script already contains a time-out block, when
 * it defines a handler, or when it is blank. The handler check scans the script one line at a
 * time.
 */
#include "core/music/AppleScriptTimeoutGuard.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

#include <fmt/format.h>

namespace kelo::AppleScriptTimeoutGuard {

namespace {

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Each line is trimmed of spaces and tabs and lowercased first, so "\t  On idle" counts as a
// handler. "on error" is skipped before the general "on " test, which it would otherwise match.
bool definesHandler(std::string_view source) {
    for (const std::string& piece : text::split(source, '\n')) {
        if (piece.empty()) continue;
        const std::string line = text::lowercased(text::trimmed(piece, text::WhitespaceSet::spacesAndTabs));
        if (startsWith(line, "on error")) continue;
        if (startsWith(line, "on ") || startsWith(line, "to ")) return true;
    }
    return false;
}

}  // namespace

std::string guarded(std::string_view source, int seconds) {
    if (seconds < 1) return std::string(source);
    // The search is case-insensitive and matches anywhere in the script, including inside strings
    // or comments.
    if (text::lowercased(source).find("with timeout") != std::string::npos) return std::string(source);
    if (definesHandler(source)) return std::string(source);
    // Only the trimmed body is wrapped. For example, 6 with "\n play \n" gives "with timeout of 6
    // seconds\nplay\nend timeout".
    const std::string body = text::trimmed(source, text::WhitespaceSet::whitespacesAndNewlines);
    if (body.empty()) return std::string(source);
    return fmt::format("with timeout of {} seconds\n{}\nend timeout", seconds, body);
}

}  // namespace kelo::AppleScriptTimeoutGuard
