/*
 * Table tests for the matcher. The identifier cases cover case folding, the dot boundary and the
 * lack of trimming. The title cases cover surrounding whitespace, including a no-break space. The
 * pick cases pin down that any identifier match beats an earlier title match, and that identifiers
 * beyond the titles list are ignored.
 */
#include "core/slack/SlackDockMatcher.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using O = std::optional<std::string>;
using Match = SlackDockMatcher::Match;

TEST(SlackDockMatcherTest, BundleIDTable) {
    // Each pair is an input and whether it should count; std::nullopt stands for an item with no
    // identifier at all.
    const std::pair<O, bool> cases[] = {
        {"com.tinyspeck.slackmacgap", true},
        {"COM.TinySpeck.SlackMacGap", true},
        {"com.tinyspeck.slackmacgap.helper", true},
        {"com.tinyspeck.slackmacgap.", true},
        {"com.tinyspeck.slackmacgapx", false},
        {"com.tinyspeck.slackmac", false},
        {" com.tinyspeck.slackmacgap", false},  // no trimming
        {"com.tinyspeck.slackmacgap ", false},
        // This desktop's ids: the .deb, Flathub and the snap.
        {"slack", true},
        {"Slack", true},
        {"slack.desktop", true},
        {"com.slack.Slack", true},
        {"com.slack.slack", true},
        {"com.slack.Slack.Devel", true},
        {"slack_slack", true},
        {"slack_slack.desktop", true},
        {"slackware", false},
        {"slack-desktop", false},
        {"org.slack.Slack", false},
        {"com.slack", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& [id, expected] : cases) {
        // The streamed text names the failing input, with "<absent>" for the nullopt case.
        EXPECT_EQ(SlackDockMatcher::isSlackBundleID(id), expected) << id.value_or("<absent>");
    }
}

TEST(SlackDockMatcherTest, TitleTable) {
    const std::pair<O, bool> cases[] = {
        {"Slack", true},
        {"  SLACK \n", true},
        {"\u00A0Slack\u00A0", true},
        {"Slack Beta", true},
        {"Slack(2)", true},
        {"slack", true},
        {"Slacker", false},
        {"My Slack", false},
        {"Slack-Beta", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_EQ(SlackDockMatcher::isSlackTitle(title), expected) << title.value_or("<absent>");
    }
}

TEST(SlackDockMatcherTest, MatchKindTriesTheIdentifierFirst) {
    // An identifier that matches wins even when the title is something else, and an identifier
    // that does not match still leaves the title to decide.
    EXPECT_EQ(SlackDockMatcher::matchKind("Slack", "org.mozilla.firefox"), "nome");
    EXPECT_EQ(SlackDockMatcher::matchKind("Slack", std::nullopt), "nome");
    EXPECT_EQ(SlackDockMatcher::matchKind("Firefox", "slack"), "bundle");
    EXPECT_EQ(SlackDockMatcher::matchKind("Slack", "com.tinyspeck.slackmacgap"), "bundle");
    EXPECT_EQ(SlackDockMatcher::matchKind("Firefox", "firefox"), std::nullopt);
    EXPECT_EQ(SlackDockMatcher::matchKind(std::nullopt, std::nullopt), std::nullopt);
}

TEST(SlackDockMatcherTest, PickTable) {
    using Titles = std::vector<std::string>;
    using IDs = std::vector<std::optional<std::string>>;
    // Each case carries a name that is streamed on failure, since the whole table runs in one
    // loop.
    struct Case {
        const char* name;
        Titles titles;
        IDs ids;
        std::optional<Match> expected;
    };
    // In the "identifiers past the titles" case only index 0 is read, so "slack" at index 1 never
    // counts and the result is nothing.
    const Case cases[] = {
        {"a bundle match beats an earlier title match",
         {"Finder", "Slack", "Helper"},
         {std::nullopt, std::nullopt, "com.tinyspeck.slackmacgap.helper"},
         Match{2, "bundle"}},
        {"title alone", {"Slack"}, {}, Match{0, "nome"}},
        {"no titles, even with identifiers", {}, {"com.tinyspeck.slackmacgap"}, std::nullopt},
        {"identifier in capitals", {"x"}, {"COM.TINYSPECK.SLACKMACGAP"}, Match{0, "bundle"}},
        {"identifier with a leading blank", {"x"}, {" com.tinyspeck.slackmacgap"}, std::nullopt},
        {"earliest identifier wins", {"a", "b", "c"}, {"firefox", "slack", "slack_slack"}, Match{1, "bundle"}},
        {"earliest title wins", {"a", "Slack Beta", "Slack"}, {}, Match{1, "nome"}},
        {"identifiers past the titles are not read", {"a"}, {"firefox", "slack"}, std::nullopt},
        {"the Flatpak id", {"Slack"}, {"org.gnome.Nautilus"}, Match{0, "nome"}},
        {"the Flatpak id itself", {"Files", "Chat"}, {"org.gnome.Nautilus", "com.slack.Slack"}, Match{1, "bundle"}},
        {"nothing", {"Files", "Terminal"}, {"org.gnome.Nautilus", std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SlackDockMatcher::pick(c.titles, c.ids), c.expected) << c.name;
}

}  // namespace
}  // namespace kelo
