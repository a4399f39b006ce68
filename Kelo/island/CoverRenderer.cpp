/*
 * Turns a cover image into a centred square at display pixel size, paired with an equaliser tint,
 * and memoises the results in a shared LRU cache keyed by the source's QImage cache key and the
 * pixel side. A hit returns the stored shared pointer; a miss crops, may downscale, converts to
 * RGBA, sets the device pixel ratio, computes the tint and stores the result. Each new rendering
 * takes the next serial, so later renderings always have larger serials.
 */
#include "Kelo/island/CoverRenderer.hpp"

#include "core/artwork/CoverColorAnalyzer.hpp"
#include "core/artwork/CoverPixelMapper.hpp"
#include "core/support/LRUCache.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/music/CoverPixels.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace kelo::CoverRenderer {

namespace {

// Function-local static, created on first use and holding at most cacheLimit entries.
LRUCache<std::string, std::shared_ptr<const RenderedCover>>& cache() {
    static LRUCache<std::string, std::shared_ptr<const RenderedCover>> entries(cacheLimit);
    return entries;
}

// Never reset, so serials only grow, even across clearCache().
std::int64_t gNextSerial = 1;

// The equaliser colour of the display-size square: its 16 × 16 sample, itself an
// area average of that square, so a huge cover is read once, not twice.
CoverRGB barColor(const QImage& pixels) {
    const std::optional<CoverTintSampler::Sample> sample = CoverTintSampler::sample(CoverPixels::bitmap(pixels));
    // A cover that gives no sample gets white bars.
    if (!sample) return CoverRGB::white;
    return CoverColorAnalyzer::barColor(std::span<const std::uint8_t>(*sample), CoverTintSampler::sampleSide,
                                        CoverTintSampler::sampleSide);
}

}  // namespace

std::shared_ptr<const RenderedCover> render(const QImage& source, double points, double scale) {
    // A null or empty source returns nothing and adds no cache entry.
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) return nullptr;
    const int side = CoverPixelMapper::pixelSide(points, scale, source.width(), source.height());
    // Key is the source's cache key and the pixel side joined by '|', so the same image at another
    // scale is a separate entry.
    const std::string key = text::formatInteger(source.cacheKey()) + "|" + text::formatInteger(side);
    // The entry's sourceKey must also match the source before get() returns it.
    if (const auto* hit = cache().peek(key); hit != nullptr && (*hit)->sourceKey == source.cacheKey()) {
        return cache().get(key).value();
    }

    // Centre crop: a 600×400 source gives shorter = 400 and a crop from x = 100, y = 0; a source
    // that is already square is used as it is.
    const int shorter = std::min(source.width(), source.height());
    QImage square = source.width() == source.height() ? source
                                                      : source.copy((source.width() - shorter) / 2,
                                                                    (source.height() - shorter) / 2, shorter, shorter);
    if (square.isNull()) return nullptr;
    // Scaled only when the mapper says so; if scaling fails, the unscaled square is kept.
    if (CoverPixelMapper::shouldDownsample(shorter, side)) {
        QImage scaled = square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!scaled.isNull()) square = scaled;
    }
    auto rendered = std::make_shared<RenderedCover>();
    rendered->serial = gNextSerial++;
    rendered->sourceKey = source.cacheKey();
    rendered->image = CoverPixels::rgba(square);
    // The pixel ratio is the scale when it is finite, but at least 1: 36 pixels at scale 2 show as
    // 18 points.
    rendered->image.setDevicePixelRatio(std::isfinite(scale) ? std::max(1.0, scale) : 1.0);
    // The tint is read from the final converted image, not from the source.
    rendered->tint = barColor(rendered->image);
    // Cache and callers share one immutable rendering.
    std::shared_ptr<const RenderedCover> result = rendered;
    cache().put(key, result);
    return result;
}

std::size_t cacheCount() {
    return cache().size();
}

void clearCache() {
    cache().clear();
}

}  // namespace kelo::CoverRenderer
