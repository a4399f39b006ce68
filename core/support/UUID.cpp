/*
 * Makes, reads and writes 16-byte UUIDs. random fills the bytes from the system's secure source,
 * or from std::random_device when that source fails, then sets the version 4 and variant bits.
 * fromString reads only the 36-character hyphenated form, and uuidString writes it in upper case.
 * The std::hash specialization folds the two 8-byte halves into one value.
 */
#include "core/support/UUID.hpp"

#include "core/support/SecureRandom.hpp"

#include <random>

namespace kelo {

namespace {

int uuidHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// These are the hyphen indices of the 8-4-4-4-12 layout.
bool isHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

UUID UUID::random() {
    UUID id;
    // The source is made once, on first use, and shared by every later call.
    static const SecureRandomSource source = systemSecureRandom();
    if (!source(id.bytes.data(), id.bytes.size())) {
        // Identifiers need uniqueness, not secrecy: fall back to the OS entropy device.
        std::random_device device;
        // Only the low 8 bits of each device() result are kept.
        for (auto& b : id.bytes) b = static_cast<std::uint8_t>(device());
    }
    // The high nibble of byte 6 becomes 4 (the version). Byte 8's two top bits become 10 (the
    // variant).
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID id;
    std::size_t byte = 0;
    // The index grows by 1 at a hyphen and by 2 at a hex pair, so it never lands inside a pair.
    // Since the size is exactly 36, it reads i+1 only below 36 and ends with exactly 16 bytes.
    for (std::size_t i = 0; i < 36;) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = uuidHexValue(text[i]);
        const int low = uuidHexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        id.bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return id;
}

std::string UUID::uuidString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 land at string positions 8, 13, 18 and 23, the
        // positions fromString expects.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace kelo

std::size_t std::hash<kelo::UUID>::operator()(const kelo::UUID& id) const noexcept {
    std::uint64_t a = 0, b = 0;
    for (int i = 0; i < 8; ++i) a = (a << 8) | id.bytes[static_cast<std::size_t>(i)];
    for (int i = 8; i < 16; ++i) b = (b << 8) | id.bytes[static_cast<std::size_t>(i)];
    // b is multiplied before the XOR, so two equal halves do not cancel to zero.
    return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ULL));
}
