/*
 * Byte-level string helpers built on std::string_view::find. join writes the separator only
 * between parts, split keeps every piece, and replacingAll copies the text segment by segment,
 * putting the replacement between segments.
 */
#include "core/text/Strings.hpp"

namespace kelo::text {

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before every part but the first, so an empty vector gives an empty
        // string and a single part gets no separator.
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The tail after the last separator is always pushed, so n separators give n+1 pieces
            // and an empty text gives one empty piece.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every offset without advancing start, so the text is
    // returned unchanged.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(from, start);
        if (at == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, at - start));
        out.append(to);
        // Resuming past the whole match keeps matches from overlapping: "aaa" with "aa" matches
        // once at 0, leaving "a", which gives "ba".
        start = at + from.size();
    }
}

}  // namespace kelo::text
