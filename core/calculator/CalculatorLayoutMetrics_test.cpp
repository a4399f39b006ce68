/*
 * Pins the keypad fitting thresholds and the copy-plan choice to fixed heights and inputs.
 */
#include "core/calculator/CalculatorLayoutMetrics.hpp"

#include "core/calculator/CalcCopyPlan.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using Plan = CalculatorLayoutMetrics::Plan;

TEST(CalculatorLayoutMetricsTest, KeypadFitsFrom199PointsAndStopsGrowingAt239) {
    struct Case {
        double height;
        Plan plan;
    };
    // 219 gives (219 - 111) / 4 = 27. Infinity and NaN give no keypad, because plan rejects key
    // heights that are not finite.
    const Case cases[] = {
        {0, {false, 0}},
        {198, {false, 0}},
        {198.99, {false, 0}},
        {199, {true, 22}},
        {219, {true, 27}},
        {239, {true, 32}},
        {400, {true, 32}},
        {-50, {false, 0}},
        {std::numeric_limits<double>::infinity(), {false, 0}},
        {std::numeric_limits<double>::quiet_NaN(), {false, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalculatorLayoutMetrics::plan(c.height, true), c.plan) << c.height;
        // When the keypad is not wanted, the plan is empty at every height.
        EXPECT_EQ(CalculatorLayoutMetrics::plan(c.height, false), (Plan{false, 0})) << c.height;
    }
}

TEST(CalcCopyPlanTest, SelectionFirstThenResultThenNothing) {
    using Kind = CalcCopyPlan::Kind;
    // A positive selection length wins over any result. Zero or a negative length falls through to
    // the result, and an empty or absent result gives nothing.
    EXPECT_EQ(CalcCopyPlan::decide(3, "51"), (CalcCopyPlan{Kind::selection, {}}));
    EXPECT_EQ(CalcCopyPlan::decide(0, "51"), (CalcCopyPlan{Kind::result, "51"}));
    EXPECT_EQ(CalcCopyPlan::decide(0, ""), (CalcCopyPlan{Kind::nothing, {}}));
    EXPECT_EQ(CalcCopyPlan::decide(0, std::nullopt), (CalcCopyPlan{Kind::nothing, {}}));
    EXPECT_EQ(CalcCopyPlan::decide(-1, "51"), (CalcCopyPlan{Kind::result, "51"}));
}

}  // namespace
}  // namespace kelo
