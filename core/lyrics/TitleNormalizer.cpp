/*
 * Turns track titles and artist names into simpler search text. cleanTitle trims the title, drops
 * bracket groups and later dash segments that isNoise judges to be a year, a credit or an edition
 * word, cuts at the first featuring marker and collapses spaces, falling back to the trimmed input
 * if nothing is left. primaryArtist keeps the text before the first artist separator.
 * normalizedQuery applies both and returns nothing when neither changed anything. comparisonKey
 * folds the text and turns each run of characters that are not letters, marks or numbers into one
 * space.
 */
#include "core/lyrics/TitleNormalizer.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Regex.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <unicode/uchar.h>

namespace kelo::TitleNormalizer {

namespace {

using text::WhitespaceSet;

// A segment holding one of these words is edition noise.
constexpr std::array<std::string_view, 12> noiseWords = {
    "version", "versão", "versao", "edit",     "deluxe",      "bonus",
    "bônus",   "mono",   "stereo", "explicit", "anniversary", "expanded",
};
// A segment whose first word is one of these is a credit, not part of the title.
constexpr std::array<std::string_view, 5> noiseLeadWords = {"feat", "ft", "featuring", "with", "prod"};

// Matched as a word prefix, so 'remastered' and 'remasterizado' count as noise too.
constexpr std::string_view remasterPrefix = "remaster";
constexpr std::string_view segmentSeparator = " - ";
// Spaced en and em dashes are rewritten to ' - ' before the segments are split.
constexpr std::array<std::string_view, 2> dashSeparators = {" \u2013 ", " \u2014 "};
// Only spaced forms are listed, so a word that merely contains 'ft' is never cut.
constexpr std::array<std::string_view, 4> featuringCuts = {" feat. ", " feat ", " ft. ", " featuring "};
// ' x ' also matches a spaced capital 'X', because the matching ignores ASCII case.
constexpr std::array<std::string_view, 9> artistSeparators = {
    ", ", "; ", " & ", " feat. ", " feat ", " ft. ", " featuring ", " x ", " \u00D7 ",
};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

const text::Regex& bracketPattern() {
    // A group in parentheses or square brackets with no bracket of its kind inside.
    static const text::Regex pattern = text::Regex::make(R"(\(([^()]*)\)|\[([^\[\]]*)\])").value();
    return pattern;
}

// Only A–Z change, so UTF-8 continuation bytes are compared as they are.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// First occurrence of `needle` ignoring ASCII case; the needles here are
// lower-case and their only non-ASCII character (×) has no case.
std::size_t findIgnoringCase(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size()) return std::string_view::npos;
    // Tries each start position in turn. An empty needle matches at 0.
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < needle.size() && same; ++i) same = asciiLower(haystack[at + i]) == needle[i];
        if (same) return at;
    }
    return std::string_view::npos;
}

template <std::size_t N>
std::string cutAtFirst(std::string text, const std::array<std::string_view, N>& cuts) {
    for (std::string_view cut : cuts) {
        const std::size_t at = findIgnoringCase(text, cut);
        if (at != std::string_view::npos) text.resize(at);
    }
    return text;
}

// Splits only on spaces and tabs and drops empty pieces, so every run becomes a single space.
// Other whitespace is handled only by the final trim.
std::string collapseSpaces(std::string_view s) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ' ' || s[i] == '\t') {
            if (i > start) pieces.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return text::trimmed(text::join(pieces, " "), WhitespaceSet::whitespaces);
}

