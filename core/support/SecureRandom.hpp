#pragma once

#include "core/support/Expected.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelo {

// Fills `count` bytes at `out` from a cryptographically secure generator, or
// answers the generator's error code. Passed in, so a test can make it fail.
using SecureRandomSource = std::function<Expected<Unit, std::int64_t>(std::uint8_t* out, std::size_t count)>;

// OpenSSL's RAND_bytes; the error is the library's error code, -1 when it has
// none (or libcrypto did not open).
SecureRandomSource systemSecureRandom();

}  // namespace kelo
