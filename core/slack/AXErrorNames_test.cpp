/*
 * Checks that name covers zero and every code from -25200 to -25214 in table order. It also checks
 * that codes just outside that range, positive codes and both int extremes fall back to the
 * unknown name, and that describe has one form for present codes and another for an absent one.
 */
#include "core/slack/AXErrorNames.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace kelo {
namespace {

// Rows on both sides of each range boundary confirm the bounds are inclusive. INT_MIN and INT_MAX
// check that the subtraction used for the index is never reached outside the range.
TEST(AXErrorNamesTest, NamesEveryCodeAndNothingBeyond) {
    const std::pair<int, const char*> cases[] = {
        {0, "success"},
        {-25200, "failure"},
        {-25201, "illegalArgument"},
        {-25202, "invalidUIElement"},
        {-25203, "invalidUIElementObserver"},
        {-25204, "cannotComplete"},
        {-25205, "attributeUnsupported"},
        {-25206, "actionUnsupported"},
        {-25207, "notificationUnsupported"},
        {-25208, "notImplemented"},
        {-25209, "notificationAlreadyRegistered"},
        {-25210, "notificationNotRegistered"},
        {-25211, "apiDisabled"},
        {-25212, "noValue"},
        {-25213, "parameterizedAttributeUnsupported"},
        {-25214, "notEnoughPrecision"},
        // Just outside the range, and the extremes.
        {-25199, "desconhecido"},
        {-25215, "desconhecido"},
        {7, "desconhecido"},
        {25204, "desconhecido"},
        {INT_MIN, "desconhecido"},
        {INT_MAX, "desconhecido"},
    };
    // The code is streamed on failure so the failing row can be found.
    for (const auto& [code, name] : cases) EXPECT_EQ(AXErrorNames::name(code), name) << code;
}

// The describe form is used for known, unknown and zero codes alike. Only an absent code changes
// the text.
TEST(AXErrorNamesTest, DescribeWritesTheOneErrorForm) {
    EXPECT_EQ(AXErrorNames::describe(-25204), "AXError -25204 (cannotComplete)");
    EXPECT_EQ(AXErrorNames::describe(7), "AXError 7 (desconhecido)");
    EXPECT_EQ(AXErrorNames::describe(0), "AXError 0 (success)");
    EXPECT_EQ(AXErrorNames::describe(std::nullopt), "sem código");
}

}  // namespace
}  // namespace kelo
