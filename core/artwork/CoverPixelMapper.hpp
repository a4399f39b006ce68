#pragma once

namespace kelo {

// Pixel sizes for drawing a cover: never scaled up, downsampled only from a larger source.
namespace CoverPixelMapper {

inline constexpr double cornerRatio = 0.22;

// ceil(max(points, 1) × scale clamped to 1…4), at least 1; a non-finite input counts as 1.
int targetPixelSide(double points, double scale);
// The target, or the source's shorter side when both sides are positive and it is smaller.
int pixelSide(double points, double scale, int sourceWidth, int sourceHeight);
bool shouldDownsample(int sourceSide, int targetSide);
double cornerRadius(double side);

}  // namespace CoverPixelMapper

}  // namespace kelo
