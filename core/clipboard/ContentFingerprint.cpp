/*
 * Hashes text or bytes with the shared 64-bit FNV-1a from Hashing, and the hex overloads render
 * that value as 16 hex digits, one per four bits.
 */
#include "core/clipboard/ContentFingerprint.hpp"

#include "core/support/Hashing.hpp"

namespace kelo {

std::uint64_t ContentFingerprint::fnv1a64(std::span<const std::uint8_t> bytes) {
    return kelo::fnv1a64(bytes.data(), bytes.size());
}

std::string ContentFingerprint::hex(std::string_view utf8) {
    return hexString(kelo::fnv1a64(utf8), 16);
}

std::string ContentFingerprint::hex(const Bytes& data) {
    return hexString(kelo::fnv1a64(data), 16);
}

}  // namespace kelo
