#pragma once

#include <cstdint>
#include <span>
#include <string.h>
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

// Overwrites a secret (a key, a refused plaintext) with writes the compiler
// may not drop; glibc's own, so it needs no library that might not open.
inline void eraseSecret(std::span<std::uint8_t> bytes) {
    if (!bytes.empty()) ::explicit_bzero(bytes.data(), bytes.size());  // an empty vector's data() may be null
}

}  // namespace kelo
