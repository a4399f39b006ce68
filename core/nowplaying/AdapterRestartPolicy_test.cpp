/*
 * Checks the restart policy one decision at a time from a seeded failure count, and as a run of
 * quick ends followed by reset.
 */
#include "core/nowplaying/AdapterRestartPolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Action = AdapterRestartPolicy::Action;

// Each row seeds consecutiveFailures, feeds one ended stream, and checks both the action and the
// count left behind; a requested stop changes neither.
TEST(AdapterRestartPolicyTest, RestartTable) {
    const struct {
        int failuresBefore;
        double ranFor;
        bool requestedStop;
        Action action;
        int failuresAfter;
    } cases[] = {
        {0, 1, true, Action::none(), 0},         {3, 1, true, Action::none(), 3},
        {4, 600, true, Action::none(), 4},       {0, 0, false, Action::restart(2), 1},
        {1, 59.9, false, Action::restart(5), 2}, {2, 10, false, Action::restart(15), 3},
        {3, 10, false, Action::restart(30), 4},  {4, 10, false, Action::giveUp(), 4},
        {9, 10, false, Action::giveUp(), 9},     {4, 60, false, Action::restart(2), 1},  // exactly a minute is healthy
        {3, 3600, false, Action::restart(2), 1},
    };
    for (const auto& c : cases) {
        AdapterRestartPolicy policy;
        // The count is set directly so a row can start past the last delay, as the row with 9
        // earlier quick ends does.
        policy.consecutiveFailures = c.failuresBefore;
        EXPECT_EQ(policy.processEnded(1, c.ranFor, c.requestedStop), c.action)
            << c.failuresBefore << " failures, ran " << c.ranFor;
        EXPECT_EQ(policy.consecutiveFailures, c.failuresAfter);
    }
}

TEST(AdapterRestartPolicyTest, FiveQuickEndsGiveUpUntilReset) {
    AdapterRestartPolicy policy;
    std::vector<Action> actions;
    // Six ends of half a second each: the first four take the delays 2, 5, 15 and 30, and the
    // fifth and sixth give up.
    for (int i = 0; i < 6; ++i) actions.push_back(policy.processEnded(-1, 0.5, false));
    EXPECT_EQ(actions, (std::vector<Action>{Action::restart(2), Action::restart(5), Action::restart(15),
                                            Action::restart(30), Action::giveUp(), Action::giveUp()}));
    // After reset the count is zero again, so the next quick end takes the first delay.
    policy.reset();
    EXPECT_EQ(policy.processEnded(0, 0.5, false), Action::restart(2));
}

}  // namespace
}  // namespace kelo
