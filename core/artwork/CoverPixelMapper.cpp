/*
 * Turns a cover's point size and display scale into a whole pixel side, capped by the source's
 * shorter side so a cover is never scaled up. It also gives the downsample decision and the corner
 * radius as a fixed share of the side.
 */
#include "core/artwork/CoverPixelMapper.hpp"

#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::CoverPixelMapper {

int targetPixelSide(double points, double scale) {
    // Points below 1 count as 1, so 0.2 points at scale 1 give side 1.
    const double p = std::isfinite(points) ? std::max(points, 1.0) : 1.0;
    const double s = std::isfinite(scale) ? std::clamp(scale, 1.0, 4.0) : 1.0;
    // A huge point size is clamped before the conversion, so it cannot overflow.
    const double side = std::min(std::ceil(p * s), 1.0e6);
    return std::max(1, checkedInt(side).value_or(1));
}

int pixelSide(double points, double scale, int sourceWidth, int sourceHeight) {
    const int target = targetPixelSide(points, scale);
    if (sourceWidth > 0 && sourceHeight > 0) {
        const int shorter = std::min(sourceWidth, sourceHeight);
        // Example: 18 points at 2× target 36, and a 30 × 40 source caps that at 30.
        if (shorter < target) return shorter;
    }
    return target;
}

bool shouldDownsample(int sourceSide, int targetSide) {
    return targetSide < sourceSide;
}

double cornerRadius(double side) {
    return std::max(side, 0.0) * cornerRatio;
}

}  // namespace kelo::CoverPixelMapper
