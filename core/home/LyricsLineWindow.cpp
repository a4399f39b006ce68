/*
 * Builds the previous, current and next lyric lines around an index. Both make overloads hand one
 * window template a line accessor, so plain strings and timed LyricLine texts give the same
 * result. The current line is copied untrimmed, or replaced by the placeholder. The neighbours are
 * trimmed and, with skipEmpty, searched outward past blank lines.
 */
#include "core/home/LyricsLineWindow.hpp"

#include "core/text/Whitespace.hpp"

namespace kelo::LyricsLineWindow {

namespace {

std::string trimmedLine(std::string_view line) {
    return text::trimmed(line, text::WhitespaceSet::whitespaces);
}

bool isBlankLine(std::string_view line) {
    return text::isBlank(line, text::WhitespaceSet::whitespaces);
}

// `textAt(i)` gives the i-th of `count` lines.
template <typename TextAt>
Lines window(std::size_t count, TextAt textAt, std::optional<std::size_t> index, bool skipEmpty) {
    Lines out;
    if (index && *index < count && !isBlankLine(textAt(*index))) {
        out.current = std::string(textAt(*index));
    } else {
        out.current = std::string(placeholder);
    }
    // An index at or past count stops here with empty neighbours, so the scans below never read
    // beyond the list; index 6 of six lines gives just the placeholder.
    if (index && *index >= count) return out;

    if (index && *index > 0) {
        if (skipEmpty) {
            // Tests before decrementing, so i runs from index − 1 down to 0 without unsigned wrap.
            for (std::size_t i = *index; i-- > 0;) {
                if (!isBlankLine(textAt(i))) {
                    out.previous = trimmedLine(textAt(i));
                    break;
                }
            }
        } else {
            out.previous = trimmedLine(textAt(*index - 1));
        }
    }

    const std::size_t from = index ? *index + 1 : 0;
    if (skipEmpty) {
        for (std::size_t i = from; i < count; ++i) {
            if (!isBlankLine(textAt(i))) {
                out.next = trimmedLine(textAt(i));
                break;
            }
        }
    } else if (from < count) {
        out.next = trimmedLine(textAt(from));
    }
    return out;
}

}  // namespace

Lines make(const std::vector<std::string>& lines, std::optional<std::size_t> index, bool skipEmpty) {
    return window(
        lines.size(), [&](std::size_t i) -> std::string_view { return lines[i]; }, index, skipEmpty);
}

Lines make(const std::vector<LyricLine>& lines, std::optional<std::size_t> index, bool skipEmpty) {
    return window(
        lines.size(), [&](std::size_t i) -> std::string_view { return lines[i].text; }, index, skipEmpty);
}

}  // namespace kelo::LyricsLineWindow
