#include "core/text/Folding.hpp"

#include "core/text/ICUText.hpp"
#include "core/text/Utf8.hpp"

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

std::string folded(std::string_view utf8) {
    icu::UnicodeString s = strippedMarks(toICU(utf8));
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return fromICU(normalized(nfcInstance(), s));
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
