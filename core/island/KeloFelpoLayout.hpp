#pragma once

#include "core/support/Geometry.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Where the mascot stands in a pill.
enum class KeloFelpoMode { disabled, idleCentered, withMusic, withActivity };

// The two pictures: with headphones while music shows, looking around otherwise.
enum class KeloFelpoImage { headphones, looking };
inline constexpr std::array kAllKeloFelpoImages{KeloFelpoImage::headphones, KeloFelpoImage::looking};

// Whether the paws hang below the pill or the picture ends inside it.
enum class KeloFelpoPawStyle { overhang, insideFlush };

std::string toString(KeloFelpoMode mode);
std::string toString(KeloFelpoImage image);
std::string toString(KeloFelpoPawStyle style);
std::optional<KeloFelpoMode> keloFelpoModeFromString(std::string_view text);
std::optional<KeloFelpoImage> keloFelpoImageFromString(std::string_view text);
std::optional<KeloFelpoPawStyle> keloFelpoPawStyleFromString(std::string_view text);

// The picture's resource name ("felpo-fone", "felpo-olhando").
std::string assetName(KeloFelpoImage image);

// The mascot's placement in a pill. Frames are in the pill's view space
// (origin top-left, y down).
struct KeloFelpoLayout {
    KeloFelpoMode mode = KeloFelpoMode::disabled;
    Size size;
    Rect felpoFrame;
    Rect contentFrame;
    std::optional<KeloFelpoImage> image;

    static KeloFelpoLayout disabled() { return {}; }

    bool showsFelpo() const { return mode != KeloFelpoMode::disabled; }
    bool hasPawOverhang() const { return showsFelpo(); }
    // Points the closed window grows downward to make room for the paws.
    double windowExtraBottom() const;

    bool operator==(const KeloFelpoLayout&) const = default;
};

}  // namespace kelo
