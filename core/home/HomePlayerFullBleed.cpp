/*
 * Sizes the player tile's cover art and estimates how readable white text stays over it. The art's
 * luminance is blended toward baseLuminance by the gradient's opacity before the ratio is taken.
 */
#include "core/home/HomePlayerFullBleed.hpp"

#include <algorithm>

namespace kelo::HomePlayerFullBleed {

namespace {

// Not a number counts as 0.
double unitClamped(double value) {
    return value >= 0 ? std::min(value, 1.0) : 0;
}

}  // namespace

double artHeight(double tileHeight) {
    return (tileHeight > 0 ? tileHeight : 0) * artHeightFraction;
}

bool usesFullBleed(bool hasArtwork) {
    return hasArtwork;
}

double whiteTextContrast(double artLuminance, double opacity) {
    const double a = unitClamped(opacity);
    const double background = unitClamped(artLuminance) * (1 - a) + baseLuminance * a;
    // Black art with no darkening gives 1.05 / 0.05 = 21.
    return (1.0 + 0.05) / (background + 0.05);
}

}  // namespace kelo::HomePlayerFullBleed
