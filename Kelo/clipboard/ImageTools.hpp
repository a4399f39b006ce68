#pragma once

#include "core/support/Bytes.hpp"

#include <cstdint>
#include <optional>
#include <QImage>
#include <utility>

namespace kelo {

// The image work of the clipboard, on Qt's image readers (the TIFF, WebP and
// other plug-ins included). Decoding is bounded by QImageReader's allocation
// limit, so a hostile header cannot ask for gigabytes. Any thread.
namespace ImageTools {

// Width and height from the image's header, without decoding it; nothing
// when unknown or not positive.
std::optional<std::pair<std::int64_t, std::int64_t>> pixelSize(const Bytes& data);
// A PNG of the image (its orientation applied) fitting `maxPixel` on its
// longer side; smaller images keep their size. Nothing when it does not decode.
std::optional<Bytes> thumbnailPNG(const Bytes& data, int maxPixel);
// The whole image as PNG; nothing when it does not decode.
std::optional<Bytes> pngData(const Bytes& data);
// The image as JPEG at the given quality (0–100).
std::optional<Bytes> jpegData(const QImage& image, int quality);
// The decoded image (null when it does not decode).
QImage decode(const Bytes& data);

}  // namespace ImageTools

}  // namespace kelo
