#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// An sRGB colour, each component nominally 0 … 1.
struct ColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const ColorComponents&) const = default;
};

// Colour codes "#RRGGBB" (six upper-case hex digits, sRGB) and the sizes of the colour picker's views.
namespace ColorHex {

inline constexpr double feedbackDuration = 1.5;
inline constexpr double hudWidth = 170;
inline constexpr double hudHeight = 36;
inline constexpr double hudSwatchSize = 16;
inline constexpr double hudHorizontalPadding = 12;
inline constexpr double hudSpacing = 8;
inline constexpr double hudCornerRadius = 18;
inline constexpr double hudTopGap = 8;
inline constexpr double hudFillOpacity = 0.92;
inline constexpr double swatchStrokeWidth = 1;
inline constexpr double swatchStrokeOpacity = 0.35;
inline constexpr double headerButtonSize = 26;
inline constexpr double homeButtonSize = 22;
inline constexpr double eyedropperIconSize = 13;
inline constexpr double historySwatchSize = 22;
inline constexpr double homeSwatchSize = 10;

// Trimmed of blanks and line breaks, at most one leading "#", then exactly
// six hex digits: "#" and the digits upper-cased. Nothing otherwise.
std::optional<std::string> normalized(std::string_view text);
bool isHex(std::string_view text);
// The code's components, each pair of digits over 255.
std::optional<ColorComponents> parse(std::string_view text);
// × 255, halves away from zero, clamped to 0 … 255; not a number gives 0.
int byte(double component);
std::string hex(double red, double green, double blue);
// Display P3 to extended sRGB (not clamped: outside sRGB gives values below 0 or above 1).
ColorComponents sRGBComponents(double displayP3Red, double green, double blue);
std::string hexFromDisplayP3(double red, double green, double blue);

// What the capsule shown after a pick says to assistive technology: "#FF8000 Copiado".
std::string copiedAnnouncement(std::string_view code);

}  // namespace ColorHex

}  // namespace kelo
