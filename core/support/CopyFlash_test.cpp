/*
 * Checks CopyFlash's one-second window and its token rule. A flash is active from its start up to,
 * but not including, one second later. A newer begin() takes over at once, and expire() ends only
 * the flash whose token it carries.
 */
#include "core/support/CopyFlash.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kelo {
namespace {

using namespace std::chrono_literals;

// A fixed start far from the epoch, so t0 - 1ms is still an ordinary earlier date.
const Date t0 = Date{} + 1'700'000'000s;

TEST(CopyFlashTest, IsActiveForExactlyOneSecondFromTheStart) {
    CopyFlash<std::string> flash;
    EXPECT_FALSE(flash.isActive("51", t0));
    flash.begin("51", t0);
    EXPECT_TRUE(flash.isActive("51", t0));
    EXPECT_TRUE(flash.isActive("51", t0 + 999ms));
    // The last nanosecond before the full second is still inside, because the window is half-open.
    EXPECT_TRUE(flash.isActive("51", t0 + 999'999'999ns));
    EXPECT_FALSE(flash.isActive("51", t0 + 1s));
    EXPECT_FALSE(flash.isActive("51", t0 - 1ms)) << "a clock that went back shows no flash";
    EXPECT_FALSE(flash.isActive("52", t0)) << "only the copied item flashes";
}

TEST(CopyFlashTest, AnOlderExpiryNeverEndsANewerFlash) {
    CopyFlash<std::string> flash;
    const auto first = flash.begin("A", t0);
    const auto second = flash.begin("B", t0 + 500ms);
    EXPECT_NE(first, second);
    EXPECT_FALSE(flash.isActive("A", t0 + 600ms)) << "a new copy takes over at once";

    EXPECT_FALSE(flash.expire(first));
    // B began at 500ms, so 1400ms is 900ms into B's own second, though already past the end of
    // A's.
    EXPECT_TRUE(flash.isActive("B", t0 + 1400ms)) << "the second copy keeps its own full second";

    EXPECT_TRUE(flash.expire(second));
    EXPECT_EQ(flash.itemID, std::nullopt);
    EXPECT_EQ(flash.startedAt, std::nullopt);
    EXPECT_EQ(flash.token, second) << "expiring leaves the token alone";
    EXPECT_FALSE(flash.expire(second)) << "nothing left to clear";
}

TEST(CopyFlashTest, ClearVoidsPendingExpiries) {
    CopyFlash<int> flash;
    const auto token = flash.begin(7, t0);
    flash.clear();
    // clear() bumps the token, so any expiry already handed out no longer matches.
    EXPECT_EQ(flash.token, token + 1);
    EXPECT_FALSE(flash.isActive(7, t0));
    EXPECT_FALSE(flash.expire(token));
    // The current token passes the first check, but with no item flashing expire() still refuses.
    EXPECT_FALSE(flash.expire(flash.token)) << "no item is flashing";
}

}  // namespace
}  // namespace kelo
