#include "Kelo/clipboard/ImageTools.hpp"

#include <QBuffer>
#include <QImageReader>

namespace kelo {

namespace {

QByteArray wrap(const Bytes& data) {
    // No copy: the reader only reads while `data` lives.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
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
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxPixel || size.height() > maxPixel)) {
        // Readers that can (JPEG) decode straight at the smaller size.
        reader.setScaledSize(size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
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
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace kelo
