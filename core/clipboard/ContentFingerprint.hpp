#pragma once

#include "core/support/Bytes.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelo {

// The 64-bit FNV-1a fingerprints that de-duplication and blob file names rest on.
namespace ContentFingerprint {

std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes);
// Exactly 16 lower-case hex digits of fnv1a64 over the text's UTF-8 bytes.
std::string hex(std::string_view utf8);
std::string hex(const Bytes& data);

}  // namespace ContentFingerprint

}  // namespace kelo
