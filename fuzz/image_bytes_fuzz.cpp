/*
 * Feeds arbitrary bytes to the artwork decoder and the clipboard image tools, discarding every
 * result, so only crashes or sanitizer faults count as failures.
 */
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/music/ArtworkDecoder.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto cover = kelo::ArtworkDecoder::decode(bytes);
    (void)cover;
    // The image tools take a Bytes buffer, so the input is copied once and reused for both calls.
    const kelo::Bytes copied(data, data + size);
    (void)kelo::ImageTools::pixelSize(copied);
    (void)kelo::ImageTools::thumbnailPNG(copied, 240);
    return 0;
}
