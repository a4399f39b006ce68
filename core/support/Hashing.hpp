#pragma once

#include "core/support/Bytes.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo {

// 64-bit FNV-1a (offset basis 0xcbf29ce484222325, prime 0x100000001b3).
std::uint64_t fnv1a64(const std::uint8_t* data, std::size_t size);
inline std::uint64_t fnv1a64(const Bytes& bytes) {
    return fnv1a64(bytes.data(), bytes.size());
}
inline std::uint64_t fnv1a64(std::string_view utf8) {
    return fnv1a64(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
}

// 32-bit FNV-1a (offset basis 0x811c9dc5, prime 0x01000193).
std::uint32_t fnv1a32(std::string_view utf8);

// Short stable identifiers: 32-bit FNV-1a of the UTF-8 text as exactly eight
// lower-case hex digits ("811c9dc5" for the empty text).
namespace StableHash {
std::string fnv1a(std::string_view text);
}

// Lower-case hex, zero-padded to the width of the integer.
std::string hexString(std::uint64_t value, int digits);

}  // namespace kelo
