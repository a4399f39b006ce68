#include "core/support/SecureRandom.hpp"

#include <climits>
#include <openssl/err.h>
#include <openssl/rand.h>

namespace kelo {

SecureRandomSource systemSecureRandom() {
    return [](std::uint8_t* out, std::size_t count) -> Expected<Unit, std::int64_t> {
        while (count > 0) {
            const int chunk = count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
            if (RAND_bytes(out, chunk) != 1) {
                const unsigned long code = ERR_get_error();
                ERR_clear_error();
                return Unexpected{code == 0 ? std::int64_t{-1} : static_cast<std::int64_t>(code & 0x7fffffffUL)};
            }
            out += chunk;
            count -= static_cast<std::size_t>(chunk);
        }
        return Unit{};
    };
}

}  // namespace kelo
