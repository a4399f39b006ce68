#include "core/slack/LauncherCounter.hpp"

#include "core/slack/DockBadge.hpp"
#include "core/slack/SlackBadgeState.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(LauncherCounterTest, OnlyAPlainDesktopIdIsTakenFromTheURI) {
    const struct {
        const char* uri;
        std::optional<std::string> id;
    } cases[] = {
        {"application://slack.desktop", "slack.desktop"},
        {"application://com.slack.Slack.desktop", "com.slack.Slack.desktop"},
        {"application://slack", std::nullopt},
        {"application://.desktop", std::nullopt},
        {"application://../x.desktop", std::nullopt},
        {"application://a/b.desktop", std::nullopt},
        {"application://a b.desktop", std::nullopt},
        {"file:///usr/share/applications/slack.desktop", std::nullopt},
        {"", std::nullopt},
        {"application://sl\nack.desktop", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LauncherCounter::desktopID(c.uri), c.id) << c.uri;
    EXPECT_EQ(LauncherCounter::bundleID("com.slack.Slack.desktop"), "com.slack.Slack");
}

TEST(LauncherCounterTest, TheLabelFollowsVisibilityThenUrgency) {
    const std::optional<std::string> seven = "7";
    EXPECT_EQ(LauncherCounter::label(seven, true, false), "7");
    EXPECT_EQ(LauncherCounter::label(seven, true, true), "7");
    EXPECT_EQ(LauncherCounter::label(seven, false, true), "\u2022");
    EXPECT_EQ(LauncherCounter::label(seven, false, false), std::nullopt);
    EXPECT_EQ(LauncherCounter::label(std::nullopt, true, false), std::nullopt);
}

// Counts arrive as numbers and are read through their decimal text: what
// the badge rules make of each extreme.
TEST(LauncherCounterTest, CountsReadThroughTheirDecimalText) {
    const struct {
        const char* text;
        SlackBadgeState state;
    } cases[] = {
        {"0", SlackBadgeState::count(0, false)},
        {"9223372036854775807", SlackBadgeState::count(INT64_MAX, false)},
        {"-3", SlackBadgeState::unknownMark("-3")},
        {"-9223372036854775808", SlackBadgeState::unknownMark("-9223372036854775808")},
        {"18446744073709551615", SlackBadgeState::unknownMark("18446744073709551615")},
    };
    for (const auto& c : cases) {
        const auto label = LauncherCounter::label(std::string(c.text), true, false);
        EXPECT_EQ(SlackBadgeState::fromBadge(DockBadge::parse(label)), c.state) << c.text;
    }
}

TEST(LauncherCounterTest, SlackIsKnownByItsExecutableFile) {
    const struct {
        const char* path;
        bool slack;
    } cases[] = {
        {"/usr/lib/slack/slack", true},
        {"/app/extra/slack/slack", true},
        {"/snap/slack/123/usr/lib/slack/slack", true},
        {"/usr/lib/slack/slack (deleted)", true},
        {"/usr/bin/python3.11", false},
        {"/tmp/slack/notslack", false},
        {"/usr/lib/slack/slack-helper", false},
        {"slack", false},
        {"", false},
        {"/usr/lib/slack/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LauncherCounter::isSlackExecutable(c.path), c.slack) << c.path;
}

}  // namespace
}  // namespace kelo
