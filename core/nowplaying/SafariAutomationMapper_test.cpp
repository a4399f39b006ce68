/*
 * Table test of the mapping: every named code, the missing code, zero, two unnamed codes, and
 * values beyond both ends of the 32-bit range.
 */
#include "core/nowplaying/SafariAutomationMapper.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kelo {
namespace {

TEST(SafariAutomationMapperTest, StateOfAScriptOutcome) {
    struct Case {
        std::optional<std::int64_t> code;
        AutomationState expected;
    };
    const Case cases[] = {
        {std::nullopt, AutomationState::allowed()},
        {-1744, AutomationState::notAsked()},
        {-1743, AutomationState::denied()},
        {-600, AutomationState::appNotRunning()},
        {-609, AutomationState::appNotRunning()},
        // a failure that gave no number is not a grant
        {0, AutomationState::unknown(0)},
        {-1712, AutomationState::unknown(-1712)},
        {-1728, AutomationState::unknown(-1728)},
        {INT64_C(5'000'000'000), AutomationState::unknown(INT32_MAX)},
        {INT64_MIN, AutomationState::unknown(INT32_MIN)},
    };
    for (const auto& c : cases) {
        // The streamed value labels a failing case. 1 marks the no-code case, because no case in
        // the table uses that number.
        EXPECT_EQ(SafariAutomationMapper::state(c.code), c.expected) << (c.code ? *c.code : 1);
    }
}

}  // namespace
}  // namespace kelo
