#include "core/text/Folding.hpp"

#include "core/text/ICUText.hpp"
#include "core/text/Utf8.hpp"

#include <array>
#include <mutex>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kelo::text {

namespace {

const icu::Normalizer2* nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
}

const icu::Normalizer2* nfkcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFKCInstance(status);
}

const icu::Normalizer2* nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFDInstance(status);
}

icu::UnicodeString normalized(const icu::Normalizer2* normalizer, const icu::UnicodeString& s) {
    UErrorCode status = U_ZERO_ERROR;
    if (!normalizer) return s;
    icu::UnicodeString out = normalizer->normalize(s, status);
    return U_SUCCESS(status) ? out : s;
}

// Decomposes and drops nonspacing marks, then recomposes what is left.
icu::UnicodeString strippedMarks(const icu::UnicodeString& s) {
    const icu::UnicodeString decomposed = normalized(nfdInstance(), s);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        i += U16_LENGTH(c);
    }
    return normalized(nfcInstance(), kept);
}

}  // namespace

std::string lowercased(std::string_view utf8) {
    icu::UnicodeString s = toICU(utf8);
    s.toLower(icu::Locale::getRoot());
    return fromICU(s);
}

std::string uppercased(std::string_view utf8) {
    icu::UnicodeString s = toICU(utf8);
    s.toUpper(icu::Locale::getRoot());
    return fromICU(s);
}

std::string foldedWhole(std::string_view utf8) {
    icu::UnicodeString s = strippedMarks(toICU(utf8));
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return fromICU(normalized(nfcInstance(), s));
}

namespace {

// Code points below this (Latin, Greek, Cyrillic and more: one or two UTF-8
// bytes) fold through a table; the rest go through ICU.
constexpr char32_t kTableEnd = 0x800;

struct FoldEntry {
    std::string folded;
    // The text may be cut before this code point: no normalization step joins
    // it, or its fold, to what comes before.
    bool cutBefore = false;
};

const std::array<FoldEntry, kTableEnd>& foldTable() {
    static std::array<FoldEntry, kTableEnd> table;
    static std::once_flag built;
    std::call_once(built, [] {
        const icu::Normalizer2* nfc = nfcInstance();
        const icu::Normalizer2* nfd = nfdInstance();
        for (char32_t c = 0; c < kTableEnd; ++c) {
            icu::UnicodeString one(static_cast<UChar32>(c));
            FoldEntry& entry = table[c];
            entry.folded = foldedWhole(fromICU(one));
            if (!nfc || !nfd) continue;
            bool cut =
                nfc->hasBoundaryBefore(static_cast<UChar32>(c)) && nfd->hasBoundaryBefore(static_cast<UChar32>(c));
            if (cut && !entry.folded.empty()) {
                const icu::UnicodeString first = toICU(entry.folded);
                cut = nfc->hasBoundaryBefore(first.char32At(0));
            }
            entry.cutBefore = cut;
        }
    });
    return table;
}

// The table's code point at `at`, when the bytes there are one in well-formed
// UTF-8; advances `length`.
bool tableCodePoint(std::string_view text, std::size_t at, char32_t& c, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        c = lead;
        length = 1;
        return true;
    }
    if (lead < 0xC2 || lead > 0xDF || at + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if ((next & 0xC0) != 0x80) return false;
    c = (static_cast<char32_t>(lead & 0x1F) << 6) | (next & 0x3F);
    length = 2;
    return true;
}

}  // namespace

std::string folded(std::string_view utf8) {
    // Folding is the same piece by piece where the text may be cut, so each
    // piece of one table code point comes from the table, and only pieces with
    // marks, other scripts or bad bytes go through ICU's passes.
    const auto& table = foldTable();
    std::string out;
    out.reserve(utf8.size());
    std::size_t pieceStart = 0;
    // The piece under way is the one table code point `single`.
    bool pieceIsSingle = false;
    char32_t single = 0;
    const auto flush = [&](std::size_t end) {
        if (pieceIsSingle) {
            out += table[single].folded;
        } else if (end > pieceStart) {
            out += foldedWhole(utf8.substr(pieceStart, end - pieceStart));
        }
    };
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = 0;
        std::size_t length = 0;
        if (!tableCodePoint(utf8, at, c, length)) {
            pieceIsSingle = false;
            ++at;
            continue;
        }
        if (table[c].cutBefore) {
            flush(at);
            pieceStart = at;
            pieceIsSingle = true;
            single = c;
        } else {
            pieceIsSingle = false;
        }
        at += length;
    }
    flush(utf8.size());
    return out;
}

std::string withoutDiacritics(std::string_view utf8) {
    return fromICU(strippedMarks(toICU(utf8)));
}

std::string widthFolded(std::string_view utf8) {
    // Only the <wide> and <narrow> compatibility mappings: the rest of NFKC
    // ("ﬁ" → "fi", "²" → "2") would change what the text says.
    const icu::UnicodeString s = toICU(utf8);
    const icu::Normalizer2* nfkc = nfkcInstance();
    icu::UnicodeString out;
    bool changed = false;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        const auto type = static_cast<UDecompositionType>(u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE));
        icu::UnicodeString mapping;
        if (nfkc && (type == U_DT_WIDE || type == U_DT_NARROW) && nfkc->getDecomposition(c, mapping)) {
            out.append(mapping);
            changed = true;
        } else {
            out.append(c);
        }
    }
    if (!changed) return fromICU(s);
    return fromICU(normalized(nfcInstance(), out));
}

std::string nfc(std::string_view utf8) {
    return fromICU(normalized(nfcInstance(), toICU(utf8)));
}

std::string nfd(std::string_view utf8) {
    return fromICU(normalized(nfdInstance(), toICU(utf8)));
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return nfc(a) == nfc(b);
}

bool containsCaseInsensitive(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    icu::UnicodeString h = normalized(nfcInstance(), toICU(haystack));
    icu::UnicodeString n = normalized(nfcInstance(), toICU(needle));
    h.foldCase(U_FOLD_CASE_DEFAULT);
    n.foldCase(U_FOLD_CASE_DEFAULT);
    return h.indexOf(n) >= 0;
}

bool containsFolded(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    return folded(haystack).find(folded(needle)) != std::string::npos;
}

}  // namespace kelo::text
