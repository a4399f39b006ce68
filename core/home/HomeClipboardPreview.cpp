/*
 * Turns clipboard items into the one-line rows of a home tile and picks the newest of them. latest
 * orders item indices by last copy time, newest first, then by id, then by input position, and
 * builds a row for the first limit of them. row keeps the first non-empty line of the filter's
 * preview, trimmed, with the content's display kind, and a normalized colour code when the content
 * is text. mark then reads that code into a swatch and also names the kind's symbol.
 */
#include "core/home/HomeClipboardPreview.hpp"

#include "core/clipboard/ClipboardFilter.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <numeric>

namespace kelo::HomeClipboardPreview {

namespace {

// The first non-empty piece between line breaks, or the whole text when there is none.
std::string_view firstLine(std::string_view text) {
    // Pieces between consecutive breaks, as in "\n\nab", are empty and skipped. If the text has
    // only breaks, start reaches the end and the whole text comes back unchanged.
    std::size_t start = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t at = offset;
        const char32_t cp = text::decodeCodePoint(text, offset);
        if (!text::isInSet(cp, text::WhitespaceSet::newlines)) continue;
        if (at > start) return text.substr(start, at - start);
        start = offset;
    }
    return start < text.size() ? text.substr(start) : text;
}

}  // namespace

std::vector<Row> latest(const std::vector<ClipboardItem>& items, std::int64_t limit) {
    // limit ≤ 0 gives 0 rows, and a limit above the item count gives every item. The cast only
    // runs for a positive limit.
    const std::size_t count = limit > 0 ? std::min(items.size(), static_cast<std::size_t>(limit)) : 0;
    if (count == 0) return {};
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Upper-case UUID texts compare as their bytes do; the position keeps the sort stable.
    const auto before = [&](std::size_t a, std::size_t b) {
        const ClipboardItem& x = items[a];
        const ClipboardItem& y = items[b];
        if (x.lastCopiedAt != y.lastCopiedAt) return x.lastCopiedAt > y.lastCopiedAt;
        if (x.id != y.id) return x.id < y.id;
        // Equal times and equal ids fall back to input position, so duplicate ids keep their
        // order.
        return a < b;
    };
    // Only the first count positions are sorted. For example, 4 items with limit 2 order just two
    // indices.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(), before);
    std::vector<Row> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back(row(items[order[i]]));
    return rows;
}

Row row(const ClipboardItem& item) {
    Row out;
    out.id = item.id;
    const std::string preview = ClipboardFilter::preview(item.content, maxTextLength);
    // The tests expect multi-line text to come back joined from the preview. The first-line cut
    // matters for previews that keep breaks, such as file names.
    out.text = text::trimmed(firstLine(preview), text::WhitespaceSet::whitespaces);
    out.kind = item.content.displayKind();
    // The colour code is read from the full text, not the preview. "ff8000" gives "#FF8000", and
    // "cor #abcdef" gives none.
    if (const auto* text = item.content.asText()) out.hex = ColorHex::normalized(*text);
    return out;
}

Mark mark(const Row& row) {
    Mark out;
    if (row.hex) out.swatch = ColorHex::parse(*row.hex);
    out.symbol = symbolName(row.kind);
    return out;
}

std::string symbolName(ClipboardDisplayKind kind) {
    switch (kind) {
        case ClipboardDisplayKind::text:
            return "text.alignleft";
        case ClipboardDisplayKind::url:
            return "link";
        case ClipboardDisplayKind::image:
            return "photo";
        case ClipboardDisplayKind::files:
            return "doc";
    }
    // Reached only for a value outside the listed kinds.
    return "text.alignleft";
}

}  // namespace kelo::HomeClipboardPreview
