/*
 * Builds regular expressions for meeting addresses from the known hosts, compiles them once, and
 * scans event fields with them. makePatterns assembles the sources and patterns caches them.
 * compiledPatterns compiles each one case-insensitively into a list in the same order, keeping a
 * pattern that failed to compile as an empty slot. find walks fields, then patterns, then matches,
 * trims trailing punctuation and drops texts already seen; first returns find's front element.
 */
#include "core/agenda/MeetingLinkFinder.hpp"

#include "core/agenda/MeetingHosts.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Regex.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Utf8.hpp"

#include <string_view>
#include <unordered_set>

namespace kelo::MeetingLinkFinder {

namespace {

constexpr std::string_view scheme = "https?://";
// Anything but white space, angle brackets, quotes and closing brackets: the
// characters that end an address written in prose or markup.
constexpr std::string_view tail = R"([^\s<>"')\]])";

// Escapes only dots, so a host such as "a.b" becomes "a\.b" and matches as literal text.
std::string literal(std::string_view host) {
    return text::replacingAll(host, ".", "\\.");
}

std::vector<Pattern> makePatterns() {
    const std::string meet = std::string(scheme) + literal(MeetingHosts::googleMeet);
    const std::string zoomHosts = "(?:" + literal(MeetingHosts::zoom[0]) + "|" + literal(MeetingHosts::zoom[1]) + ")";
    const std::string zoomPrefix = "[a-z0-9.-]{0," + text::formatUnsigned(maxZoomHostPrefix) + "}";
    const std::string tailRun = std::string(tail) + "*";
    const std::string tailPlus = std::string(tail) + "+";
    return {
        {MeetingProvider::googleMeet, meet + "/[a-z]{3}-[a-z]{4}-[a-z]{3}" + tailRun},
        {MeetingProvider::googleMeet, meet + "/lookup/[a-z0-9_-]+" + tailRun},
        {MeetingProvider::zoom,
         std::string(scheme) + zoomPrefix + zoomHosts + "/(?:j|my|wc/join|s)/[a-z0-9_.-]+" + tailRun},
        {MeetingProvider::teams, std::string(scheme) + literal(MeetingHosts::teams) + "/l/meetup-join/" + tailPlus},
        {MeetingProvider::teams, std::string(scheme) + literal(MeetingHosts::teams) + "/meet/" + tailPlus},
        {MeetingProvider::teams, std::string(scheme) + literal(MeetingHosts::teamsConsumer) + "/meet/" + tailPlus},
    };
}

struct Compiled {
    MeetingProvider provider;
    std::optional<text::Regex> regex;  // absent when the pattern did not compile
};

const std::vector<Compiled>& compiledPatterns() {
    // Compiled once on first use, and the static's initialisation is thread-safe. A pattern that
    // fails to compile stays as an empty slot, so the list keeps patterns() order.
    static const std::vector<Compiled> compiled = [] {
        std::vector<Compiled> out;
        for (const Pattern& pattern : patterns()) {
            auto regex = text::Regex::make(pattern.source, {.caseInsensitive = true});
            out.push_back({pattern.provider, regex ? std::optional<text::Regex>(std::move(*regex)) : std::nullopt});
        }
        return out;
    }();
    return compiled;
}

std::string_view withoutTrailingPunctuation(std::string_view text) {
    while (!text.empty() && std::string_view(".,;:!?").find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> table = makePatterns();
    return table;
}

std::vector<MeetingLink> find(const std::vector<EventField>& fields) {
    std::vector<MeetingLink> links;
    std::unordered_set<std::string> seen;
    for (const EventField& field : fields) {
        if (!field.text || field.text->empty()) continue;
        // Calendar text may carry broken UTF-8; repaired, every match is valid text.
        const std::string source = text::repairedUTF8(*field.text);
        for (const Compiled& pattern : compiledPatterns()) {
            if (!pattern.regex) continue;
            for (const auto& match : pattern.regex->allMatches(source)) {
                std::string url(withoutTrailingPunctuation(match.text));
                // The set spans all fields and patterns, so a text found again keeps only its
                // first report. The comparison is exact, so texts differing only in case are
                // reported separately.
                if (!seen.insert(url).second) continue;
                links.push_back({pattern.provider, std::move(url), field.name});
            }
        }
    }
    return links;
}

std::optional<MeetingLink> first(const std::vector<EventField>& fields) {
    auto links = find(fields);
    if (links.empty()) return std::nullopt;
    return std::move(links.front());
}

}  // namespace kelo::MeetingLinkFinder
