#pragma once

#include "core/support/Bytes.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo::text {

// Standard alphabet with "=" padding.
std::string base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string base64Encode(const Bytes& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}
inline std::string base64Encode(std::string_view text) {
    return base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Strict: padded to a multiple of four, no blanks or foreign characters, and
// the unused bits of the last group zero (the one canonical spelling of the
// bytes); nothing otherwise.
std::optional<Bytes> base64Decode(std::string_view text);

// Lenient, for text from outside that may be wrapped or padded loosely: every
// character outside the alphabet and "=" is skipped first (line breaks, blanks,
// anything else). What is left may omit its padding; "=" counts only at the
// end, at most two of them, and then the whole must come to a multiple of four.
// The unused bits of the last group are ignored. Nothing when what is left
// cannot be Base64 (a single leftover character, padding in the middle).
std::optional<Bytes> base64DecodeLenient(std::string_view text);

}  // namespace kelo::text
