#include "core/artwork/ArtworkImageData.hpp"

#include <algorithm>
#include <array>

namespace kelo::ArtworkImageData {

namespace {

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, const std::array<std::uint8_t, N>& signature) {
    return bytes.size() >= offset + N && std::equal(signature.begin(), signature.end(), bytes.begin() + offset);
}

}  // namespace

bool looksLikeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < minBytes || bytes.size() > maxBytes) return false;
    static constexpr std::array<std::uint8_t, 4> gif = {'G', 'I', 'F', '8'};
    static constexpr std::array<std::uint8_t, 4> tiffLittle = {0x49, 0x49, 0x2A, 0x00};
    static constexpr std::array<std::uint8_t, 4> tiffBig = {0x4D, 0x4D, 0x00, 0x2A};
    static constexpr std::array<std::uint8_t, 4> riff = {'R', 'I', 'F', 'F'};
    static constexpr std::array<std::uint8_t, 4> webp = {'W', 'E', 'B', 'P'};
    static constexpr std::array<std::uint8_t, 4> png = {0x89, 'P', 'N', 'G'};
    static constexpr std::array<std::uint8_t, 3> jpeg = {0xFF, 0xD8, 0xFF};
    return startsWith(bytes, 0, gif) || startsWith(bytes, 0, tiffLittle) || startsWith(bytes, 0, tiffBig) ||
           (startsWith(bytes, 0, riff) && startsWith(bytes, 8, webp)) || startsWith(bytes, 0, png) ||
           startsWith(bytes, 0, jpeg);
}

bool isTruncatedJPEG(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return false;
    // Segments before the first scan carry their length, so an embedded
    // thumbnail (with markers of its own) is stepped over whole.
    std::size_t at = 2;
    for (;;) {
        if (at + 1 >= size) return true;
        if (bytes[at] != 0xFF) return false;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9) return false;  // an image without a scan: the decoder's to refuse
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (at + 3 >= size) return true;
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2) return false;
        if (marker == 0xDA) {
            // Inside the coded data every 0xFF byte is followed by 0x00 or a
            // restart marker, so the first FF D9 after it is the real end.
            for (std::size_t i = at + 2 + length; i + 1 < size; ++i) {
                if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) return false;
            }
            return true;
        }
        at += 2 + length;
    }
}

}  // namespace kelo::ArtworkImageData
