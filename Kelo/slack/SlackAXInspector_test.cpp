#include "Kelo/slack/SlackAXInspector.hpp"

#include "Kelo/platform/LauncherEntryWatcher.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

LauncherEntry entry(const std::string& uri, std::optional<std::string> count, bool visible, bool urgent,
                    std::optional<bool> slack = false) {
    LauncherEntry e;
    e.appURI = uri;
    e.countText = std::move(count);
    e.countVisible = visible;
    e.urgent = urgent;
    e.sender = ":1.9";
    e.senderIsSlack = slack;
    return e;
}

std::optional<std::string> names(const std::string& id) {
    if (id == "slack.desktop") return "Slack";
    if (id == "fake.desktop") return "Slack Beta";
    if (id == "org.telegram.desktop.desktop") return "Telegram";
    return std::nullopt;
}

TEST(SlackAXInspectorTest, EachLinkOfTheBusBecomesAFact) {
    LauncherEntryReading none;
    SlackAXInspector::Result result = SlackAXInspector::inspect(none, true, names);
    EXPECT_FALSE(result.facts.trusted);
    EXPECT_FALSE(result.facts.dockProcessFound);
    EXPECT_EQ(SlackAXInspector::probe(none), AXProbeResult::noTarget());

    LauncherEntryReading silent{true, false, std::nullopt, {}};
    result = SlackAXInspector::inspect(silent, true, names);
    EXPECT_TRUE(result.facts.trusted && result.facts.trustedWithOptions);
    EXPECT_FALSE(result.facts.dockProcessFound);
    EXPECT_EQ(SlackAXInspector::probe(silent), AXProbeResult::other(-25204));

    LauncherEntryReading refused{true, true, -25211, {entry("application://slack.desktop", "3", true, false, true)}};
    result = SlackAXInspector::inspect(refused, true, names);
    EXPECT_TRUE(result.facts.dockProcessFound);
    EXPECT_FALSE(result.facts.dockPID);
    EXPECT_EQ(result.facts.dockChildrenError, -25211);
    EXPECT_FALSE(result.facts.listFound);
    EXPECT_TRUE(result.items.empty());
    EXPECT_EQ(SlackAXInspector::probe(refused), AXProbeResult::success());
}

TEST(SlackAXInspectorTest, CountersBecomeItemsAndSlacksBadgeIsRead) {
    const LauncherEntryReading reading{true,
                                       true,
                                       0,
                                       {entry("application://org.telegram.desktop.desktop", "2", true, false),
                                        entry("application://nameless.desktop", std::nullopt, false, false),
                                        // Named like Slack by a program that is not Slack: left out.
                                        entry("application://fake.desktop", "99", true, false),
                                        entry("application://slack.desktop", "7", true, false, true)}};
    const auto result = SlackAXInspector::inspect(reading, true, names);
    EXPECT_EQ(result.facts.dockChildrenError, 0);
    EXPECT_EQ(result.facts.dockChildrenCount, 4);
    EXPECT_TRUE(result.facts.listFound);
    EXPECT_EQ(result.facts.listCount, 1);
    EXPECT_EQ(result.facts.itemCount, 3);
    EXPECT_EQ(result.facts.dockItemNames,
              (std::vector<std::string>{"Telegram [org.telegram.desktop]", " [nameless]", "Slack [slack]"}));
    ASSERT_EQ(result.items.size(), 3u);
    EXPECT_EQ(result.items[1], (DockItemInfo{"", "nameless", std::nullopt, -25212}));
    EXPECT_TRUE(result.facts.slackItemFound);
    EXPECT_EQ(result.facts.slackMatchedBy, "bundle");
    EXPECT_EQ(result.facts.statusLabelValue, "7");
    EXPECT_EQ(result.facts.statusLabelError, 0);
}

TEST(SlackAXInspectorTest, TheBadgeFollowsVisibilityAndUrgency) {
    const struct {
        LauncherEntry entry;
        std::optional<std::string> label;
        int error;
    } cases[] = {
        {entry("application://slack.desktop", "4", true, false, true), "4", 0},
        {entry("application://slack.desktop", "4", false, false, true), std::nullopt, -25212},
        {entry("application://slack.desktop", "4", false, true, true), "\u2022", 0},
        {entry("application://slack.desktop", std::nullopt, true, false, true), std::nullopt, -25212},
        {entry("application://slack.desktop", "-1", true, false, true), "-1", 0},
    };
    for (const auto& c : cases) {
        const auto result = SlackAXInspector::inspect({true, true, 0, {c.entry}}, true, names);
        EXPECT_EQ(result.facts.statusLabelValue, c.label);
        EXPECT_EQ(result.facts.statusLabelError, c.error);
    }
}

}  // namespace
}  // namespace kelo
