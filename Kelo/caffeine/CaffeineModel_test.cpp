/*
 * Exercises CaffeineModel through its CaffeineModule wrapper, using an in-memory settings store, a
 * fake power-assertion provider that records its create and release calls, a hand-driven clock and
 * a manual scheduler. The fixture's advance moves the clock and the scheduler together, so
 * scheduled ticks see matching time. Tests that bump clock_ alone stand for a sleep during which
 * no tick ran. Each state notice pushed through onStateChanged lands in told_, and log lines are
 * checked by their ending with count.
 */
#include "Kelo/caffeine/CaffeineModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/caffeine/CaffeineModule.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakePowerAssertions.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QDBusConnection>

namespace kelo {
namespace {

using Calls = std::vector<std::string>;

// Every test starts with the module active and no notices recorded.
class CaffeineModelTest : public ::testing::Test {
protected:
    CaffeineModelTest() {
        // The hook is set before the module is activated so no notice is lost; told_ is then
        // cleared so notices from setup never reach a test's expectations.
        model_.onStateChanged = [this](bool on, const std::optional<std::string>& text) {
            told_.emplace_back(on, text);
        };
        module_.setActive(true);
        told_.clear();
    }

    // The clock and the scheduler move together.
    void advance(double seconds) {
        // Seconds become whole microseconds by truncation, e.g. 600 s adds 600,000,000 µs to the
        // clock before the scheduler runs what is due.
        clock_ += std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
        scheduler_.advance(seconds);
    }

    int count(const std::string& line) const {
        const auto lines = log_.lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            // Matches lines that end with the given text, so whatever precedes the message in a
            // stored line is ignored; a line shorter than the text never matches.
            return l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0;
        }));
    }

    void setCaffeine(CaffeineDuration duration, bool showRemaining = false) {
        // Starts from the stored settings so the mode is kept and only the duration and the
        // menu-bar switch change.
        CaffeineSettings settings = tools_.caffeine();
        settings.duration = duration;
        settings.showRemainingInMenuBar = showRemaining;
        tools_.setCaffeine(settings);
    }

    MemoryDataStore store_;
    ToolsSettingsModel tools_{store_};
    FakePowerAssertions provider_;
    // The clock starts fifty 365-day years after a default Date rather than at its zero.
    Date clock_ = Date{} + std::chrono::hours(24 * 365 * 50);
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    // The tests emit didWake on this object directly to stand for a wake from sleep.
    DesktopEvents events_{QDBusConnection(QStringLiteral("kelo-caffeine-no-bus"))};
    // Declared after every dependency, so member order guarantees the store, provider, clock,
    // scheduler, log and events exist before the model is built from them.
    CaffeineModel model_{{tools_, provider_, [this] { return clock_; }, scheduler_, log_, &events_}};
    // Declared after model_, which it holds by reference.
    CaffeineModule module_{model_};
    std::vector<std::pair<bool, std::optional<std::string>>> told_;
};

TEST_F(CaffeineModelTest, DescriptorAndSummary) {
    const ModuleDescriptor& d = module_.descriptor();
    EXPECT_EQ(d.id, ModuleID("cafeina"));
    EXPECT_EQ(d.title, "Cafeína");
    EXPECT_EQ(d.systemImage, "cup.and.saucer.fill");
    EXPECT_TRUE(d.permissions.empty());
    EXPECT_FALSE(d.enabledByDefault);
    EXPECT_EQ(module_.diagnosticSummary(), "desligada");
}

TEST_F(CaffeineModelTest, ToggleWithTheModuleDisabledIsIgnored) {
    module_.setActive(false);
    model_.toggle();
    EXPECT_EQ(count("[cafeina] atalho ignorado: módulo desligado"), 1);
    EXPECT_TRUE(provider_.calls.empty());
    EXPECT_FALSE(model_.isOn());
}

TEST_F(CaffeineModelTest, ToggleOnTicksUntilTheEndThenStopsOnce) {
    setCaffeine(CaffeineDuration::minutes15);
    model_.toggle();
    EXPECT_TRUE(model_.isOn());
    EXPECT_EQ(count("[cafeina] ligada (modo displayAndSystem, 15 min)"), 1);
    EXPECT_EQ(model_.statusText(), "Cafeína ligada · 15 min restantes");
    EXPECT_TRUE(model_.timerRunning());
    EXPECT_TRUE(model_.observesWake());

    // 600 s into a 15-minute period leaves 300 s, shown as 5 min; the next 300 s reaches the end
    // at exactly 900 s.
    advance(600);
    EXPECT_EQ(model_.statusText(), "Cafeína ligada · 5 min restantes");
    advance(300);
    EXPECT_FALSE(model_.isOn());
    EXPECT_EQ(count("[cafeina] tempo acabou: desligada"), 1);
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_FALSE(model_.observesWake());
    EXPECT_EQ(told_.back(), std::make_pair(false, std::optional<std::string>()));
    EXPECT_TRUE(provider_.held.empty());
    // The tick is gone: nothing more is scheduled or logged.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    advance(10);
    EXPECT_EQ(count("[cafeina] tempo acabou: desligada"), 1);
}

