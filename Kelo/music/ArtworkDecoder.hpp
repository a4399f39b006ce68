#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/support/Expected.hpp"

#include <cstdint>
#include <optional>
#include <QImage>
#include <QSize>
#include <span>
#include <string>

namespace kelo {

// A cover ready for the main thread.
struct DecodedArtwork {
    QImage image;  // sRGB, premultiplied, the longer side at most 1024 px
    QSize size;  // the image's size: the cover's aspect
    std::optional<CoverRGB> tint;  // CoverTintSampler's tint of the whole image
};

enum class ArtworkDecodeFailure {
    notAnImage,  // no image signature, or outside 12 bytes…6 MiB: never shown to a decoder
    tooLarge,  // declares more than 8192 px a side, or decodes larger than it declared
    undecodable,  // no readable size, or the decoder gave up (cut short, broken, over Qt's allocation limit)
};

std::string toString(ArtworkDecodeFailure failure);

// Turns cover bytes (downloaded, from the disk cache or handed over by a
// player) into a scaled sRGB image and its tint. Runs on a worker, never the
// main thread; reentrant.
namespace ArtworkDecoder {

inline constexpr int maxDeclaredSide = 8192;
inline constexpr int maxDecodedSide = 1024;
// Qt's limit for the image a decoder allocates, in megabytes (4096 × 4096 at 4
// bytes a pixel): a header that lies about its size (a GIF's canvas is not the
// size it declares) is stopped before the pixels are made.
inline constexpr int allocationLimitMB = 64;

// The size a cover of `declared` pixels is decoded at: the longer side at most
// 1024, the aspect kept, never scaled up.
QSize decodedSize(QSize declared);

Expected<DecodedArtwork, ArtworkDecodeFailure> decode(std::span<const std::uint8_t> bytes);

}  // namespace ArtworkDecoder

}  // namespace kelo
