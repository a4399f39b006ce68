#pragma once

#include "core/support/Expected.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace kelo::text {

// ICU regular expressions (the syntax the rules are written in). A compiled
// pattern is immutable and may be shared between threads.
class Regex {
public:
    struct Options {
        bool caseInsensitive = false;
        bool dotMatchesLineSeparators = false;
        bool anchorsMatchLines = false;
        bool allowCommentsAndWhitespace = false;
    };

    // One capture group: its byte range in the searched text, absent when the group did not take part.
    struct Group {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool operator==(const Group&) const = default;
    };

    struct Match {
        std::size_t begin = 0;  // byte offsets of the whole match
        std::size_t end = 0;
        std::vector<std::optional<Group>> groups;  // groups[0] is group 1
        std::string text;  // the matched text
        std::vector<std::optional<std::string>> groupTexts;

        // Text of group n (1-based), empty when it did not take part.
        std::string group(std::size_t n) const;
    };

    // The error text is ICU's for an invalid pattern.
    static Expected<Regex, std::string> make(std::string_view pattern, Options options);
    static Expected<Regex, std::string> make(std::string_view pattern) { return make(pattern, Options{}); }

    bool matchesSomewhere(std::string_view text) const;
    // The whole text matches.
    bool matchesEntirely(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text) const;
    // `replacement` uses $1 for groups and \$ for a literal dollar sign.
    std::string replacingAll(std::string_view text, std::string_view replacement) const;

    // A template with `$` and `\` escaped, so it inserts literally.
    static std::string escapedTemplate(std::string_view literal);

private:
    explicit Regex(std::shared_ptr<const icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}
    std::shared_ptr<const icu::RegexPattern> pattern_;
};

}  // namespace kelo::text
