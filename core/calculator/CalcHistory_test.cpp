/*
 * Tests CalcHistory's recording rules: which outcomes are kept, duplicate skipping, the size cap,
 * and id numbering across clears.
 */
#include "core/calculator/CalcHistory.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kelo {
namespace {

// Builds a successful outcome whose only set field is the result text, so tests need not evaluate
// expressions.
CalcOutcome valueOf(const std::string& text) {
    return CalcOutcome::value(CalcResult{text, std::nullopt, 0, std::nullopt});
}

std::vector<std::string> expressions(const CalcHistory& history) {
    std::vector<std::string> out;
    for (const auto& e : history.entries()) out.push_back(e.expression);
    return out;
}

TEST(CalcHistoryTest, RecordsOnlyResultsOfNonBlankExpressions) {
    CalcHistory history;
    EXPECT_FALSE(history.record("1/0", CalcOutcome::failure("Divisão por zero.")));
    EXPECT_FALSE(history.record("", CalcOutcome::empty()));
    EXPECT_FALSE(history.record("   ", valueOf("4")));
    // The raw expression is evaluated by the engine, and the stored expression is its trimmed
    // form.
    EXPECT_TRUE(history.record("  2+2  ", CalculatorEngine::evaluate("  2+2  ")));
    ASSERT_EQ(history.entries().size(), 1u);
    EXPECT_EQ(history.entries()[0], (CalcHistoryEntry{1, "2+2", "4"}));
    EXPECT_EQ(history.nextID(), 2);
}

TEST(CalcHistoryTest, SkipsOnlyARepeatOfTheNewestEntry) {
    CalcHistory history;
    EXPECT_TRUE(history.record("1+1", valueOf("2")));
    // " 1+1" trims to "1+1" with the same result as the newest entry, so it is skipped.
    EXPECT_FALSE(history.record(" 1+1", valueOf("2")));
    EXPECT_TRUE(history.record("2+2", valueOf("4")));
    EXPECT_TRUE(history.record("1+1", valueOf("2")));
    EXPECT_EQ(expressions(history), (std::vector<std::string>{"1+1", "2+2", "1+1"}));
    // Same expression, other result (nothing stops the rules from changing): a new entry.
    EXPECT_TRUE(history.record("1+1", valueOf("3")));
}

TEST(CalcHistoryTest, KeepsTheNewestUpToItsLimit) {
    CalcHistory history;
    EXPECT_EQ(history.limit(), CalcHistory::defaultLimit);
    // Sixteen records under a limit of 15 drop the oldest, "1". The tail becomes "2", and the
    // newest keeps id 16.
    for (int i = 1; i <= 16; ++i) history.record(std::to_string(i), valueOf(std::to_string(i)));
    ASSERT_EQ(history.entries().size(), 15u);
    EXPECT_EQ(history.entries().front(), (CalcHistoryEntry{16, "16", "16"}));
    EXPECT_EQ(history.entries().back().expression, "2");

    // A limit of 0 is raised to 1, so each record replaces the previous entry.
    CalcHistory tiny(0);
    EXPECT_EQ(tiny.limit(), 1);
    tiny.record("1", valueOf("1"));
    tiny.record("2", valueOf("2"));
    EXPECT_EQ(expressions(tiny), std::vector<std::string>{"2"});
}

TEST(CalcHistoryTest, ClearingNeverReusesIds) {
    CalcHistory history;
    history.record("1", valueOf("1"));
    history.record("2", valueOf("2"));
    history.clear();
    EXPECT_TRUE(history.entries().empty());
    // Two ids were handed out before the clear, so the next one is still 3.
    EXPECT_EQ(history.nextID(), 3);
    history.record("1", valueOf("1"));
    EXPECT_EQ(history.entries()[0].id, 3);
}

}  // namespace
}  // namespace kelo
