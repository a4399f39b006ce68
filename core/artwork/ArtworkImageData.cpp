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

}  // namespace kelo::ArtworkImageData
