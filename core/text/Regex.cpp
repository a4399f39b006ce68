/*
 * Wraps ICU regular expressions for UTF-8 text. Each call converts the text to a UTF-16
 * icu::UnicodeString and runs a fresh RegexMatcher from the shared compiled pattern. OffsetMap
 * turns the matcher's UTF-16 positions back into byte offsets. readMatch copies the current match
 * into a Regex::Match, with byte ranges and texts for the whole match and each group.
 */
#include "core/text/Regex.hpp"

#include "core/text/ICUText.hpp"
#include "core/text/Utf8.hpp"

#include <unicode/regex.h>

namespace kelo::text {

namespace {

// Maps UTF-16 indexes (ICU's) back to byte offsets in the UTF-8 text.
class OffsetMap {
public:
    explicit OffsetMap(std::string_view utf8) {
        // At most one UTF-16 unit per byte: one allocation, no copying as it grows.
        byteOffset_.reserve(utf8.size() + 1);
        // Entry i is the byte offset of the code point that holds UTF-16 unit i. A code point from
        // U+10000 up takes two units, a surrogate pair, so its offset is pushed twice. For "ação",
        // units 0 to 3 map to bytes 0, 1, 3, 5.
        forEachCodePoint(utf8, [&](char32_t cp, std::size_t offset, std::size_t) {
            byteOffset_.push_back(offset);
            if (cp >= 0x10000) byteOffset_.push_back(offset);
        });
        // The index one past the last unit, which ICU reports as the end of a match that reaches
        // the end of the text, maps to the byte length.
        byteOffset_.push_back(utf8.size());
    }
    // A negative index maps to 0, and one past the table maps to the last entry.
    std::size_t byteAt(int32_t utf16Index) const {
        if (utf16Index < 0) return 0;
        const auto i = static_cast<std::size_t>(utf16Index);
        return i < byteOffset_.size() ? byteOffset_[i] : byteOffset_.back();
    }

private:
    std::vector<std::size_t> byteOffset_;
};

}  // namespace

// Group 0 is the whole match. A group that took no part and one that matched empty both give "",
// so only groups tells them apart.
std::string Regex::Match::group(std::size_t n) const {
    if (n == 0) return text;
    if (n > groupTexts.size() || !groupTexts[n - 1]) return {};
    return *groupTexts[n - 1];
}

Expected<Regex, std::string> Regex::make(std::string_view pattern, Options options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options.anchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options.allowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toICU(pattern), flags, parseError, status));
    // On failure the error text is ICU's status name. The compiled pattern sits in a shared_ptr,
    // so copies of a Regex share it.
    if (U_FAILURE(status) || !compiled) return Unexpected{std::string(u_errorName(status))};
    return Regex(std::move(compiled));
}

bool Regex::matchesSomewhere(std::string_view text) const {
    return firstMatch(text).has_value();
}

bool Regex::matchesEntirely(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toICU(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(source, status));
    if (U_FAILURE(status)) return false;
    // matches() needs the pattern to cover the whole input, unlike find(). An ICU error counts as
    // no match.
    const bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

namespace {

Regex::Match readMatch(icu::RegexMatcher& matcher, const OffsetMap& map, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    match.begin = map.byteAt(matcher.start(status));
    match.end = map.byteAt(matcher.end(status));
    match.text = std::string(text.substr(match.begin, match.end - match.begin));
    for (int32_t g = 1; g <= matcher.groupCount(); ++g) {
        const int32_t s = matcher.start(g, status);
        // ICU gives start -1 for a group that took no part. Pushing nullopt keeps both vectors
        // indexed by group number minus one.
        if (s < 0) {
            match.groups.emplace_back(std::nullopt);
            match.groupTexts.emplace_back(std::nullopt);
            continue;
        }
        Regex::Group group{map.byteAt(s), map.byteAt(matcher.end(g, status))};
        match.groups.emplace_back(group);
        match.groupTexts.emplace_back(std::string(text.substr(group.begin, group.end - group.begin)));
    }
    return match;
}

}  // namespace

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toICU(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(source, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return readMatch(*matcher, OffsetMap(text), text);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    std::vector<Match> result;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toICU(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(source, status));
    if (U_FAILURE(status)) return result;
    // Built at the first match: a search that finds nothing in a long text pays only for the search.
    std::optional<OffsetMap> map;
    // Each find resumes after the previous match, and all the matches share one map.
    while (matcher->find(status) && U_SUCCESS(status)) {
        if (!map) map.emplace(text);
        result.push_back(readMatch(*matcher, *map, text));
    }
    return result;
}

std::string Regex::replacingAll(std::string_view text, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toICU(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(source, status));
    if (U_FAILURE(status)) return std::string(text);
    // On any ICU failure the input comes back unchanged, so a caller sees the same result as when
    // nothing matched.
    const icu::UnicodeString out = matcher->replaceAll(toICU(replacement), status);
    if (U_FAILURE(status)) return std::string(text);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

// Each `$` and `\` gets a backslash before it. "$1\" becomes "\$1\\", which replacingAll inserts
// as "$1\".
std::string Regex::escapedTemplate(std::string_view literal) {
    std::string out;
    for (char c : literal) {
        if (c == '$' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace kelo::text
