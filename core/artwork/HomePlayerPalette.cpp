/*
 * Derives the Home player's gradient stops and their text colours from an optional cover colour,
 * and the scrim strength and colours for a blurred-cover backdrop. Each search steps through mixes
 * toward black or white and keeps the first that reaches a ratio measured by contrast(). The
 * palette checks secondary text and accent against its lighter stop, and the backdrop checks them
 * against the scrimmed cover. Without a cover, both use fixed greys and a white accent.
 */
#include "core/artwork/HomePlayerPalette.hpp"

#include <cmath>

namespace kelo {

namespace {

// The steps of every search are counted in integers: a sum of 0.05s or 0.02s
// drifts and would try one amount too many or too few.
constexpr int secondarySteps = 7;  // 0.35 in steps of 0.05
constexpr double secondaryStep = 0.05;
constexpr int accentSteps = 20;  // 0 … 1 in steps of 0.05
constexpr double accentStep = 0.05;
// Twenty halvings narrow the darkening amount to within about 1e-6.
constexpr int darkenBisectionSteps = 20;

// C, or C lightened in steps of 0.05 until it reads at 3:1 over the background; white at the latest.
CoverRGB accentFor(const CoverRGB& cover, const CoverRGB& background) {
    for (int step = 0; step <= accentSteps; ++step) {
        // Step 20 mixes by 1.0, which is white itself, so the fallback below is reached only when
        // white also falls short of 3:1.
        const CoverRGB candidate = step == 0 ? cover : cover.mixed(CoverRGB::white, step * accentStep);
        if (HomePlayerPalette::contrast(candidate, background) >= HomePlayerPalette::minimumUIContrast) {
            return candidate;
        }
    }
    return CoverRGB::white;
}

}  // namespace

const CoverRGB HomePlayerPalette::black{0, 0, 0};
const CoverRGB HomePlayerPalette::neutralTop{0.2, 0.2, 0.22};
const CoverRGB HomePlayerPalette::neutralBottom{0.13, 0.13, 0.15};
const CoverRGB HomePlayerBackdrop::neutralBase{0.2, 0.2, 0.22};

double HomePlayerPalette::contrast(const CoverRGB& a, const CoverRGB& b) {
    const double la = a.relativeLuminance();
    const double lb = b.relativeLuminance();
    const double lighter = la > lb ? la : lb;
    const double darker = la > lb ? lb : la;
    // The 0.05 keeps the ratio finite over black; luminances of 1 and 0 give 21, and equal ones
    // give 1.
    return (lighter + 0.05) / (darker + 0.05);
}

CoverRGB HomePlayerPalette::darkenedForWhite(const CoverRGB& color, double ratio) {
    // A ratio that is not a number asks for nothing.
    if (!std::isfinite(ratio) || contrast(CoverRGB::white, color) >= ratio) return color;
    double low = 0;
    double high = 1;
    for (int step = 0; step < darkenBisectionSteps; ++step) {
        const double mid = (low + high) / 2;
        if (contrast(CoverRGB::white, color.mixed(black, mid)) >= ratio) {
            high = mid;
        } else {
            low = mid;
        }
    }
    // high is either 1 or an amount that passed, so the result errs darker rather than falling
    // short of the ratio.
    return color.mixed(black, high);
}

HomePlayerPalette HomePlayerPalette::make(const std::optional<CoverRGB>& cover) {
    const CoverRGB topBase = cover ? cover->mixed(black, topDarken) : neutralTop;
    const CoverRGB bottomBase = cover ? cover->mixed(black, bottomDarken) : neutralBottom;
    HomePlayerPalette palette;
    palette.top = darkenedForWhite(topBase, whiteTextRatio);
    palette.bottom = darkenedForWhite(bottomBase, whiteTextRatio);
    // The top wins a tie. For text lighter than both stops, the lighter stop gives the lower
    // contrast, so checking there is the stricter test.
    const CoverRGB& lighter =
        palette.top.relativeLuminance() >= palette.bottom.relativeLuminance() ? palette.top : palette.bottom;
    palette.text = CoverRGB::white;
    palette.secondaryText = HomePlayerBackdrop::secondary(lighter);
    palette.accent = cover ? accentFor(*cover, lighter) : CoverRGB::white;
    palette.isNeutral = !cover;
    return palette;
}

double HomePlayerBackdrop::scrim(const CoverRGB& cover) {
    // 0.3 + 25 × 0.02 is 0.8, the first opacity that is no longer below the maximum.
    constexpr int steps = 25;
    for (int step = 0; step < steps; ++step) {
        // Step 0 gives 0.3, which a black cover already passes; a 0.7 grey needs step 12, which is
        // 0.54.
        const double opacity = minimumScrim + step * scrimStep;
        if (HomePlayerPalette::contrast(CoverRGB::white, cover.mixed(HomePlayerPalette::black, opacity)) >=
            targetContrast) {
            return opacity;
        }
    }
    return maximumScrim;
}

CoverRGB HomePlayerBackdrop::secondary(const CoverRGB& background) {
    // Counts down from 0.35 to 0.05, so the most muted candidate is tried first.
    for (int step = secondarySteps; step > 0; --step) {
        const CoverRGB candidate = CoverRGB::white.mixed(background, step * secondaryStep);
        if (HomePlayerPalette::contrast(candidate, background) >= HomePlayerPalette::minimumTextContrast) {
            return candidate;
        }
    }
    return CoverRGB::white;
}

HomePlayerBackdrop HomePlayerBackdrop::make(const std::optional<CoverRGB>& cover) {
    HomePlayerBackdrop backdrop;
    if (cover) {
        backdrop.scrimOpacity = scrim(*cover);
        // The accent and secondary text are judged against this scrimmed colour, not the raw
        // cover.
        backdrop.effectiveBase = cover->mixed(HomePlayerPalette::black, backdrop.scrimOpacity);
        backdrop.accent = accentFor(*cover, backdrop.effectiveBase);
        backdrop.isNeutral = false;
    } else {
        backdrop.scrimOpacity = 0;
        backdrop.effectiveBase = neutralBase;
        backdrop.accent = CoverRGB::white;
        backdrop.isNeutral = true;
    }
    backdrop.text = CoverRGB::white;
    backdrop.secondaryText = secondary(backdrop.effectiveBase);
    return backdrop;
}

}  // namespace kelo