TEST_F(CaffeineModelTest, WakingPastTheEndEndsThePeriodAtOnce) {
    setCaffeine(CaffeineDuration::minutes30);
    model_.toggle();
    // Asleep: the clock jumps while no tick ran.
    clock_ += std::chrono::hours(2);
    emit events_.didWake();
    EXPECT_FALSE(model_.isOn());
    EXPECT_EQ(count("[cafeina] tempo acabou: desligada"), 1);
    EXPECT_FALSE(model_.timerRunning());
}

TEST_F(CaffeineModelTest, ToggleOffAfterTheEndBeforeATick) {
    setCaffeine(CaffeineDuration::minutes15);
    model_.toggle();
    // The end has passed with no tick; the next toggle turns it off as a plain off, logging
    // "desligada" rather than the time-up line.
    clock_ += std::chrono::hours(1);
    model_.toggle();
    EXPECT_FALSE(model_.isOn());
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_EQ(count("[cafeina] desligada"), 1);
}

TEST_F(CaffeineModelTest, ADurationChangeRestartsFromNow) {
    setCaffeine(CaffeineDuration::minutes60);
    model_.toggle();
    advance(1800);
    model_.setDuration(CaffeineDuration::minutes15);
    EXPECT_EQ(tools_.caffeine().duration, CaffeineDuration::minutes15);
    // Restarting releases both held assertions (ids 1 and 2) before creating a fresh pair.
    EXPECT_EQ(provider_.calls, (Calls{"create preventDisplaySleep", "create preventSystemSleep", "release 1",
                                      "release 2", "create preventDisplaySleep", "create preventSystemSleep"}));
    // The new duration counts from now: a full 900 s, not 15 min minus the 1800 s already spent.
    EXPECT_EQ(model_.controller().remaining(), 900.0);
    // While off a change only stores the choice.
    model_.toggle();
    provider_.calls.clear();
    model_.setDuration(CaffeineDuration::hours2);
    EXPECT_TRUE(provider_.calls.empty());
    EXPECT_EQ(tools_.caffeine().duration, CaffeineDuration::hours2);
}

TEST_F(CaffeineModelTest, DisablingTheModuleReleasesAndEnablingStartsNothing) {
    model_.toggle();
    ASSERT_TRUE(model_.isOn());
    module_.setActive(false);
    EXPECT_FALSE(model_.isOn());
    EXPECT_TRUE(provider_.held.empty());
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_EQ(count("[cafeina] desligada"), 1);
    module_.setActive(true);
    EXPECT_FALSE(model_.isOn());
    EXPECT_TRUE(provider_.held.empty());
}

TEST_F(CaffeineModelTest, ARefusedStartShowsTheErrorUntilTheNextSuccess) {
    // Refusing the display assertion makes the start fail, leaving the model off with an error.
    provider_.refuse = {PowerAssertionKind::preventDisplaySleep};
    model_.toggle();
    EXPECT_FALSE(model_.isOn());
    EXPECT_EQ(model_.statusText(), "Cafeína desligada");
    const std::string message =
        "O sistema não deixou manter a tela acesa. Tente de novo; se persistir, use Copiar diagnóstico.";
    EXPECT_EQ(model_.errorMessage(), message);
    EXPECT_EQ(count("[cafeina] ERRO " + message), 1);
    // The failure is recorded once as an error entry.
    EXPECT_EQ(log_.errors().size(), 1u);
    provider_.refuse.clear();
    model_.toggle();
    EXPECT_TRUE(model_.isOn());
    EXPECT_EQ(model_.errorMessage(), "");
}

TEST_F(CaffeineModelTest, MenuTextFollowsTheSetting) {
    struct Case {
        CaffeineDuration duration;
        bool showRemaining;
        std::optional<std::string> text;
    };
    // Only the indefinite duration with the switch on shows "∞", and 30 minutes with the switch on
    // shows "30 min"; with the switch off the text is empty whatever the duration.
    for (const Case& c :
         {Case{CaffeineDuration::indefinite, false, std::nullopt}, Case{CaffeineDuration::indefinite, true, "∞"},
          Case{CaffeineDuration::minutes30, true, "30 min"}, Case{CaffeineDuration::minutes30, false, std::nullopt}}) {
        setCaffeine(c.duration, c.showRemaining);
        // turnOn is called on each pass even while already on, so every case yields a fresh
        // notice.
        model_.turnOn(c.duration);
        EXPECT_EQ(told_.back(), std::make_pair(true, c.text));
    }
}

TEST_F(CaffeineModelTest, ShutdownGivesEverythingBack) {
    model_.toggle();
    model_.shutdown();
    EXPECT_TRUE(provider_.held.empty());
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_EQ(module_.diagnosticSummary(), "desligada");
}

}  // namespace
}  // namespace kelo
