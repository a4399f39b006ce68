/*
 * Splits the reply of the tab-list script into records and checks their fields, then either
 * collects the tabs a host policy admits or counts them for diagnosis. forEachRecord walks the
 * reply and hands each record that readRecord accepts to a visitor, which parse and stats supply
 * as lambdas. parse can stop the walk early; stats never does. Records are views into the reply,
 * so only parse's copied results outlive it.
 */
#include "core/nowplaying/SafariTabListParser.hpp"

#include "core/nowplaying/SafariScripts.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_set>

namespace kelo {

namespace {

// A record that passed the field checks; the address is a view into the reply.
struct TabRecord {
    std::int64_t windowID;
    std::int64_t tabIndex;
    std::string_view url;
};

// An optional sign, then ASCII digits only, within int64. Blanks (not line
// breaks) around it are allowed.
std::optional<std::int64_t> parseInteger(std::string_view field) {
    // Trims with a set that leaves line breaks in place, so "\n1" reaches the digit check and is
    // refused.
    const std::string trimmed = text::trimmed(field, text::WhitespaceSet::whitespaces);
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Refuses an empty field, a lone sign and anything with another character, such as "1.0" or
    // "2a".
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Read with the sign so that the most negative value still fits.
    std::string signedDigits = negative ? "-" : "";
    signedDigits.append(digits);
    std::int64_t value = 0;
    const char* end = signedDigits.data() + signedDigits.size();
    const auto [ptr, ec] = std::from_chars(signedDigits.data(), end, value);
    // from_chars reports out of range for "9223372036854775808", so the record is dropped rather
    // than wrapped.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<TabRecord> readRecord(std::string_view record) {
    const std::size_t first = record.find(SafariScripts::fieldSeparator);
    // Fewer than two field separators means the record lacks an index or an address, and it is
    // skipped.
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = record.find(SafariScripts::fieldSeparator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto windowID = parseInteger(record.substr(0, first));
    if (!windowID) return std::nullopt;
    const auto tabIndex = parseInteger(record.substr(first + 1, second - first - 1));
    if (!tabIndex) return std::nullopt;
    // The address is the whole rest, further separators included.
    return TabRecord{*windowID, *tabIndex, record.substr(second + 1)};
}

// Calls `visit` with each well-formed record in order until it returns false.
template <typename Visitor>
void forEachRecord(std::string_view reply, Visitor&& visit) {
    std::size_t start = 0;
    while (start < reply.size()) {
        // A last record with no separator after it is still read, because a missing separator
        // counts as the end of the reply.
        const std::size_t end = std::min(reply.find(SafariScripts::recordSeparator, start), reply.size());
        // Two separators in a row give an empty stretch, which is skipped without a lookup.
        if (end > start) {
            if (const auto record = readRecord(reply.substr(start, end - start))) {
                if (!visit(*record)) return;
            }
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<SafariTabRef> SafariTabListParser::parse(std::string_view reply, const SafariHostPolicy& policy,
                                                     int limit) {
    std::vector<SafariTabRef> refs;
    if (limit < 1) return refs;
    const auto wanted = static_cast<std::size_t>(limit);
    forEachRecord(reply, [&](const TabRecord& record) {
        auto host = SafariHostPolicy::hostOfURL(record.url);
        if (!host || !policy.allows(*host)) return true;
        // The address is copied out of the reply view so the reference outlives the reply string.
        refs.push_back(SafariTabRef{record.windowID, record.tabIndex, std::string(record.url), std::move(*host)});
        // Returning false stops the walk once the limit is met: with a limit of 12 and 13 allowed
        // tabs, the 13th is never read.
        return refs.size() < wanted;
    });
    return refs;
}

SafariTabListStats SafariTabListParser::stats(std::string_view reply, const SafariHostPolicy& policy) {
    SafariTabListStats stats;
    std::unordered_set<std::int64_t> windows;
    forEachRecord(reply, [&](const TabRecord& record) {
        ++stats.tabs;
        windows.insert(record.windowID);
        if (const auto host = SafariHostPolicy::hostOfURL(record.url)) {
            // A file address yields no host, so it counts as a tab but not as an http tab.
            ++stats.httpTabs;
            if (policy.allows(*host)) ++stats.allowedTabs;
        }
        return true;
    });
    stats.windows = static_cast<std::int64_t>(windows.size());
    return stats;
}

}  // namespace kelo
