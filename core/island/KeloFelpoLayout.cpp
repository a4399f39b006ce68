/*
 * Gives the mascot's enums their text forms and parses text back through enumFromString, using a
 * list of every case. It maps each picture to its resource name and works out how much room the
 * window needs under the paws for a given layout.
 */
#include "core/island/KeloFelpoLayout.hpp"

#include "core/island/KeloFelpoMetrics.hpp"
#include "core/support/EnumText.hpp"

namespace kelo {

namespace {
// Every mode in declaration order: the candidates that keloFelpoModeFromString matches text
// against.
constexpr std::array kAllModes{KeloFelpoMode::disabled, KeloFelpoMode::idleCentered, KeloFelpoMode::withMusic,
                               KeloFelpoMode::withActivity};
constexpr std::array kAllPawStyles{KeloFelpoPawStyle::overhang, KeloFelpoPawStyle::insideFlush};
}  // namespace

std::string toString(KeloFelpoMode mode) {
    switch (mode) {
        case KeloFelpoMode::disabled:
            return "disabled";
        case KeloFelpoMode::idleCentered:
            return "idleCentered";
        case KeloFelpoMode::withMusic:
            return "withMusic";
        case KeloFelpoMode::withActivity:
            return "withActivity";
    }
    return "disabled";
}

std::string toString(KeloFelpoImage image) {
    // Any value other than headphones gives "looking", so a two-way test covers both pictures;
    // toString for paw styles below and assetName work the same way.
    return image == KeloFelpoImage::headphones ? "headphones" : "looking";
}

std::string toString(KeloFelpoPawStyle style) {
    return style == KeloFelpoPawStyle::overhang ? "overhang" : "insideFlush";
}

std::optional<KeloFelpoMode> keloFelpoModeFromString(std::string_view text) {
    return enumFromString<KeloFelpoMode>(text, kAllModes);
}
std::optional<KeloFelpoImage> keloFelpoImageFromString(std::string_view text) {
    return enumFromString<KeloFelpoImage>(text, kAllKeloFelpoImages);
}
std::optional<KeloFelpoPawStyle> keloFelpoPawStyleFromString(std::string_view text) {
    return enumFromString<KeloFelpoPawStyle>(text, kAllPawStyles);
}

std::string assetName(KeloFelpoImage image) {
    return image == KeloFelpoImage::headphones ? "felpo-fone" : "felpo-olhando";
}

double KeloFelpoLayout::windowExtraBottom() const {
    // The paw style comes from the fixed KeloFelpoMetrics::pawStyle, not from the layout. With
    // overhang that is 2.5 + 1 = 3.5 points, and a disabled layout needs none.
    return showsFelpo() ? KeloFelpoMetrics::windowExtraBottom(KeloFelpoMetrics::pawStyle) : 0;
}

}  // namespace kelo
