/*
 * Decides whether a launcher item is Slack's by lower-casing its identifier and checking it
 * against a fixed list of ids, or else by trimming and lower-casing its title. matchKind answers
 * for one item, identifier first. pick scans two parallel lists, and any identifier match beats
 * any title match; within the winning kind it returns the earliest index.
 */
#include "core/slack/SlackDockMatcher.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

namespace {

// True when `id` equals `slackID` or goes on with a dot right after it: with "slack",
// "slack.desktop" passes and "slackware" fails because its next character is 'w'.
bool isIDOrChild(std::string_view id, std::string_view slackID) {
    return id.starts_with(slackID) && (id.size() == slackID.size() || id[slackID.size()] == '.');
}

}  // namespace

bool SlackDockMatcher::isSlackBundleID(std::optional<std::string_view> id) {
    if (!id) return false;
    const std::string lower = text::lowercased(*id);
    if (lower.empty()) return false;
    if (isIDOrChild(lower, bundleID)) return true;
    for (std::string_view desktopID : desktopIDs) {
        if (isIDOrChild(lower, desktopID)) return true;
    }
    return false;
}

bool SlackDockMatcher::isSlackTitle(std::optional<std::string_view> title) {
    if (!title) return false;
    const std::string lower = text::lowercased(text::trimmed(*title, text::WhitespaceSet::unicodeWhiteSpace));
    const std::string_view t = lower;
    return t == "slack" || t.starts_with("slack ") || t.starts_with("slack(");
}

std::optional<std::string> SlackDockMatcher::matchKind(std::optional<std::string_view> title,
                                                       std::optional<std::string_view> bundle) {
    if (isSlackBundleID(bundle)) return std::string(byBundle);
    if (isSlackTitle(title)) return std::string(byName);
    return std::nullopt;
}

std::optional<SlackDockMatcher::Match> SlackDockMatcher::pick(const std::vector<std::string>& titles,
                                                              const std::vector<std::optional<std::string>>& bundleIDs) {
    const std::size_t withIDs = std::min(titles.size(), bundleIDs.size());
    for (std::size_t i = 0; i < withIDs; ++i) {
        // Absent identifiers are skipped, so a missing entry leaves that item to the title pass.
        if (bundleIDs[i] && isSlackBundleID(*bundleIDs[i])) return Match{i, std::string(byBundle)};
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (isSlackTitle(titles[i])) return Match{i, std::string(byName)};
    }
    return std::nullopt;
}

}  // namespace kelo
