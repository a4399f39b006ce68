#pragma once

#include <cstddef>

namespace kelo::text {

// The length (2 to 4) of the well-formed multi-byte character at `at` when
// it lies wholly before `end`; 0 when it is ill-formed (overlong, surrogate,
// past U+10FFFF, a stray continuation byte) or cut short by `end`. For scanners
// that keep ASCII on a fast path of their own.
inline std::size_t wellFormedSequenceLength(const char* at, const char* end) {
    const auto lead = static_cast<unsigned char>(*at);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t count = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - at) <= count) return 0;
    for (std::size_t i = 1; i <= count; ++i) {
        const auto c = static_cast<unsigned char>(at[i]);
        if (c < low || c > high) return 0;
        low = 0x80;
        high = 0xBF;
    }
    return count + 1;
}

}  // namespace kelo::text
