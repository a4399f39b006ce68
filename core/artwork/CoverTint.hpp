#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/shell/ShellPreferences.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelo {

// The tint a cover gives the panel and the pill: its dominant colour held to a
// range of saturation and value that keeps white text readable over it.
namespace CoverTint {

struct Range {
    double lower;
    double upper;
};

inline constexpr int sampleSide = 16;
inline constexpr Range saturationRange{0.3, 0.8};
inline constexpr Range valueRange{0.4, 0.85};
inline constexpr double grayscaleSaturation = 0.08;  // below this a cover counts as grey
inline constexpr Range grayscaleValueRange{0.4, 0.7};
inline constexpr double minimumWhiteContrast = 7;
inline constexpr double panelTopOpacity = 0.24;
inline constexpr double panelBottomOpacity = 0.15;
inline constexpr double pillTopMix = 0.07;
inline constexpr double pillBottomMix = 0.32;
inline constexpr double pillBottomGlowOpacity = 0.5;
inline constexpr double pillBottomGlowHeight = 1.5;  // points
inline constexpr bool panelDefaultEnabled = true;
inline constexpr bool pillDefaultEnabled = true;
inline constexpr std::string_view panelPreferenceKey = "kelo.music.coverTintPanel";
inline constexpr std::string_view pillPreferenceKey = "kelo.music.coverTintPill";
inline constexpr double crossfadeSeconds = 0.6;

// The dominant colour with its HSV saturation and value held to the ranges
// (greys: saturation 0, value 0.4…0.7); the hue is kept.
CoverRGB clamp(const CoverRGB& dominant);
// `clamp` of the sample's dominant colour; nothing without one.
std::optional<CoverRGB> color(std::span<const std::uint8_t> rgba, int width, int height);
// White over black mixed 0.24 toward the tint: (1 + 0.05) / (luminance + 0.05).
double whiteContrast(const CoverRGB& panelTint);
// Black mixed 0.07 (top) and 0.32 (bottom) toward the tint.
CoverGradient pillGradient(const CoverRGB& tint);
// "sem-tinta", or the channels × 255 rounded half away from zero: "217-43-43".
std::string key(const std::optional<CoverRGB>& tint);
// The option on, a colour, a surface other than solid and no reduced transparency.
bool isActive(bool optionEnabled, bool hasColor, SurfaceStylePreference surface, bool reduceTransparency);
// 0 with reduce motion, else 0.6 s.
double crossfadeDuration(bool reduceMotion);

}  // namespace CoverTint

}  // namespace kelo
