/*
 * Escapes text one code point at a time into a double-quoted AppleScript literal, copying the
 * source bytes of every code point it neither escapes nor blanks.
 */
#include "core/nowplaying/AppleScriptText.hpp"

#include "core/text/Utf8.hpp"

namespace kelo {

std::string AppleScriptText::literal(std::string_view text) {
    std::string out;
    // Only a lower bound: each escape turns one byte into two, so the string may still grow.
    out.reserve(text.size() + 2);
    out.push_back('"');
    text::forEachCodePoint(text, [&](char32_t cp, std::size_t offset, std::size_t length) {
        switch (cp) {
            case U'\t':
                out += "\\t";
                return;
            case U'\n':
                out += "\\n";
                return;
            case U'\r':
                out += "\\r";
                return;
            case U'"':
                out += "\\\"";
                return;
            case U'\\':
                out += "\\\\";
                return;
            default:
                break;
        }
        if (cp < 0x20 || cp == 0x7F) {
            out.push_back(' ');
        } else if (cp == 0xFFFD) {
            // Copying the source bytes here would carry ill-formed input into the literal, so the
            // replacement character is written out fresh.
            out += text::encodeCodePoint(0xFFFD);  // also stands for ill-formed bytes
        } else {
            out.append(text.substr(offset, length));
        }
    });
    out.push_back('"');
    return out;
}

}  // namespace kelo
