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

// Strict: padded to a multiple of four, no blanks or foreign characters; nothing otherwise.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace kelo::text
