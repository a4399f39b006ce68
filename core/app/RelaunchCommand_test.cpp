/*
 * Checks that the relaunch shell gets four arguments with the path only as the last one, and that
 * the script text stays the same whatever the path holds. Also checks the clamping of the delay
 * and the exit-wait limit, including NaN and infinities.
 */
#include "core/app/RelaunchCommand.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(RelaunchCommandTest, ArgumentsCarryThePathOutsideTheScript) {
    // No wait limit is passed, so the default 10.0 shows up as "timeout 10.0".
    const auto args = RelaunchCommand::arguments("/usr/bin/kelo", 0.8);
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "-c");
    EXPECT_EQ(args[1], "timeout 10.0 cat <&3 >/dev/null || exit 1; sleep 0.8; exec \"$1\" 3<&-");
    EXPECT_EQ(args[2], "kelo-relaunch");
    EXPECT_EQ(args[3], "/usr/bin/kelo");

    // A path made to break out of quotes is only ever the first positional parameter.
    const std::string hostile = "/home/a b/\"; rm -rf ~; echo \"/$(id)`id`/kelo";
    const auto hostileArgs = RelaunchCommand::arguments(hostile, 0.8);
    // The whole script is compared with the plain path's script, showing that none of the path's
    // text reaches it.
    EXPECT_EQ(hostileArgs[1], args[1]);
    EXPECT_EQ(hostileArgs[3], hostile);
}

TEST(RelaunchCommandTest, DelayAndWaitLimitAreClamped) {
    struct Case {
        double delay;
        const char* sleep;
    };
    // NaN takes the 5.0 fallback instead of being clamped; infinities clamp to the bounds, and
    // 1.25 is expected to print with one decimal as 1.2.
    const Case cases[] = {{0, "sleep 0.1;"},         {12, "sleep 5.0;"},       {NAN, "sleep 5.0;"},
                          {-INFINITY, "sleep 0.1;"}, {INFINITY, "sleep 5.0;"}, {1.25, "sleep 1.2;"}};
    for (const auto& c : cases) {
        const auto script = RelaunchCommand::arguments("/usr/bin/kelo", c.delay)[1];
        EXPECT_NE(script.find(c.sleep), std::string::npos) << c.delay << ": " << script;
    }
    // rfind(..., 0) == 0 checks that the script starts with that timeout; 1e9 clamps to 60.0 and
    // NaN falls back to 10.0.
    EXPECT_EQ(RelaunchCommand::arguments("/k", 0.8, 1.5)[1].rfind("timeout 1.5 ", 0), 0u);
    EXPECT_EQ(RelaunchCommand::arguments("/k", 0.8, NAN)[1].rfind("timeout 10.0 ", 0), 0u);
    EXPECT_EQ(RelaunchCommand::arguments("/k", 0.8, 1e9)[1].rfind("timeout 60.0 ", 0), 0u);
}

}  // namespace
}  // namespace kelo
