/*
 * Table test for StatusBarContent::compose. It covers every input empty or absent, caffeine on
 * with and without a text, and a blank meeting text that still shows.
 */
#include "core/agenda/StatusBarContent.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StatusBarContentTest, ComposeTable) {
    using O = std::optional<std::string>;
    struct Case {
        O meeting, pomodoro;
        bool caffeineOn;
        O caffeineText;
        StatusBarContent expected;
    };
    // Rows to note: a caffeine text with caffeine off adds nothing. An empty caffeine text with
    // caffeine on leaves a trailing "Kelo · ". A " " meeting yields "Reunião:  " with two spaces.
    const Case cases[] = {
        {{}, {}, false, {}, {"bolt.fill", "", "Kelo"}},
        {{}, {}, true, {}, {"cup.and.saucer.fill", "", "Kelo · Cafeína ligada"}},
        {"M", "12:00", false, {}, {"bolt.fill", "12:00  M", "Kelo · Pomodoro: 12:00 · Reunião: M"}},
        {"", "", false, {}, {"bolt.fill", "", "Kelo"}},
        {{}, {}, false, "ligada há 5 min", {"bolt.fill", "", "Kelo"}},
        {{}, {}, true, "", {"cup.and.saucer.fill", "", "Kelo · "}},
        {" ", {}, false, {}, {"bolt.fill", " ", "Kelo · Reunião:  "}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusBarContent::compose(c.meeting, c.pomodoro, c.caffeineOn, c.caffeineText), c.expected)
            << c.expected.tooltip;
    }
}

}  // namespace
}  // namespace kelo
