#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Raw bytes, the counterpart of a data blob.
using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesFromString(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline std::string stringFromBytes(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace kelo
