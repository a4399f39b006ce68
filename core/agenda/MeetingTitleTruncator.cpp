#include "core/agenda/MeetingTitleTruncator.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <cstddef>

namespace kelo::MeetingTitleTruncator {

std::string truncate(std::string_view title, int maxChars) {
    const std::string collapsed =
        text::collapsedWhitespace(text::repairedUTF8(title), text::WhitespaceSet::unicodeWhiteSpace);
    if (collapsed.empty()) return "(sem título)";
    const auto limit = static_cast<std::size_t>(std::clamp(maxChars, allowedRange.lowerBound, allowedRange.upperBound));
    if (!text::hasMoreGraphemesThan(collapsed, limit)) return collapsed;
    // A white-space character never extends a cluster, so trimming after a
    // cluster-aligned cut removes whole clusters only.
    return text::trimmedEnd(text::graphemePrefix(collapsed, limit - 1), text::WhitespaceSet::unicodeWhiteSpace) +
           "\u2026";
}

}  // namespace kelo::MeetingTitleTruncator
