#include "core/nowplaying/JavaScriptText.hpp"

#include "core/text/Utf8.hpp"

namespace kelo {

namespace {

void appendUnicodeEscape(std::string& out, char32_t cp) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(cp >> shift) & 0xF]);
}

}  // namespace

std::string JavaScriptText::literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    text::forEachCodePoint(text, [&](char32_t cp, std::size_t offset, std::size_t length) {
        switch (cp) {
            case U'\n':
                out += "\\n";
                return;
            case U'\r':
                out += "\\r";
                return;
            case U'"':
                out += "\\\"";
                return;
            case U'\'':
                out += "\\'";
                return;
            case U'\\':
                out += "\\\\";
                return;
            default:
                break;
        }
        if (cp < 0x20 || cp == 0x7F || cp == 0x2028 || cp == 0x2029) {
            appendUnicodeEscape(out, cp);
        } else if (cp == 0xFFFD) {
            out += text::encodeCodePoint(0xFFFD);  // also stands for ill-formed bytes
        } else {
            out.append(text.substr(offset, length));
        }
    });
    out.push_back('\'');
    return out;
}

}  // namespace kelo
