#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ColorHex.hpp"
#include "core/support/UUID.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The newest clipboard entries as the one-line rows of the Home clipboard tile.
namespace HomeClipboardPreview {

inline constexpr std::int64_t maxTextLength = 60;  // user-perceived characters

struct Row {
    UUID id;
    std::string text;  // one line of at most 60 characters
    ClipboardDisplayKind kind = ClipboardDisplayKind::text;
    std::optional<std::string> hex;  // "#RRGGBB" when the whole text is a colour code
    bool operator==(const Row&) const = default;
};

// What a row shows before its text: the swatch when its colour code reads, else the kind's symbol.
struct Mark {
    std::optional<ColorComponents> swatch;
    std::string symbol;  // "text.alignleft", "link", "photo" or "doc"
    bool operator==(const Mark&) const = default;
};

// At most max(limit, 0) rows, last copied first; entries copied at the same
// instant in the order of their id texts. Pinning gives no preference.
std::vector<Row> latest(const std::vector<ClipboardItem>& items, std::int64_t limit);
Row row(const ClipboardItem& item);
Mark mark(const Row& row);
std::string symbolName(ClipboardDisplayKind kind);

}  // namespace HomeClipboardPreview

}  // namespace kelo
