#include "core/settings/JSONFileDefaults.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The settings document as read at start. Whatever it reads must also survive
// being written back and read again: the next start reads what this one wrote.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = kelo::JSONFileDefaults::decode(text);
    if (!decoded) return 0;
    const auto again = kelo::JSONFileDefaults::decode(kelo::JSONFileDefaults::encode(decoded->values));
    if (!again || !again->dropped.empty() || again->values.size() != decoded->values.size()) __builtin_trap();
    return 0;
}
