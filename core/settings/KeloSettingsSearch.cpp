/*
 * Matches a free-text query against the settings catalog. Query and entry texts are both
 * normalized by width, case and diacritic folding, with whitespace collapsed, and the query is
 * split into words. Every word must hit an entry's title, keywords, location or summary, in
 * falling order of worth. Word scores add up, and results sort by total, with catalog order
 * breaking ties.
 */
#include "core/settings/KeloSettingsSearch.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

namespace KeloSearchText {

std::string normalize(std::string_view text) {
    // Width first, so full-width capitals fold with the rest.
    const std::string folded = text::lowercased(text::folded(text::widthFolded(text)));
    std::string out;
    out.reserve(folded.size());
    // A run of whitespace or no-break space becomes one space only when text follows and something
    // came before it. Leading and trailing runs vanish, so '  Tela  Cheia ' gives 'tela cheia'.
    bool pendingSpace = false;
    text::forEachCodePoint(folded, [&](char32_t cp, std::size_t offset, std::size_t length) {
        if (cp == 0x00A0 || text::isInSet(cp, text::WhitespaceSet::unicodeWhiteSpace)) {
            pendingSpace = !out.empty();
            return;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        out.append(folded, offset, length);
    });
    return out;
}

std::vector<std::string> tokens(std::string_view text) {
    const std::string normalized = normalize(text);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < normalized.size()) {
        std::size_t end = normalized.find(' ', start);
        if (end == std::string::npos) end = normalized.size();
        if (end > start) words.push_back(normalized.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace KeloSearchText

namespace KeloSettingsSearch {

namespace {

// An entry's texts in the form the query's words are compared with.
struct NormalizedEntry {
    std::string title, summary, location;
    std::vector<std::string> keywords;
};

NormalizedEntry normalized(const KeloSettingsEntry& entry) {
    NormalizedEntry n;
    n.title = KeloSearchText::normalize(entry.title);
    n.summary = KeloSearchText::normalize(entry.summary);
    // Group first, unlike the location shown in a result.
    n.location = KeloSearchText::normalize(entry.group + " " + std::string(title(entry.tab)));
    n.keywords.reserve(entry.keywords.size());
    for (const std::string& keyword : entry.keywords) n.keywords.push_back(KeloSearchText::normalize(keyword));
    return n;
}

// The token begins the text or one of its words.
bool beginsWord(const std::string& text, const std::string& token) {
    // The start of the text is checked first. A later occurrence counts only when the byte before
    // it is a space, so 'tela' begins a word in 'segunda tela' but not in 'estela'.
    if (text.compare(0, token.size(), token) == 0) return true;
    for (std::size_t at = text.find(token, 1); at != std::string::npos; at = text.find(token, at + 1)) {
        if (text[at - 1] == ' ') return true;
    }
    return false;
}

bool contains(const std::string& text, const std::string& token) {
    return text.find(token) != std::string::npos;
}

// Keeps only the best tier: 100 for a word start in the title, 60 anywhere in the title, 50 for a
// word start in a keyword, 35 for a keyword substring, 20 for the location, 10 for the summary.
// Lower tiers are tried only when the higher ones miss, and a word matching nothing scores 0.
int tokenScore(const NormalizedEntry& e, const std::string& token) {
    int best = 0;
    if (beginsWord(e.title, token)) {
        best = 100;
    } else if (contains(e.title, token)) {
        best = 60;
    }
    if (best >= 50) return best;
    int keywords = 0;
    for (const std::string& keyword : e.keywords) {
        if (beginsWord(keyword, token)) {
            keywords = 50;
            break;
        }
        if (keywords == 0 && contains(keyword, token)) keywords = 35;
    }
    best = std::max(best, keywords);
    if (best == 0 && contains(e.location, token)) best = 20;
    if (best == 0 && contains(e.summary, token)) best = 10;
    return best;
}

}  // namespace

std::vector<KeloSettingsMatch> search(std::string_view query, const std::vector<KeloSettingsEntry>& entries) {
    const std::vector<std::string> words = KeloSearchText::tokens(query);
    std::vector<KeloSettingsMatch> matches;
    if (words.empty()) return matches;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NormalizedEntry e = normalized(entries[i]);
        std::int64_t total = 0;
        bool matched = true;
        for (const std::string& word : words) {
            const int score = tokenScore(e, word);
            if (score == 0) {
                matched = false;
                break;
            }
            total += score;
        }
        // Scales the total by 1000 and subtracts the index, so equal totals keep catalog order:
        // totals of 150 at indexes 0 and 3 give 150000 and 149997. A single word scoring 0 has
        // already dropped the entry.
        if (matched) matches.push_back({entries[i], total * 1000 - static_cast<std::int64_t>(i)});
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const KeloSettingsMatch& a, const KeloSettingsMatch& b) { return a.score > b.score; });
    return matches;
}

std::vector<KeloSettingsMatch> search(std::string_view query) {
    return search(query, KeloSettingsCatalog::entries());
}

}  // namespace KeloSettingsSearch

}  // namespace kelo
