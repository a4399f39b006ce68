/*
 * Wraps libcrypto's RAND_bytes as a SecureRandomSource, opening the library on first call and
 * filling large buffers in int-sized pieces.
 */
#include "core/support/SecureRandom.hpp"

#include "core/support/OpenSSLLibrary.hpp"

#include <climits>

namespace kelo {

SecureRandomSource systemSecureRandom() {
    return [](std::uint8_t* out, std::size_t count) -> Expected<Unit, std::int64_t> {
        const OpenSSLLibrary& api = openSSL();
        if (!api.isOpen()) return Unexpected{std::int64_t{-1}};
        while (count > 0) {
            // RAND_bytes takes an int length, so a count above INT_MAX is filled over several
            // calls.
            const int chunk = count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
            if (api.RAND_bytes(out, chunk) != 1) {
                const unsigned long code = api.ERR_get_error();
                api.ERR_clear_error();
                // Masking to 31 bits keeps a library code non-negative, apart from the -1 used
                // when there is no code.
                return Unexpected{code == 0 ? std::int64_t{-1} : static_cast<std::int64_t>(code & 0x7fffffffUL)};
            }
            out += chunk;
            count -= static_cast<std::size_t>(chunk);
        }
        return Unit{};
    };
}

}  // namespace kelo
