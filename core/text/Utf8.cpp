/*
 * Converts between UTF-8, UTF-16 and single code points using ICU's U8_/U16_ macros, and never
 * fails on bad input. decodeCodePoint turns each ill-formed subpart into U+FFFD and still advances
 * past it. forEachCodePoint drives it for repairedUTF8, toUTF16 and utf16Length. encodeCodePoint
 * writes the UTF-8 for both repair and fromUTF16, and fromUTF16 maps lone surrogates to U+FFFD.
 */
#include "core/text/Utf8.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace kelo::text {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

char32_t decodeCodePoint(std::string_view utf8, std::size_t& offset) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    // ICU's macros take an int32_t index and length, hence the narrowing casts.
    int32_t i = static_cast<int32_t>(offset);
    const int32_t length = static_cast<int32_t>(utf8.size());
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);  // advances past the maximal ill-formed subpart, c < 0
    offset = static_cast<std::size_t>(i);
    // ICU reports ill-formed input as a negative c, which becomes U+FFFD. The offset has already
    // moved past the bad bytes, so callers always make progress.
    return c < 0 ? kReplacement : static_cast<char32_t>(c);
}

bool isValidUTF8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        // ASCII bytes skip the macro as a fast path.
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string encodeCodePoint(char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so they encode as U+FFFD; for
    // example 0x110000 gives EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    std::string out;
    // The lead byte carries the length marker and the top bits, and each continuation byte carries
    // six bits. For example, U+2026 gives E2, then 0x80|0x00, then 0x80|0x26, that is E2 80 A6.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

std::string repairedUTF8(std::string_view bytes) {
    // Valid input is copied whole, with no per-code-point pass.
    if (isValidUTF8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    forEachCodePoint(bytes, [&](char32_t cp, std::size_t offset, std::size_t length) {
        // Only replacement positions are re-encoded; every other code point is copied as its
        // original bytes.
        if (cp == kReplacement) {
            out += encodeCodePoint(cp);
        } else {
            out.append(bytes.substr(offset, length));
        }
    });
    return out;
}

std::u16string toUTF16(std::string_view utf8) {
    std::u16string out;
    // Each code point takes at least as many UTF-8 bytes as UTF-16 units, so the byte count bounds
    // the result.
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(cp)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
        }
    });
    return out;
}

std::string fromUTF16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    std::size_t i = 0;
    while (i < utf16.size()) {
        char32_t unit = utf16[i++];
        // A lead unit followed by a trail unit combines into one supplementary code point, and the
        // ++i below consumes the trail.
        if (U16_IS_LEAD(unit) && i < utf16.size() && U16_IS_TRAIL(utf16[i])) {
            out += encodeCodePoint(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, utf16[i])));
            ++i;
        } else {
            // A lead unit at the end or before a non-trail, and any lone trail, become U+FFFD; any
            // other unit is a BMP code point and is encoded directly.
            out += encodeCodePoint(U16_IS_SURROGATE(unit) ? kReplacement : unit);
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t count = 0;
    // Supplementary code points take a surrogate pair and all others one unit. Each U+FFFD from
    // ill-formed bytes counts once, as in toUTF16.
    forEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) { count += cp >= 0x10000 ? 2 : 1; });
    return count;
}

}  // namespace kelo::text
