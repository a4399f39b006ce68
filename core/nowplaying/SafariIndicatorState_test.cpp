#include "core/nowplaying/SafariIndicatorState.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelo {
namespace {

using State = SafariIndicatorState;

TEST(SafariIndicatorStateTest, State) {
    struct Case {
        bool enabled;
        std::optional<std::string> banner;
        bool needsAction;
        State expected;
    };
    const Case cases[] = {
        {false, "Safari: fechado", true, State::hidden},
        {true, std::nullopt, true, State::hidden},
        {true, "", true, State::hidden},
        {true, "Safari: fechado", true, State::attention},
        {true, "Safari: ligado, nenhuma aba tocando", false, State::info},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafariIndicator::state(c.enabled, c.banner, c.needsAction), c.expected)
            << c.enabled << " " << c.banner.value_or("(none)") << " " << c.needsAction;
    }
}

TEST(SafariIndicatorStateTest, CardVisible) {
    EXPECT_TRUE(SafariIndicator::cardVisible(true, State::attention));
    EXPECT_TRUE(SafariIndicator::cardVisible(true, State::info));
    EXPECT_FALSE(SafariIndicator::cardVisible(true, State::hidden));
    EXPECT_FALSE(SafariIndicator::cardVisible(false, State::attention));
}

TEST(SafariIndicatorStateTest, CaseNames) {
    for (const State state : kAllSafariIndicatorStates) {
        EXPECT_EQ(safariIndicatorStateFromString(toString(state)), state);
    }
    EXPECT_EQ(safariIndicatorStateFromString("amber"), std::nullopt);
}

}  // namespace
}  // namespace kelo
