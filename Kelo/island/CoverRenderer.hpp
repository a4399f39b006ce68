#pragma once

#include "core/artwork/CoverRGB.hpp"

#include <cstdint>
#include <memory>
#include <QImage>

namespace kelo {

// A cover cut to a centred square at display size, with the equaliser colour it gives.
struct RenderedCover {
    std::int64_t serial = 0;  // unique per rendering
    // The source image's identity (QImage::cacheKey): the cache matches on it
    // without keeping the source's pixels alive.
    qint64 sourceKey = 0;
    QImage image;  // device pixel ratio = the display scale
    CoverRGB tint;
};

// Renders covers for the island, once per source image and pixel size: the
// last 8 renderings are cached. Main thread only.
namespace CoverRenderer {

inline constexpr std::size_t cacheLimit = 8;

// Nothing for a null or empty source.
std::shared_ptr<const RenderedCover> render(const QImage& source, double points, double scale);

std::size_t cacheCount();
void clearCache();

}  // namespace CoverRenderer

}  // namespace kelo
