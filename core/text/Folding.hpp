#pragma once

#include <string>
#include <string_view>

namespace kelo::text {

// Case mapping with the root locale (no Turkish dotless-i surprises).
std::string lowercased(std::string_view utf8);
std::string uppercased(std::string_view utf8);

// Case- and diacritic-insensitive key: "Ação", "ACAO" and "acao" fold alike.
std::string folded(std::string_view utf8);
// The same key through ICU's passes over the whole text at once: what folded()
// must agree with, kept for tests.
std::string foldedWhole(std::string_view utf8);
// Only diacritics removed, case kept.
std::string withoutDiacritics(std::string_view utf8);
// Full-width and half-width forms become their ordinary forms ("Ａ" → "A",
// "ｶ" → "カ", U+3000 → U+0020); nothing else changes.
std::string widthFolded(std::string_view utf8);

// Unicode normal forms.
std::string nfc(std::string_view utf8);
std::string nfd(std::string_view utf8);

// Canonical equivalence: a composed and a decomposed accent compare equal.
bool canonicallyEqual(std::string_view a, std::string_view b);

// Case-insensitive (root locale folding) containment, the way search boxes match.
bool containsCaseInsensitive(std::string_view haystack, std::string_view needle);
// Case- and diacritic-insensitive containment.
bool containsFolded(std::string_view haystack, std::string_view needle);

}  // namespace kelo::text
