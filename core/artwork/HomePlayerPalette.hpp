#pragma once

#include "core/artwork/CoverRGB.hpp"

#include <optional>

namespace kelo {

// The Home player tile's two-stop gradient from the cover colour, with text,
// secondary-text and accent colours that stay legible over it.
struct HomePlayerPalette {
    CoverRGB top;
    CoverRGB bottom;
    CoverRGB text;
    CoverRGB secondaryText;
    CoverRGB accent;
    bool isNeutral = true;  // made without a cover colour

    static const CoverRGB black;
    static const CoverRGB neutralTop;  // (0.2, 0.2, 0.22)
    static const CoverRGB neutralBottom;  // (0.13, 0.13, 0.15)
    static constexpr double minimumTextContrast = 4.5;  // secondary text against the lighter stop
    static constexpr double minimumUIContrast = 3;  // accent against the lighter stop
    static constexpr double topDarken = 0.3;
    static constexpr double bottomDarken = 0.62;
    static constexpr double whiteTextRatio = 7.2;  // white text over each stop

    // (lighter luminance + 0.05) / (darker luminance + 0.05).
    static double contrast(const CoverRGB& a, const CoverRGB& b);
    // Darkened toward black just enough for white to reach `ratio` over it.
    static CoverRGB darkenedForWhite(const CoverRGB& color, double ratio);
    // The cover C mixed 0.3 (top) and 0.62 (bottom) toward black, each darkened
    // for white; the neutral greys without a cover.
    static HomePlayerPalette make(const std::optional<CoverRGB>& cover);

    bool operator==(const HomePlayerPalette&) const = default;
};

// The Home player's blurred-cover backdrop: how much black goes over the
// cover for white text to read at 7.5:1, and the colours over the result.
struct HomePlayerBackdrop {
    double scrimOpacity = 0;  // 0…1, black over the blurred cover
    CoverRGB effectiveBase;  // what the scrimmed cover amounts to
    CoverRGB text;
    CoverRGB secondaryText;
    CoverRGB accent;
    bool isNeutral = true;

    static constexpr double targetContrast = 7.5;
    static constexpr double minimumScrim = 0.3;
    static constexpr double maximumScrim = 0.8;
    static constexpr double scrimStep = 0.02;
    static const CoverRGB neutralBase;  // (0.2, 0.2, 0.22)

    // The first of 0.3, 0.32, … below 0.8 that lets white reach 7.5:1 over the
    // cover mixed toward black by it; 0.8 when none does.
    static double scrim(const CoverRGB& cover);
    // White mixed 0.35, 0.30, … 0 toward the background: the first that reads
    // at 4.5:1 over it (white at the latest).
    static CoverRGB secondary(const CoverRGB& background);
    static HomePlayerBackdrop make(const std::optional<CoverRGB>& cover);

    bool operator==(const HomePlayerBackdrop&) const = default;
};

}  // namespace kelo
