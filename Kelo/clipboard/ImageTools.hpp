#pragma once

#include "core/support/Bytes.hpp"

#include <cstdint>
#include <optional>
#include <QImage>
#include <string>
#include <utility>

namespace kelo {

// The image work of the clipboard, on Qt's image readers (the TIFF, WebP and
// other plug-ins included). Any thread; the clipboard calls it on its file
// queue, never the main thread. Decoding is bounded twice: an image whose
// header declares more than maxPixels is never decoded, and every reader gets
// an allocation limit that fits maxPixels, so a header that lies (a GIF whose
// canvas is larger than the size it declares) cannot make Qt allocate more.
// A decoded image larger than its header said is dropped.
namespace ImageTools {

// An 8K screen (7680 × 4320) fits; a 16000 × 16000 image does not.
inline constexpr std::int64_t maxPixels = 40'000'000;
// Qt's limit for one decoded image, in megabytes: maxPixels at 4 bytes a pixel.
inline constexpr int allocationLimitMB = 160;

// Whether an image of this size may be decoded.
bool fitsPixelBound(std::int64_t width, std::int64_t height);
// "16000 × 16000 pixels (limite 40000000)" for the log line of a refusal.
std::string describeRefusedSize(std::int64_t width, std::int64_t height);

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
