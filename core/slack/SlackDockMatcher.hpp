#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Which launcher item is Slack's: by its identifier, or else by its title.
namespace SlackDockMatcher {

// Slack's bundle identifier on the original platform.
inline constexpr std::string_view bundleID = "com.tinyspeck.slackmacgap";
// Slack's desktop ids here, lower-cased: the .deb ("slack"), Flathub's
// com.slack.Slack and the snap ("slack_slack").
inline constexpr std::string_view desktopIDs[] = {"slack", "com.slack.slack", "slack_slack"};

// The match kinds, as the diagnosis prints them after "achado por ".
inline constexpr std::string_view byBundle = "bundle";
inline constexpr std::string_view byName = "nome";

struct Match {
    std::size_t index = 0;
    std::string matchedBy;
    bool operator==(const Match&) const = default;
};

// Lower-cased (no trimming), one of Slack's ids exactly or followed by ".":
// "com.tinyspeck.slackmacgap.helper" counts, "slackware" does not.
bool isSlackBundleID(std::optional<std::string_view> id);

// Trimmed and lower-cased: "slack", or "slack " / "slack(" followed by anything
// ("Slack Beta", "Slack(2)").
bool isSlackTitle(std::optional<std::string_view> title);

// "bundle" when the identifier matches, else "nome" when the title does.
std::optional<std::string> matchKind(std::optional<std::string_view> title, std::optional<std::string_view> bundleID);

// Slack's item among the launcher items: a match by identifier anywhere beats
// a match by title anywhere, and the earliest wins within each. `bundleIDs[i]`
// belongs to `titles[i]`; a shorter list means no identifier for the rest, and
// identifiers past the titles are never looked at.
std::optional<Match> pick(const std::vector<std::string>& titles,
                          const std::vector<std::optional<std::string>>& bundleIDs);

}  // namespace SlackDockMatcher

}  // namespace kelo
