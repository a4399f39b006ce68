/*
 * Reads a monitor's identity from one EDID block after checking its length and header. The vendor,
 * product and serial numbers come from fixed byte positions. The name comes from the first display
 * descriptor tagged as a monitor name, and stays empty when no descriptor has that tag.
 */
#include "core/shell/EDID.hpp"

#include <array>
#include <cstddef>

namespace kelo::EDID {

namespace {

constexpr std::size_t kBlockSize = 128;
constexpr std::array<std::uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::size_t kDescriptorOffsets[] = {54, 72, 90, 108};
constexpr std::uint8_t kMonitorNameTag = 0xFC;

// Up to 13 bytes, ended by a line feed and padded with blanks.
std::string descriptorText(const Bytes& block, std::size_t offset) {
    std::string text;
    // Reads descriptor bytes offset+5 through offset+17. It stops at a line feed or NUL, drops
    // non-printable bytes, and then trims blanks from both ends.
    for (std::size_t i = offset + 5; i < offset + 18; ++i) {
        const std::uint8_t c = block[i];
        if (c == 0x0A || c == 0x00) break;
        if (c >= 0x20 && c < 0x7F) text.push_back(static_cast<char>(c));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

}  // namespace

std::optional<EDIDIdentity> parse(const Bytes& block) {
    // The size check comes before any indexing. The furthest byte read is 108+17=125, inside the
    // 128-byte block.
    if (block.size() < kBlockSize) return std::nullopt;
    for (std::size_t i = 0; i < kHeader.size(); ++i) {
        if (block[i] != kHeader[i]) return std::nullopt;
    }
    EDIDIdentity id;
    // The vendor number is big-endian; the product and serial numbers are little-endian. For
    // example, bytes 10=0x34 and 11=0x12 give product 0x1234.
    id.vendorNumber = static_cast<std::uint32_t>(block[8]) << 8 | block[9];
    id.productCode = static_cast<std::uint32_t>(block[10]) | static_cast<std::uint32_t>(block[11]) << 8;
    id.serialNumber = static_cast<std::uint32_t>(block[12]) | static_cast<std::uint32_t>(block[13]) << 8 |
                      static_cast<std::uint32_t>(block[14]) << 16 | static_cast<std::uint32_t>(block[15]) << 24;
    for (std::size_t offset : kDescriptorOffsets) {
        // A descriptor whose first two bytes are zero is a display descriptor. The loop stops at
        // the first one carrying the name tag.
        const bool isDisplayDescriptor = block[offset] == 0 && block[offset + 1] == 0;
        if (isDisplayDescriptor && block[offset + 3] == kMonitorNameTag) {
            id.name = descriptorText(block, offset);
            break;
        }
    }
    return id;
}

}  // namespace kelo::EDID
