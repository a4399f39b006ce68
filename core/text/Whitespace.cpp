/*
 * Decides membership in each WhitespaceSet, using ICU for the White_Space property and the Zs
 * category, and builds trimming, blank testing and whitespace collapsing on that test. Every walk
 * decodes through decodeCodePoint or forEachCodePoint, so ill-formed bytes appear as U+FFFD.
 * U+FFFD is in no set, so it stops trimming and is kept.
 */
#include "core/text/Whitespace.hpp"

#include "core/text/Utf8.hpp"

#include <unicode/uchar.h>

namespace kelo::text {

namespace {

bool isNewline(char32_t c) {
    // The range 0x0A–0x0D covers LF, VT, FF and CR, and 0x85 is NEL.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isSpaceSeparatorOrTab(char32_t c) {
    // Tab is a control character rather than Zs, so it is added separately.
    return c == 0x09 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

}  // namespace

bool isInSet(char32_t c, WhitespaceSet set) {
    switch (set) {
        case WhitespaceSet::unicodeWhiteSpace:
            return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
        case WhitespaceSet::whitespacesAndNewlines:
            return isSpaceSeparatorOrTab(c) || isNewline(c);
        case WhitespaceSet::whitespaces:
            return isSpaceSeparatorOrTab(c);
        case WhitespaceSet::spacesAndTabs:
            return c == 0x20 || c == 0x09;
        case WhitespaceSet::newlines:
            return isNewline(c);
    }
    // This line is reached only for a value outside the enumerators.
    return false;
}

std::string trimmedStart(std::string_view utf8, WhitespaceSet set) {
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        std::size_t next = offset;
        // Decoding into a copy leaves offset on the first code point that is kept.
        if (!isInSet(decodeCodePoint(utf8, next), set)) break;
        offset = next;
    }
    return std::string(utf8.substr(offset));
}

std::string trimmedEnd(std::string_view utf8, WhitespaceSet set) {
    // Walk back from the end, so a long text with few trailing blanks costs little.
    std::size_t end = utf8.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
        std::size_t next = start;
        const char32_t cp = decodeCodePoint(utf8, next);
        // An ill-formed tail is not white space: stop there.
        if (next != end || !isInSet(cp, set)) break;
        end = start;
    }
    return std::string(utf8.substr(0, end));
}

std::string trimmed(std::string_view utf8, WhitespaceSet set) {
    // The start is trimmed first, so the backward walk only scans what remains.
    return trimmedEnd(trimmedStart(utf8, set), set);
}

bool isBlank(std::string_view utf8, WhitespaceSet set) {
    // Stops at the first character outside the set: a long text is rarely blank.
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        // decodeCodePoint advances offset itself, so the loop needs no step of its own.
        if (!isInSet(decodeCodePoint(utf8, offset), set)) return false;
    }
    return true;
}

std::string collapsedWhitespace(std::string_view utf8, WhitespaceSet set) {
    std::string out;
    out.reserve(utf8.size());
    bool pendingBlank = false;
    forEachCodePoint(utf8, [&](char32_t cp, std::size_t offset, std::size_t length) {
        if (isInSet(cp, set)) {
            // A blank becomes pending only after something has been written, so leading runs
            // vanish, and a trailing run is never flushed because no character follows it.
            pendingBlank = !out.empty();
            return;
        }
        // A whole run emits one U+0020, whatever characters it held; "  a \n\t b  " gives "a b".
        if (pendingBlank) out.push_back(' ');
        pendingBlank = false;
        out.append(utf8.substr(offset, length));
    });
    return out;
}

}  // namespace kelo::text
