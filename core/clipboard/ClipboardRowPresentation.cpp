/*
 * Computes everything one Clipboard history row displays from a ClipboardItem plus view state
 * (thumbnail presence, hover, pin, missing files, Reduce Motion). The leading square, preview,
 * facts line, opacity, buttons and menu are each built independently by a separate function. The
 * row view calls them as needed, and no state is shared between calls.
 */
#include "core/clipboard/ClipboardRowPresentation.hpp"

#include "core/clipboard/ClipboardFilter.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/RelativeDateFormatter.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

std::string ClipboardRowPresentation::symbolName(const ClipboardItem& item) {
    switch (item.content.displayKind()) {
        case ClipboardDisplayKind::url:
            return "link";
        case ClipboardDisplayKind::text:
            return "text.alignleft";
        case ClipboardDisplayKind::image:
            return "photo";
        case ClipboardDisplayKind::files:
            // Files get the film symbol only when video facts are attached; other files get doc.
            return item.videoInfo ? "film" : "doc";
    }
    // Reached only for a displayKind value outside the listed cases.
    return "doc";
}

// The symbol is always filled in, even when a thumbnail or swatch is chosen. A thumbnail wins over
// a swatch, and only text content can become a swatch.
ClipboardRowLeading ClipboardRowPresentation::leading(const ClipboardItem& item, bool hasThumbnail) {
    ClipboardRowLeading leading;
    leading.symbol = symbolName(item);
    if (hasThumbnail) {
        leading.kind = ClipboardRowLeading::Kind::thumbnail;
    } else if (const auto* text = item.content.asText()) {
        if (auto colour = ColorHex::parse(*text)) {
            leading.kind = ClipboardRowLeading::Kind::swatch;
            leading.swatch = colour;
        }
    }
    return leading;
}

std::string ClipboardRowPresentation::preview(const ClipboardItem& item) {
    return ClipboardFilter::preview(item.content, previewMaxLength);
}

std::string ClipboardRowPresentation::metaText(const ClipboardItem& item, bool allMissing, Date now,
                                               const text::RelativeDateFormatter& ages) {
    std::vector<std::string> parts;
    // An origin label takes precedence over the source app name, and an empty app name is skipped.
    if (auto origin = label(item.origin)) {
        parts.push_back(std::move(*origin));
    } else if (item.sourceAppName && !item.sourceAppName->empty()) {
        parts.push_back(*item.sourceAppName);
    }
    // A zero pixel width leaves the size out entirely, for example an image descriptor with 0×0.
    if (const auto* image = item.content.asImage(); image && image->pixelWidth > 0) {
        parts.push_back(text::formatInteger(image->pixelWidth) + "\u00d7" + text::formatInteger(image->pixelHeight));
    }
    // Missing files replace the video facts, so a vanished video shows "arquivo não encontrado"
    // instead of its size and duration.
    if (item.content.asFiles() && allMissing) {
        parts.emplace_back("arquivo não encontrado");
    } else if (item.videoInfo) {
        if (auto facts = ClipboardVideoFormat::metaText(*item.videoInfo); !facts.empty()) parts.push_back(facts);
    }
    // The age is added unconditionally, which is why the joined text is never empty.
    parts.push_back(ages.localizedString(item.lastCopiedAt, now));
    // A count of 1 is left out; 3 becomes "3×".
    if (item.copyCount > 1) parts.push_back(text::formatInteger(item.copyCount) + "\u00d7");
    return text::join(parts, " \u00b7 ");
}

double ClipboardRowPresentation::opacity(bool allMissing) {
    return allMissing ? missingOpacity : 1.0;
}

std::optional<double> ClipboardRowPresentation::copiedAnimation(bool reduceMotion) {
    if (reduceMotion) return std::nullopt;
    return copiedAnimationSeconds;
}

ClipboardRowButtons ClipboardRowPresentation::buttons(bool hovering, bool pinned) {
    ClipboardRowButtons buttons;
    // The pin stays visible for a pinned row after hovering ends, but delete shows only while
    // hovered.
    buttons.showsPin = hovering || pinned;
    buttons.showsDelete = hovering;
    buttons.pinSymbol = pinned ? "pin.fill" : "pin";
    buttons.pinIsOrange = pinned;
    buttons.pinTooltip = pinned ? "Desafixar" : "Fixar (não expira)";
    return buttons;
}

// Only Copiar and Colar depend on missing files; the empty title is the divider, and pin and
// delete stay enabled.
std::vector<ClipboardRowMenuItem> ClipboardRowPresentation::contextMenu(bool pinned, bool allMissing) {
    return {{"Copiar", !allMissing},
            {"Colar", !allMissing},
            {pinned ? "Desafixar" : "Fixar", true},
            {"", true},
            {"Apagar", true}};
}

}  // namespace kelo