// Four characters that read as an integer: a year such as '2011'.
bool isFourDigitInteger(std::string_view s) {
    // Counts graphemes, so a sign counts toward the four: '2011' and '+201' pass, while '20111'
    // does not.
    if (text::graphemeCount(s) != 4) return false;
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Maximal runs of letters; a character is a letter when its first scalar is alphabetic,
// so a decomposed 'ã' stays inside its word.
std::vector<std::string> letterWords(std::string_view s) {
    std::vector<std::string> words;
    std::string current;
    for (const std::string& character : text::graphemes(s)) {
        std::size_t offset = 0;
        const char32_t first = text::decodeCodePoint(character, offset);
        if (u_hasBinaryProperty(static_cast<UChar32>(first), UCHAR_ALPHABETIC)) {
            current += character;
        } else if (!current.empty()) {
            // Clearing after the move makes sure the reused string starts empty.
            words.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

// Examples: 'Remastered' is noise through the prefix, and '2011' is noise as a year. 'With
// Strings' is noise because of its lead word, but 'Live with Me' is not, since 'with' is not its
// first word.
bool isNoise(std::string_view segment) {
    // Composed form, so decomposed accents meet the word lists.
    const std::string s = text::trimmed(text::nfc(text::lowercased(segment)), WhitespaceSet::whitespaces);
    // An empty group such as '()' is not noise and stays.
    if (s.empty()) return false;
    if (isFourDigitInteger(s)) return true;
    const std::vector<std::string> words = letterWords(s);
    if (words.empty()) return false;
    if (contains(noiseLeadWords, words.front())) return true;
    return std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return word.starts_with(remasterPrefix) || contains(noiseWords, word);
    });
}

std::string removeNoisyBrackets(std::string s) {
    // The pattern only matches groups with no bracket of the same kind inside, so with nesting
    // only the innermost group is a candidate.
    const std::vector<text::Regex::Match> matches = bracketPattern().allMatches(s);
    // Last to first, so earlier offsets stay valid while the text shrinks.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        // Drops the opening and closing bracket from the matched text.
        const std::string_view inner = std::string_view(it->text).substr(1, it->text.size() - 2);
        if (isNoise(inner)) s.erase(it->begin, it->end - it->begin);
    }
    return s;
}

// The first segment is always kept and only later ones are tested. Example: 'Song - 2011 Remaster
// - Live' becomes 'Song - Live'.
std::string removeNoisySuffixes(std::string s) {
    for (std::string_view dash : dashSeparators) s = text::replacingAll(s, dash, segmentSeparator);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(segmentSeparator, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + segmentSeparator.size();
    }
    // With no separator, the text is returned as it is, apart from the dashes rewritten above.
    if (parts.size() < 2) return s;
    std::vector<std::string> kept = {parts.front()};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!isNoise(parts[i])) kept.push_back(parts[i]);
    }
    return text::join(kept, segmentSeparator);
}

std::string cutAtFeaturing(std::string s) {
    return cutAtFirst(std::move(s), featuringCuts);
}

bool isAlphanumeric(char32_t c) {
    // Letters, combining marks and numbers count as alphanumeric.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

std::string cleanTitle(std::string_view title) {
    const std::string t = text::trimmed(title);
    std::string s = removeNoisyBrackets(t);
    s = removeNoisySuffixes(std::move(s));
    s = cutAtFeaturing(std::move(s));
    s = collapseSpaces(s);
    // If everything was noise, as in a title that is only '(Deluxe)', the trimmed original is
    // returned instead of an empty string.
    return s.empty() ? t : s;
}

std::string primaryArtist(std::string_view artist) {
    const std::string t = text::trimmed(artist);
    // Example: 'A, B & C' is cut at ', ' to 'A'.
    const std::string s = collapseSpaces(cutAtFirst(t, artistSeparators));
    return s.empty() ? t : s;
}

std::string comparisonKey(std::string_view input) {
    const std::string foldedText = text::folded(input);
    std::string key;
    key.reserve(foldedText.size());
    bool previousAlphanumeric = false;
    // Example: 'Rock/Roll - Live!' becomes the folded form of 'Rock Roll Live'. Separators at the
    // start add nothing, and a trailing one is trimmed.
    text::forEachCodePoint(foldedText, [&](char32_t c, std::size_t offset, std::size_t length) {
        if (isAlphanumeric(c)) {
            key.append(foldedText, offset, length);
            previousAlphanumeric = true;
        } else {
            if (previousAlphanumeric) key += ' ';
            previousAlphanumeric = false;
        }
    });
    return text::trimmed(key, WhitespaceSet::whitespaces);
}

std::optional<TrackQuery> normalizedQuery(const TrackQuery& query) {
    std::string title = cleanTitle(query.title);
    std::string artist = primaryArtist(query.artist);
    // When the cleaned title and artist both match the trimmed inputs, a second query would repeat
    // the first, so none is returned.
    if (text::canonicallyEqual(title, text::trimmed(query.title)) &&
        text::canonicallyEqual(artist, text::trimmed(query.artist))) {
        return std::nullopt;
    }
    // The album is dropped and the duration is kept.
    return TrackQuery{std::move(title), std::move(artist), std::nullopt, query.duration};
}

}  // namespace kelo::TitleNormalizer
