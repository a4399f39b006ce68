#include "core/notes/NoteTitle.hpp"

#include "core/notes/NoteFileName.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

using text::WhitespaceSet;

// Calls `visit(line)` for each non-empty line until it returns false. Lines are
// cut at LF, CR LF and a lone CR; all three are ASCII, so a byte scan never
// splits a character.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    const std::size_t size = text.size();
    while (start <= size) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = size;
        if (end > start && !visit(text.substr(start, end - start))) return;
        if (end >= size) return;
        start = end + ((text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ? 2 : 1);
    }
}

bool isMark(char c) {
    return c == '#' || c == '>' || c == '-' || c == '*' || c == '+';
}

// Leading Markdown marks, each removed with the blanks after it. A mark that
// carries a combining accent is a different character and stays.
std::string withoutLeadingMarks(std::string line) {
    while (!line.empty() && isMark(line.front()) && text::graphemeOffset(line, 1) == 1) {
        line = text::trimmed(std::string_view(line).substr(1), WhitespaceSet::whitespaces);
    }
    return line;
}

}  // namespace

std::vector<std::string_view> NoteTitle::lines(std::string_view text) {
    std::vector<std::string_view> result;
    forEachLine(text, [&](std::string_view line) {
        result.push_back(line);
        return true;
    });
    return result;
}

std::string NoteTitle::derive(std::string_view text) {
    std::string title;
    forEachLine(text, [&](std::string_view line) {
        std::string cleaned = withoutLeadingMarks(text::trimmed(line, WhitespaceSet::whitespacesAndNewlines));
        if (cleaned.empty()) return true;
        title = text::graphemePrefix(cleaned, maxLength);
        return false;
    });
    return title.empty() ? std::string(NoteFileName::fallbackStem) : title;
}

std::string NoteTitle::preview(std::string_view text, std::size_t limit) {
    std::string joined;
    bool skippedTitle = false;
    bool any = false;
    forEachLine(text, [&](std::string_view line) {
        const std::string trimmed = text::trimmed(line, WhitespaceSet::whitespacesAndNewlines);
        if (trimmed.empty()) return true;
        if (!skippedTitle) {
            skippedTitle = true;
            return true;
        }
        if (any) joined.push_back(' ');
        joined += trimmed;
        any = true;
        // Enough once the joined lines reach the limit.
        return !text::hasMoreGraphemesThan(joined, limit == 0 ? 0 : limit - 1);
    });
    if (text::hasMoreGraphemesThan(joined, limit)) return text::graphemePrefix(joined, limit);
    return joined;
}

}  // namespace kelo
