/*
 * Turns a QImage into the pixel form the cover colour rules read: sRGB, premultiplied RGBA8888,
 * exposed as a CoverBitmap view over its bytes. `sample` and `tint` chain `rgba`, `bitmap` and
 * CoverTintSampler.
 */
#include "Kelo/music/CoverPixels.hpp"

#include <QColorSpace>
#include <span>

namespace kelo::CoverPixels {

QImage rgba(const QImage& image) {
    if (image.isNull()) return {};
    const QColorSpace sRGB(QColorSpace::SRgb);
    // Converts only when the image declares a valid colour space other than sRGB; an image with no
    // valid colour space is read as it is.
    if (image.colorSpace().isValid() && image.colorSpace() != sRGB) {
        // Colour conversion wants a plain 32-bit format (an indexed GIF has none of its own).
        QImage converted = image.convertToFormat(QImage::Format_ARGB32);
        converted.convertToColorSpace(sRGB);
        return converted.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

CoverBitmap bitmap(const QImage& rgbaImage) {
    // Any other format would break the byte layout the view describes, so it gets an empty bitmap.
    if (rgbaImage.isNull() || rgbaImage.format() != QImage::Format_RGBA8888_Premultiplied) return {};
    return {std::span<const std::uint8_t>(rgbaImage.constBits(), static_cast<std::size_t>(rgbaImage.sizeInBytes())),
            rgbaImage.width(), rgbaImage.height(), static_cast<std::size_t>(rgbaImage.bytesPerLine())};
}

std::optional<CoverTintSampler::Sample> sample(const QImage& image) {
    // `pixels` is kept in a local because the bitmap only views its bytes; it has to outlive the
    // sampler call.
    const QImage pixels = rgba(image);
    return CoverTintSampler::sample(bitmap(pixels));
}

std::optional<CoverRGB> tint(const QImage& image) {
    const QImage pixels = rgba(image);
    return CoverTintSampler::tint(bitmap(pixels));
}

}  // namespace kelo::CoverPixels
