/*
 * Reads a launcher badge label into a DockBadge. Parsing trims Unicode blanks, takes one trailing
 * "+" as a cap, removes "." and "," as separators, and requires the rest to be ASCII digits that
 * fit 64 bits. Anything else keeps the trimmed label as a mark. isDotLike classifies short labels
 * with no letter or digit, summary renders a badge as text, and equality compares mark texts by
 * canonical equivalence.
 */
#include "core/slack/DockBadge.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <unicode/uchar.h>

namespace kelo {

namespace {

// The Unicode White_Space set: no-break space and U+2028 are trimmed, and zero-width space is not.
constexpr auto kBlanks = text::WhitespaceSet::unicodeWhiteSpace;

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

DockBadge DockBadge::parse(std::optional<std::string_view> label) {
    if (!label) return none();
    std::string trimmed = text::trimmed(*label, kBlanks);
    if (trimmed.empty()) return none();

    std::string_view rest = trimmed;
    // Only one "+" is removed, so in "99++" a "+" survives and fails the digit check below.
    const bool capped = rest.ends_with('+');
    if (capped) rest.remove_suffix(1);

    std::string digits;
    digits.reserve(rest.size());
    // Separators are removed anywhere, not only between groups of three, so "1.234,5+" reads
    // 12345, capped.
    for (char c : rest) {
        if (c != '.' && c != ',') digits.push_back(c);
    }
    // A label made only of separators and the cap, such as "+" or ",.+", becomes a mark.
    if (digits.empty()) return mark(std::move(trimmed));
    for (char c : digits) {
        // Only ASCII digits count: a sign, a full-width or Arabic-Indic digit, or a zero-width
        // space makes the label a mark.
        if (!isASCIIDigit(c)) return mark(std::move(trimmed));
    }
    const auto value = text::parseInt64(digits);
    if (!value) return mark(std::move(trimmed));  // too large for 64 bits
    // Leading zeros are accepted, as "007" reads 7 in the tests.
    return count(*value, capped);
}

bool DockBadge::isDotLike(std::string_view input) {
    const std::string trimmed = text::trimmed(input, kBlanks);
    // A label over three graphemes is never dot-like, however many code points each grapheme has.
    if (trimmed.empty() || text::hasMoreGraphemesThan(trimmed, 3)) return false;
    bool hasLetterOrDigit = false;
    text::forEachCodePoint(trimmed, [&](char32_t cp, std::size_t, std::size_t) {
        const auto c = static_cast<UChar32>(cp);
        // A single letter or digit anywhere, in any script, disqualifies the label.
        if (u_isalpha(c) || u_isdigit(c)) hasLetterOrDigit = true;
    });
    return !hasLetterOrDigit;
}

std::string DockBadge::summary() const {
    switch (kind) {
        case Kind::count:
            return text::formatInteger(value) + (capped ? "+ não lidas" : " não lidas");
        case Kind::mark:
            return "selo sem número: \"" + text + "\"";
        case Kind::none:
            return "sem selo";
    }
    return "sem selo";
}

bool DockBadge::operator==(const DockBadge& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::count:
            return value == other.value && capped == other.capped;
        case Kind::mark:
            // The byte comparison settles identical texts before the canonical comparison is
            // tried.
            return text == other.text || text::canonicallyEqual(text, other.text);
        case Kind::none:
            return true;
    }
    return false;
}

}  // namespace kelo
