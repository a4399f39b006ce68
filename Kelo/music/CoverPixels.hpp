#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/artwork/CoverTintSampler.hpp"

#include <optional>
#include <QImage>

namespace kelo {

// A QImage in the form the cover colour rules read. Reentrant: any thread.
namespace CoverPixels {

// The whole image in sRGB, 8 bits a channel, red, green, blue, alpha,
// premultiplied (Format_RGBA8888_Premultiplied); null for a null image.
QImage rgba(const QImage& image);
// A view of an image that rgba() made; valid while that image lives.
CoverBitmap bitmap(const QImage& rgbaImage);

// The 16 × 16 sample of the whole image, and its tint.
std::optional<CoverTintSampler::Sample> sample(const QImage& image);
std::optional<CoverRGB> tint(const QImage& image);

}  // namespace CoverPixels

}  // namespace kelo
