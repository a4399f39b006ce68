/*
 * Tests the back-off schedule, the gate, the timing constants and the policy for every intent and
 * state. Times are built from the fixed instant t0, and after() offsets them by a possibly
 * fractional number of seconds.
 */
#include "core/music/AutomationProbePolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A fixed instant keeps the expected retry times reproducible.
const Date t0 = Date{} + std::chrono::seconds(1'700'000'000);
Date after(double seconds) {
    return addingSeconds(t0, seconds);
}

TEST(AutomationProbeBackoffTest, DelayDoublesFromThirtySecondsUpToTenMinutes) {
    // For n failures the delay is 0 at n = 0, otherwise 30·2^(n−1), capped at 600 from the sixth
    // failure onward.
    const double expected[] = {0, 30, 60, 120, 240, 480, 600, 600};
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(AutomationProbeBackoff::delay(n), expected[n]) << n;
    EXPECT_EQ(AutomationProbeBackoff::delay(-3), 0);
    EXPECT_EQ(AutomationProbeBackoff::delay(17), 600);
    // The exponent cap keeps INT_MAX failures at 600 instead of overflowing.
    EXPECT_EQ(AutomationProbeBackoff::delay(std::numeric_limits<int>::max()), 600);
}

TEST(AutomationProbeBackoffTest, ConsecutiveTimeoutsAndAnAnswer) {
    AutomationProbeBackoff backoff;
    const std::string spotify = "com.spotify.client";
    EXPECT_TRUE(backoff.canProbe(spotify, t0));
    EXPECT_EQ(backoff.retryAt(spotify), std::nullopt);

    // Three unanswered probes, each once the previous window has passed.
    backoff.recordTimeout(spotify, t0);
    EXPECT_EQ(backoff.retryAt(spotify), after(30));
    EXPECT_FALSE(backoff.canProbe(spotify, after(29.9)));
    EXPECT_TRUE(backoff.canProbe(spotify, after(30)));
    // Each probe fails just as the previous window ends. The second, at +30 s, waits 60 s until
    // +90 s; the third, at +90 s, waits 120 s, which gives the +210 s checked below.
    backoff.recordTimeout(spotify, after(30));
    backoff.recordTimeout(spotify, after(90));
    EXPECT_EQ(backoff.entries.at(spotify).consecutiveTimeouts, 3);
    EXPECT_EQ(backoff.retryAt(spotify), after(90 + 120));
    // Another bundle id has no entry, so it is not held back.
    EXPECT_TRUE(backoff.canProbe("com.apple.Music", after(91)));  // per application

    backoff.recordAnswer(spotify);
    EXPECT_TRUE(backoff.entries.empty());
    EXPECT_TRUE(backoff.canProbe(spotify, after(91)));
    // Equality with a default-built value shows that no trace of the application is left.
    backoff.recordAnswer(spotify);  // nothing to remove
    EXPECT_EQ(backoff, AutomationProbeBackoff{});
}

TEST(AutomationProbeGateTest, BackOffWinsOverAPendingProbe) {
    AutomationProbeBackoff backoff;
    const std::string music = "com.apple.Music";
    EXPECT_EQ(AutomationProbeGate::decide(false, backoff, music, t0), AutomationProbeDecision::startProbe);
    EXPECT_EQ(AutomationProbeGate::decide(true, backoff, music, t0), AutomationProbeDecision::joinInFlight);
    backoff.recordTimeout(music, t0);
    // At +10 s the 30 s window is still running, so even a pending question gives backingOff. At
    // +30 s the strict comparison lets it join or start again.
    EXPECT_EQ(AutomationProbeGate::decide(true, backoff, music, after(10)), AutomationProbeDecision::backingOff);
    EXPECT_EQ(AutomationProbeGate::decide(false, backoff, music, after(10)), AutomationProbeDecision::backingOff);
    EXPECT_EQ(AutomationProbeGate::decide(true, backoff, music, after(30)), AutomationProbeDecision::joinInFlight);
    EXPECT_EQ(AutomationProbeGate::decide(false, backoff, music, after(30)), AutomationProbeDecision::startProbe);
    EXPECT_EQ(AutomationProbeGate::decide(false, backoff, "com.spotify.client", after(10)),
              AutomationProbeDecision::startProbe);
}

TEST(AutomationProbeTimingTest, WaitsLongerWhenTheUserMayBeAsked) {
    EXPECT_EQ(AutomationProbeTiming::timeout(false), 3.0);
    EXPECT_EQ(AutomationProbeTiming::timeout(true), 10.0);
    EXPECT_EQ(AutomationProbeTiming::scriptTimeoutSeconds, 6);
}

TEST(AutomationProbePolicyTest, WorkForEachIntentAndState) {
    using Intent = AutomationConsentIntent;
    using Work = AutomationWork;
    // nullopt stands for an application never asked about, and -1712 is a timed-out question.
    const std::optional<AutomationState> states[] = {
        std::nullopt,
        AutomationState::notAsked(),
        AutomationState::appNotRunning(),
        AutomationState::unknown(-1712),
        AutomationState::allowed(),
        AutomationState::denied(),
    };
    for (const auto& known : states) {
        const bool settled = known && known->isSettled();
        const std::string label = known ? known->label() : "never asked";
        for (Intent intent : {Intent::launch, Intent::silentPoll, Intent::playingDetected, Intent::userAction}) {
            // Closed, or a question pending: nothing.
            EXPECT_EQ(AutomationProbePolicy::work(intent, false, false, known), Work::skip) << label;
            EXPECT_EQ(AutomationProbePolicy::work(intent, true, true, known), Work::skip) << label;
            // The expected work is worked out here from settled and intent alone, separately from
            // the policy's switch, and only for a running player with no pending question.
            Work expected = Work::skip;
            if (!settled && intent == Intent::silentPoll) expected = Work::checkSilent;
            if (!settled && (intent == Intent::playingDetected || intent == Intent::userAction)) {
                expected = Work::requestConsent;
            }
            EXPECT_EQ(AutomationProbePolicy::work(intent, true, false, known), expected)
                << toString(intent) << ", " << label;
        }
    }
}

}  // namespace
}  // namespace kelo
