/*
 * Wraps Qt's image readers for the clipboard: size checks from the header, bounded decoding,
 * thumbnails and PNG or JPEG encoding. Each decoding entry point wraps the caller's bytes without
 * copying them, sets the allocation limit and auto-orientation in configure, and reads through
 * boundedRead. boundedRead refuses an oversized header before decoding and drops any result larger
 * than the bound or than the size the reader was asked for. encode turns a non-null image into
 * bytes and returns nothing on a failed or empty save.
 */
#include "Kelo/clipboard/ImageTools.hpp"

#include "core/text/NumberText.hpp"

#include <QBuffer>
#include <QImageReader>

namespace kelo {

namespace {

// The returned array points into `data`, so every caller uses it and its QBuffer only within the
// same call.
QByteArray wrap(const Bytes& data) {
    // No copy: the reader only reads while `data` lives.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// Every reader gets the allocation limit and applies the orientation.
void configure(QImageReader& reader) {
    reader.setAllocationLimit(ImageTools::allocationLimitMB);
    reader.setAutoTransform(true);
}

// Reads the image unless its header declares more than the bound; drops one
// that decodes larger than it declared (or past the bound when it declared nothing).
QImage boundedRead(QImageReader& reader) {
    const QSize declared = reader.size();
    // An invalid declared size means the header gave none; the check then falls to the decoded
    // image below.
    if (declared.isValid() && !ImageTools::fitsPixelBound(declared.width(), declared.height())) return {};
    QImage image = reader.read();
    if (image.isNull()) return {};
    // A scaled size set by thumbnailPNG takes the place of the header size as the largest
    // acceptable result.
    const QSize asked = reader.scaledSize().isValid() ? reader.scaledSize() : declared;
    if (!ImageTools::fitsPixelBound(image.width(), image.height())) return {};
    if (asked.isValid()) {
        // The orientation may swap the sides.
        const QSize within = asked.expandedTo(asked.transposed());
        if (image.width() > within.width() || image.height() > within.height()) return {};
    }
    return image;
}

std::optional<Bytes> encode(const QImage& image, const char* format, int quality = -1) {
    if (image.isNull()) return std::nullopt;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality) || out.isEmpty()) return std::nullopt;
    return Bytes(out.begin(), out.end());
}

}  // namespace

bool ImageTools::fitsPixelBound(std::int64_t width, std::int64_t height) {
    // An unknown or non-positive side is let through here; boundedRead still checks the decoded
    // pixels.
    if (width <= 0 || height <= 0) return true;
    // Dividing instead of multiplying avoids overflow. For 16000 × 16000, 40,000,000 / 16000 =
    // 2500 < 16000, so it is refused; for 7680 × 4320, 5208 ≥ 4320, so it fits.
    return width <= maxPixels && height <= maxPixels / width;
}

std::string ImageTools::describeRefusedSize(std::int64_t width, std::int64_t height) {
    return text::formatInteger(width) + " × " + text::formatInteger(height) + " pixels (limite " +
           text::formatInteger(maxPixels) + ")";
}

// Reads the header only, without configure, since nothing is decoded.
std::optional<std::pair<std::int64_t, std::int64_t>> ImageTools::pixelSize(const Bytes& data) {
    QByteArray raw = wrap(data);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return std::make_pair(std::int64_t{size.width()}, std::int64_t{size.height()});
}

std::optional<Bytes> ImageTools::thumbnailPNG(const Bytes& data, int maxPixel) {
    if (maxPixel <= 0) return std::nullopt;
    QByteArray raw = wrap(data);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configure(reader);
    const QSize size = reader.size();
    if (size.isValid() && !fitsPixelBound(size.width(), size.height())) return std::nullopt;
    if (size.isValid() && (size.width() > maxPixel || size.height() > maxPixel)) {
        // Readers that can (JPEG) decode straight at the smaller size.
        reader.setScaledSize(size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = boundedRead(reader);
    if (image.isNull()) return std::nullopt;
    // Scales again for readers that ignored the scaled size and decoded at full size.
    if (image.width() > maxPixel || image.height() > maxPixel) {
        image = image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return encode(image, "PNG");
}

std::optional<Bytes> ImageTools::pngData(const Bytes& data) {
    return encode(decode(data), "PNG");
}

std::optional<Bytes> ImageTools::jpegData(const QImage& image, int quality) {
    return encode(image, "JPEG", quality);
}

QImage ImageTools::decode(const Bytes& data) {
    QByteArray raw = wrap(data);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configure(reader);
    return boundedRead(reader);
}

}  // namespace kelo
