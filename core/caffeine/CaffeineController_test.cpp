/*
 * Drives the controller with a recording provider and a clock the fixture sets directly. It checks
 * the exact order of provider calls, the status after each step, the release-failure count and the
 * three texts. Ids start at 1 and grow only on a successful create, so the expected release lines
 * name the ids taken so far.
 */
#include "core/caffeine/CaffeineController.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kelo {
namespace {

// Hands out ids 1, 2, 3 …; refuses the kinds in `refuse` and, with
// `refuseReleases`, every release. Records each call in order.
class RecordingProvider final : public PowerAssertionProviding {
public:
    // A refused create still records the call and its reason but does not consume an id.
    std::optional<std::uint32_t> createAssertion(PowerAssertionKind kind, const std::string& reason) override {
        calls.push_back("create " + toString(kind));
        reasons.push_back(reason);
        if (refuse.count(kind)) return std::nullopt;
        return nextID++;
    }
    // The call is recorded whether or not the release is refused.
    bool release(std::uint32_t id) override {
        calls.push_back(fmt::format("release {}", id));
        return !refuseReleases;
    }

    std::vector<std::string> calls;
    std::vector<std::string> reasons;
    std::set<PowerAssertionKind> refuse;
    bool refuseReleases = false;
    std::uint32_t nextID = 1;
};

using Calls = std::vector<std::string>;

class CaffeineControllerTest : public ::testing::Test {
protected:
    // A fixed instant the clock starts from; tests move clock and compare times against start.
    Date start = Date{} + std::chrono::hours(24 * 365 * 50);
    Date clock = start;
    RecordingProvider provider;
    // The lambda reads clock at each call, so assigning clock moves the controller's time.
    CaffeineController controller{provider, [this] { return clock; }};
};

// In displayAndSystem the display assertion is created before the system one, and each create
// carries assertionReason.
TEST_F(CaffeineControllerTest, DisplayIsAskedFirstAndSystemOnlyAsksOnce) {
    EXPECT_FALSE(controller.turnOn(CaffeineDuration::minutes60, CaffeineMode::displayAndSystem));
    EXPECT_EQ(provider.calls, (Calls{"create preventDisplaySleep", "create preventSystemSleep"}));
    EXPECT_EQ(provider.reasons, (Calls{2, "Kelo: Cafeína ligada pelo usuário"}));
    EXPECT_EQ(controller.activeAssertionCount(), 2);
    EXPECT_EQ(controller.status().on,
              (CaffeineStatus::On{start, start + std::chrono::hours(1), CaffeineMode::displayAndSystem}));

    // A second start gives the running period back before asking again.
    provider.calls.clear();
    clock += std::chrono::minutes(5);
    // Started five minutes later, so the new period's since is the moved clock, and without a
    // limit it has no end.
    EXPECT_FALSE(controller.turnOn(CaffeineDuration::indefinite, CaffeineMode::systemOnly));
    EXPECT_EQ(provider.calls, (Calls{"release 1", "release 2", "create preventSystemSleep"}));
    EXPECT_EQ(controller.status().on, (CaffeineStatus::On{clock, std::nullopt, CaffeineMode::systemOnly}));
    EXPECT_EQ(controller.activeAssertionCount(), 1);
}

TEST_F(CaffeineControllerTest, ARefusalReleasesWhatWasTakenAndTurnsOff) {
    ASSERT_FALSE(controller.turnOn(CaffeineDuration::minutes15, CaffeineMode::displayAndSystem));
    provider.calls.clear();
    // Ids 1 and 2 are held. Refusing the system kind makes the second create fail after the
    // display one succeeded as id 3.
    provider.refuse = {PowerAssertionKind::preventSystemSleep};
    const auto error = controller.turnOn(CaffeineDuration::minutes60, CaffeineMode::displayAndSystem);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, PowerAssertionKind::preventSystemSleep);
    // Release-then-take: the old period goes, the new display assertion goes back.
    EXPECT_EQ(provider.calls, (Calls{"release 1", "release 2", "create preventDisplaySleep",
                                     "create preventSystemSleep", "release 3"}));
    EXPECT_FALSE(controller.isOn());
    EXPECT_EQ(controller.activeAssertionCount(), 0);
    EXPECT_EQ(controller.statusText(), "Cafeína desligada");
}

TEST_F(CaffeineControllerTest, ReleaseFailuresAreCountedAndNeverReset) {
    provider.refuseReleases = true;
    ASSERT_FALSE(controller.turnOn(CaffeineDuration::minutes60, CaffeineMode::displayAndSystem));
    controller.turnOff();
    EXPECT_EQ(controller.activeAssertionCount(), 0);
    // Both refused releases are counted, yet the ids are dropped, so the held count is 0.
    EXPECT_EQ(controller.releaseFailures(), 2);
    EXPECT_EQ(controller.diagnosticText(), "desligada; falhas ao liberar: 2");

    provider.refuseReleases = false;
    ASSERT_FALSE(controller.turnOn(CaffeineDuration::indefinite, CaffeineMode::systemOnly));
    controller.shutdown();
    EXPECT_EQ(controller.releaseFailures(), 2);
    // A refused take whose rollback release is refused counts too.
    provider.refuseReleases = true;
    provider.refuse = {PowerAssertionKind::preventSystemSleep};
    // With nothing held, the display assertion is taken and the system one refused. The rollback
    // release of that display id is refused too, so the count goes from 2 to 3.
    EXPECT_TRUE(controller.turnOn(CaffeineDuration::indefinite, CaffeineMode::displayAndSystem));
    EXPECT_EQ(controller.releaseFailures(), 3);
}

