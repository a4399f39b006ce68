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
