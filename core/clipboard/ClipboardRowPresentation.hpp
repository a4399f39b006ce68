#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ColorHex.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

namespace text {
class RelativeDateFormatter;
}

// The leading square of a history row.
struct ClipboardRowLeading {
    enum class Kind { thumbnail, swatch, symbol };
    Kind kind = Kind::symbol;
    std::optional<ColorComponents> swatch;  // swatch: the colour of the text's code
    std::string symbol;  // the kind's symbol (shown for `symbol`)
    bool operator==(const ClipboardRowLeading&) const = default;
};

// The pin and delete buttons of a row.
struct ClipboardRowButtons {
    bool showsPin = false;  // while hovered or pinned
    bool showsDelete = false;  // while hovered
    std::string pinSymbol;  // "pin.fill" (orange) when pinned, "pin" otherwise
    bool pinIsOrange = false;
    std::string pinTooltip;
    bool operator==(const ClipboardRowButtons&) const = default;
};

struct ClipboardRowMenuItem {
    std::string title;  // empty for a divider
    bool enabled = true;
    bool isDivider() const { return title.empty(); }
    bool operator==(const ClipboardRowMenuItem&) const = default;
};

// What one row of the Clipboard tab shows, as the row view asks for it.
namespace ClipboardRowPresentation {

inline constexpr std::int64_t previewMaxLength = 160;
inline constexpr double leadingSize = 32;
inline constexpr double leadingCornerRadius = 6;
inline constexpr double rowCornerRadius = 8;
inline constexpr double buttonSize = 24;
inline constexpr double missingOpacity = 0.5;
inline constexpr double flashFillOpacity = 0.88;
// How long a row shows it was copied, and how its flash fades in and out.
inline constexpr double copiedFlashSeconds = 1.0;
inline constexpr double copiedAnimationSeconds = 0.12;

// "link", "text.alignleft", "photo", "film" (files with video facts) or "doc".
std::string symbolName(const ClipboardItem& item);
// The thumbnail when there is one, else a swatch for a colour code, else the kind's symbol.
ClipboardRowLeading leading(const ClipboardItem& item, bool hasThumbnail);
// One line of at most 160 characters.
std::string preview(const ClipboardItem& item);
// Origin or source application, image size, file state or video facts, age,
// copy count; joined by " · ". The age is always there.
std::string metaText(const ClipboardItem& item, bool allMissing, Date now, const text::RelativeDateFormatter& ages);
// Half opacity when every file of the entry is gone.
double opacity(bool allMissing);
// The flash fades in and out, or comes and goes at once under Reduce Motion.
std::optional<double> copiedAnimation(bool reduceMotion);
ClipboardRowButtons buttons(bool hovering, bool pinned);
// "Copiar", "Colar" (both off when every file is gone), "Fixar"/"Desafixar", a divider, "Apagar".
std::vector<ClipboardRowMenuItem> contextMenu(bool pinned, bool allMissing);

}  // namespace ClipboardRowPresentation

}  // namespace kelo