TEST_F(CaffeineControllerTest, ExpiryHappensExactlyAtTheEnd) {
    ASSERT_FALSE(controller.turnOn(CaffeineDuration::minutes15, CaffeineMode::displayAndSystem));
    // One microsecond before the 900-second end of minutes15, the period still runs and time is
    // left.
    clock = start + std::chrono::seconds(900) - std::chrono::microseconds(1);
    EXPECT_FALSE(controller.tick());
    EXPECT_TRUE(controller.isOn());
    EXPECT_GT(*controller.remaining(), 0.0);

    // At exactly the end, remaining is 0 and tick ends the period; a second tick finds nothing to
    // end.
    clock = start + std::chrono::seconds(900);
    EXPECT_EQ(controller.remaining(), 0.0);
    EXPECT_TRUE(controller.tick());
    EXPECT_FALSE(controller.isOn());
    EXPECT_EQ(controller.activeAssertionCount(), 0);
    EXPECT_FALSE(controller.tick());
    EXPECT_FALSE(controller.remaining());
}

TEST_F(CaffeineControllerTest, PastTheEndBeforeATickRemainingIsZero) {
    ASSERT_FALSE(controller.turnOn(CaffeineDuration::minutes30, CaffeineMode::systemOnly));
    // Three hours past a 30-minute period with no tick, remaining clamps to 0, which the formatter
    // shows as "agora".
    clock = start + std::chrono::hours(3);
    EXPECT_EQ(controller.remaining(), 0.0);
    EXPECT_EQ(controller.statusText(), "Cafeína ligada · agora restantes");
}

TEST_F(CaffeineControllerTest, WithoutLimitTickNeverEnds) {
    ASSERT_FALSE(controller.turnOn(CaffeineDuration::indefinite, CaffeineMode::displayAndSystem));
    // Four hundred days on, an unlimited period is still on and reports no remaining time.
    clock = start + std::chrono::hours(24 * 400);
    EXPECT_FALSE(controller.tick());
    EXPECT_TRUE(controller.isOn());
    EXPECT_FALSE(controller.remaining());
}

TEST_F(CaffeineControllerTest, ToggleTurnsOffWhileOnAndStartsWhileOff) {
    EXPECT_FALSE(controller.toggle(CaffeineDuration::minutes60, CaffeineMode::systemOnly));
    EXPECT_TRUE(controller.isOn());
    EXPECT_FALSE(controller.toggle(CaffeineDuration::minutes60, CaffeineMode::systemOnly));
    EXPECT_FALSE(controller.isOn());
    // The second toggle only releases; it does not create again.
    EXPECT_EQ(provider.calls, (Calls{"create preventSystemSleep", "release 1"}));
    provider.refuse = {PowerAssertionKind::preventSystemSleep};
    // While off, toggle returns turnOn's refusal.
    EXPECT_EQ(controller.toggle(CaffeineDuration::minutes60, CaffeineMode::systemOnly),
              CaffeineError{PowerAssertionKind::preventSystemSleep});
}

TEST_F(CaffeineControllerTest, Texts) {
    struct Case {
        const char* name;
        std::optional<CaffeineDuration> duration;  // none: off
        CaffeineMode mode;
        int elapsedSeconds;
        const char* status;
        std::optional<std::string> menu;
        const char* diagnostic;
    };
    // For "part gone", 7200 - 3300 leaves 3900 seconds, shown as 1 h 05. For "last seconds", 900 -
    // 870 leaves 30, shown as <1 min. The assertion count in the diagnostic follows the mode: 2
    // for displayAndSystem, 1 for systemOnly.
    const Case cases[] = {
        {"off", std::nullopt, CaffeineMode::displayAndSystem, 0, "Cafeína desligada", std::nullopt, "desligada"},
        {"no limit", CaffeineDuration::indefinite, CaffeineMode::displayAndSystem, 0, "Cafeína ligada (sem limite)",
         "∞", "ligada (sem limite; modo displayAndSystem; 2 assertion(ões))"},
        {"one hour", CaffeineDuration::minutes60, CaffeineMode::displayAndSystem, 0, "Cafeína ligada · 1 h restantes",
         "1 h", "ligada (com limite; modo displayAndSystem; 2 assertion(ões))"},
        {"part gone", CaffeineDuration::hours2, CaffeineMode::systemOnly, 3300, "Cafeína ligada · 1 h 05 restantes",
         "1 h 05", "ligada (com limite; modo systemOnly; 1 assertion(ões))"},
        {"last seconds", CaffeineDuration::minutes15, CaffeineMode::systemOnly, 870,
         "Cafeína ligada · <1 min restantes", "<1 min", "ligada (com limite; modo systemOnly; 1 assertion(ões))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock = start;
        // Each case starts from off at start, so nothing from the previous case carries over.
        controller.turnOff();
        if (c.duration) { ASSERT_FALSE(controller.turnOn(*c.duration, c.mode)); }
        clock = start + std::chrono::seconds(c.elapsedSeconds);
        EXPECT_EQ(controller.statusText(), c.status);
        EXPECT_EQ(controller.menuBarText(), c.menu);
        EXPECT_EQ(controller.diagnosticText(), c.diagnostic);
    }
}

TEST(CaffeineErrorTest, MessagesNameTheRefusedKind) {
    EXPECT_EQ(CaffeineError{PowerAssertionKind::preventDisplaySleep}.message(),
              "O sistema não deixou manter a tela acesa. Tente de novo; se persistir, use Copiar diagnóstico.");
    EXPECT_EQ(CaffeineError{PowerAssertionKind::preventSystemSleep}.message(),
              "O sistema não deixou impedir o computador de dormir. Tente de novo; se persistir, use Copiar "
              "diagnóstico.");
}

}  // namespace
}  // namespace kelo
