#include "Kelo/music/ArtworkDecoder.hpp"

#include "core/artwork/ArtworkImageData.hpp"
#include "Kelo/music/CoverPixels.hpp"

#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImageReader>

namespace kelo {

std::string toString(ArtworkDecodeFailure failure) {
    switch (failure) {
        case ArtworkDecodeFailure::notAnImage:
            return "notAnImage";
        case ArtworkDecodeFailure::tooLarge:
            return "tooLarge";
        case ArtworkDecodeFailure::undecodable:
            return "undecodable";
    }
    return "undecodable";
}

namespace ArtworkDecoder {

QSize decodedSize(QSize declared) {
    const int longer = std::max(declared.width(), declared.height());
    if (declared.isEmpty() || longer <= maxDecodedSide) return declared;
    const double scale = static_cast<double>(maxDecodedSide) / longer;
    const auto side = [scale](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    return {side(declared.width()), side(declared.height())};
}

Expected<DecodedArtwork, ArtworkDecodeFailure> decode(std::span<const std::uint8_t> bytes) {
    // Only the formats covers come in reach a decoder.
    if (!ArtworkImageData::looksLikeImage(bytes)) return Unexpected{ArtworkDecodeFailure::notAnImage};
    // A JPEG cut short would decode with its missing part in grey.
    if (ArtworkImageData::isTruncatedJPEG(bytes)) return Unexpected{ArtworkDecodeFailure::undecodable};

    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return Unexpected{ArtworkDecodeFailure::undecodable};
    // A header that lies about its size cannot make the decoder allocate past this.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(allocationLimitMB);

    // The header's size, read before any pixel is.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) return Unexpected{ArtworkDecodeFailure::undecodable};
    if (declared.width() > maxDeclaredSide || declared.height() > maxDeclaredSide) {
        return Unexpected{ArtworkDecodeFailure::tooLarge};
    }
    const QSize target = decodedSize(declared);
    if (target != declared) reader.setScaledSize(target);

    QImage image;
    if (!reader.read(&image) || image.isNull()) return Unexpected{ArtworkDecodeFailure::undecodable};
    // What the decoder made may be larger than the header said (a GIF's canvas).
    if (image.width() > target.width() || image.height() > target.height()) {
        return Unexpected{ArtworkDecodeFailure::tooLarge};
    }

    const QColorSpace sRGB(QColorSpace::SRgb);
    if (image.colorSpace().isValid() && image.colorSpace() != sRGB) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        image.convertToColorSpace(sRGB);
    }
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.setColorSpace(sRGB);

    DecodedArtwork artwork;
    artwork.tint = CoverPixels::tint(image);
    artwork.size = image.size();
    artwork.image = std::move(image);
    return artwork;
}

}  // namespace ArtworkDecoder

}  // namespace kelo
