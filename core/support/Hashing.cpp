/*
 * Computes FNV-1a hashes over bytes in 64 and 32 bits and formats integers as fixed-width
 * lower-case hex; StableHash::fnv1a formats the 32-bit hash as eight hex digits.
 */
#include "core/support/Hashing.hpp"

namespace kelo {

std::uint64_t fnv1a64(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint32_t fnv1a32(std::string_view utf8) {
    std::uint32_t hash = 0x811c9dc5U;
    // Iterating as unsigned char keeps bytes above 0x7f from being sign-extended before the XOR.
    for (unsigned char c : utf8) {
        hash ^= c;
        hash *= 0x01000193U;
    }
    return hash;
}

std::string StableHash::fnv1a(std::string_view text) {
    return hexString(fnv1a32(text), 8);
}

std::string hexString(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    // Fills from the right and stops once the value is zero, so the padding stays '0'; digits past
    // the width are dropped, so 0x1ab at width 2 gives "ab".
    for (int i = digits - 1; i >= 0 && value != 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

}  // namespace kelo
