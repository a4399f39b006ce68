#pragma once

#include <string>
#include <string_view>

namespace kelo::text {

// Text inside Kelo is UTF-8. Outside text (files, pipes, the clipboard) may not
// be; these helpers never fail on ill-formed input.

bool isValidUTF8(std::string_view bytes);

// Each ill-formed subsequence becomes U+FFFD (maximal-subpart rule); valid text is returned as is.
std::string repairedUTF8(std::string_view bytes);

// UTF-16, the unit Qt and ICU count positions in. Ill-formed input maps to U+FFFD.
std::u16string toUTF16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string fromUTF16(std::u16string_view utf16);

// Number of UTF-16 code units the text takes (a text position in Qt).
std::size_t utf16Length(std::string_view utf8);

// UTF-8 for one code point (U+FFFD for surrogates and values past U+10FFFF).
std::string encodeCodePoint(char32_t codePoint);

// Calls `visit(codePoint, byteOffset, byteLength)` for each code point, ill-formed bytes as U+FFFD.
template <typename Visitor>
void forEachCodePoint(std::string_view utf8, Visitor&& visit);

// Decodes the code point at `offset`; returns it and advances `offset`. Ill-formed gives U+FFFD.
char32_t decodeCodePoint(std::string_view utf8, std::size_t& offset);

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

template <typename Visitor>
void forEachCodePoint(std::string_view utf8, Visitor&& visit) {
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        const std::size_t start = offset;
        const char32_t cp = decodeCodePoint(utf8, offset);
        visit(cp, start, offset - start);
    }
}

}  // namespace kelo::text
