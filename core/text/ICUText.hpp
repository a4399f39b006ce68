#pragma once

#include <string>
#include <string_view>
#include <unicode/unistr.h>

// UTF-8 in and out of ICU's UTF-16 strings, for the wrappers in core/text.
namespace kelo::text {

inline icu::UnicodeString toICU(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string fromICU(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace kelo::text
