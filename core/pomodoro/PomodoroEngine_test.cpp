/*
 * Drives PomodoroEngine with a clock moved by hand, so every instant in these tests is exact. The
 * tests follow whole cycles with and without auto start, then the edge cases: ticks at, before and
 * long after an end, a clock moved backward, and skips and settings applied mid-phase. They also
 * check clockText's rounding and saturation and the run state's text round trip.
 */
#include "core/pomodoro/PomodoroEngine.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelo {
namespace {

constexpr auto kFocus = PomodoroPhase::focus;
constexpr auto kShort = PomodoroPhase::shortBreak;
constexpr auto kLong = PomodoroPhase::longBreak;
constexpr auto kIdle = PomodoroRunState::idle;
constexpr auto kRunning = PomodoroRunState::running;
constexpr auto kPaused = PomodoroRunState::paused;

// A wall clock the test moves by hand.
struct FakeClock {
    // A fixed start instant, so no test depends on the real time.
    Date now = *dateFromSecondsSince1970(1'700'000'000);

    DateClock function() {
        // The lambda captures this, so the FakeClock must outlive every engine built from it; each
        // move changes what the engine reads next.
        return [this] { return now; };
    }
    // Negative seconds move the clock back, as the jump test uses.
    void move(double seconds) { now = addingSeconds(now, seconds); }
};

PomodoroSettings settingsWith(bool autoStartNext) {
    PomodoroSettings settings;  // 25 / 5 / 15 minutes, a cycle of 4
    settings.autoStartNext = autoStartNext;
    return settings;
}

class PomodoroEngineTest : public ::testing::Test {
protected:
    FakeClock clock;
    // Engines built here share the fixture's clock, so clock.move affects each of them.
    PomodoroEngine makeEngine(const PomodoroSettings& settings = {}) {
        return PomodoroEngine(settings, clock.function());
    }

    // Lets the running phase end by time with one tick exactly at its end.
    std::optional<PomodoroEvent> runOut(PomodoroEngine& engine) {
        // Moving by remaining() lands exactly on endsAt_, the earliest instant at which tick ends
        // a phase.
        clock.move(engine.remaining());
        return engine.tick();
    }
};

TEST_F(PomodoroEngineTest, ANewEngineIsIdleAtTheStartOfTheCycle) {
    auto engine = makeEngine();
    EXPECT_EQ(engine.state(), kIdle);
    EXPECT_EQ(engine.phase(), kFocus);
    EXPECT_EQ(engine.focusIndex(), 1);
    EXPECT_EQ(engine.completedFocusCount(), 0);
    // 25 minutes × 60 = 1500 seconds.
    EXPECT_EQ(engine.totalSeconds(), 1500.0);
    EXPECT_EQ(engine.remaining(), 1500.0);
    EXPECT_EQ(engine.progress(), 0.0);
    EXPECT_FALSE(engine.isRunning());
    // Focus 1 of 4 leads to a short break.
    EXPECT_EQ(engine.upcomingPhase(), kShort);
    EXPECT_FALSE(engine.menuBarText());
    EXPECT_FALSE(engine.phaseEndDate());
    EXPECT_EQ(engine.clock(), "25:00");
    EXPECT_EQ(engine.counterText(), "Foco 1 de 4");
}

TEST_F(PomodoroEngineTest, StoresClampedSettings) {
    PomodoroSettings wild;
    wild.focusMinutes = 0;
    wild.cyclesBeforeLongBreak = 40;
    wild.soundVolume = std::nan("");
    auto engine = makeEngine(wild);
    // Equality with wild.clamped() ties the stored settings to the clamp, whatever limits it
    // applies.
    EXPECT_EQ(engine.settings(), wild.clamped());
    // A focus of 0 minutes becomes 60 seconds, and the cycle of 40 becomes 12 in the counter text.
    EXPECT_EQ(engine.totalSeconds(), 60.0);
    EXPECT_EQ(engine.counterText(), "Foco 1 de 12");

    wild.shortBreakMinutes = 1000;
    engine.apply(wild);
    // apply clamps too: 1000 minutes of short break come back as 60.
    EXPECT_EQ(engine.settings().shortBreakMinutes, 60);
}

// One full cycle of 4, every phase ending by time. A row is an action and
// what the engine shows after it.
enum class Action { start, wait, runOut };

struct Step {
    Action action;
    double seconds;  // wait only
    PomodoroPhase phase;
    PomodoroRunState state;
    std::int64_t focusIndex;
    std::int64_t completed;
    const char* clock;
    const char* counter;
    const char* menuBar;  // nullptr: none
    // The event expected from this step's tick; start steps expect none.
    std::optional<PomodoroEvent> event;
};

// Runs each step, then checks every shown field; the trace names the index of the failing step.
void runSequence(FakeClock& clock, PomodoroEngine& engine, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        // Left empty by start, which does not tick.
        std::optional<PomodoroEvent> event;
        switch (step.action) {
            case Action::start:
                engine.start();
                break;
            case Action::wait:
                clock.move(step.seconds);
                event = engine.tick();
                break;
            case Action::runOut:
                // The same move as the fixture's runOut, repeated here because runSequence is a
                // free function outside the fixture.
                clock.move(engine.remaining());
                event = engine.tick();
                break;
        }
        EXPECT_EQ(engine.phase(), step.phase);
        EXPECT_EQ(engine.state(), step.state);
        EXPECT_EQ(engine.focusIndex(), step.focusIndex);
        EXPECT_EQ(engine.completedFocusCount(), step.completed);
        EXPECT_EQ(engine.clock(), step.clock);
        EXPECT_EQ(engine.counterText(), step.counter);
        EXPECT_EQ(engine.menuBarText(), step.menuBar ? std::optional<std::string>(step.menuBar) : std::nullopt);
        EXPECT_EQ(event, step.event);
    }
}

TEST_F(PomodoroEngineTest, AFullCycleWaitsForStartAfterEachPhase) {
    // Without auto start, each tick that ends a phase leaves the next one idle until start is
    // called.
    auto engine = makeEngine(settingsWith(false));
    const auto ended = [](PomodoroPhase from, PomodoroPhase to) { return PomodoroEvent{from, to, false}; };
    const char* const focus1 = "Foco 1 de 4";
    const char* const short1 = "Pausa curta (após o foco 1 de 4)";
    const char* const long4 = "Pausa longa (fim do ciclo de 4)";
    // Half a second after the 1 s wait leaves 1498.5 s, still 24:59 once rounded up. Ten idle
    // minutes in the short break change nothing, because tick ignores an idle engine. After the
    // long break the index returns to 1 while the completed count stays at 4.
    runSequence(
        clock, engine,
        {
            {Action::start, 0, kFocus, kRunning, 1, 0, "25:00", focus1, "Foco 25:00", {}},
            {Action::wait, 1, kFocus, kRunning, 1, 0, "24:59", focus1, "Foco 24:59", {}},
            {Action::wait, 0.5, kFocus, kRunning, 1, 0, "24:59", focus1, "Foco 24:59", {}},
            {Action::runOut, 0, kShort, kIdle, 1, 1, "05:00", short1, nullptr, ended(kFocus, kShort)},
            {Action::wait, 600, kShort, kIdle, 1, 1, "05:00", short1, nullptr, {}},
            {Action::start, 0, kShort, kRunning, 1, 1, "05:00", short1, "Pausa 05:00", {}},
            {Action::runOut, 0, kFocus, kIdle, 2, 1, "25:00", "Foco 2 de 4", nullptr, ended(kShort, kFocus)},
            {Action::start, 0, kFocus, kRunning, 2, 1, "25:00", "Foco 2 de 4", "Foco 25:00", {}},
            {Action::runOut, 0, kShort, kIdle, 2, 2, "05:00", "Pausa curta (após o foco 2 de 4)", nullptr,
             ended(kFocus, kShort)},
            {Action::start, 0, kShort, kRunning, 2, 2, "05:00", "Pausa curta (após o foco 2 de 4)", "Pausa 05:00", {}},
            {Action::runOut, 0, kFocus, kIdle, 3, 2, "25:00", "Foco 3 de 4", nullptr, ended(kShort, kFocus)},
            {Action::start, 0, kFocus, kRunning, 3, 2, "25:00", "Foco 3 de 4", "Foco 25:00", {}},
            {Action::runOut, 0, kShort, kIdle, 3, 3, "05:00", "Pausa curta (após o foco 3 de 4)", nullptr,
             ended(kFocus, kShort)},
            {Action::start, 0, kShort, kRunning, 3, 3, "05:00", "Pausa curta (após o foco 3 de 4)", "Pausa 05:00", {}},
            {Action::runOut, 0, kFocus, kIdle, 4, 3, "25:00", "Foco 4 de 4", nullptr, ended(kShort, kFocus)},
            {Action::start, 0, kFocus, kRunning, 4, 3, "25:00", "Foco 4 de 4", "Foco 25:00", {}},
            {Action::runOut, 0, kLong, kIdle, 4, 4, "15:00", long4, nullptr, ended(kFocus, kLong)},
            {Action::start, 0, kLong, kRunning, 4, 4, "15:00", long4, "Pausa 15:00", {}},
            {Action::wait, 60, kLong, kRunning, 4, 4, "14:00", long4, "Pausa 14:00", {}},
            {Action::runOut, 0, kFocus, kIdle, 1, 4, "25:00", focus1, nullptr, ended(kLong, kFocus)},
        });
}

TEST_F(PomodoroEngineTest, AFullCycleRunsOnByItselfWithAutoStart) {
    auto engine = makeEngine(settingsWith(true));
    const auto ended = [](PomodoroPhase from, PomodoroPhase to) { return PomodoroEvent{from, to, true}; };
    const char* const short1 = "Pausa curta (após o foco 1 de 4)";
    const char* const long4 = "Pausa longa (fim do ciclo de 4)";
    // An hour before start changes nothing. Once started, each tick that ends a phase also begins
    // the next from that instant, so the state stays running, every event is marked auto-started,
    // and the fourth focus ends in the long break.
    runSequence(
        clock, engine,
        {
            {Action::wait, 3600, kFocus, kIdle, 1, 0, "25:00", "Foco 1 de 4", nullptr, {}},
            {Action::start, 0, kFocus, kRunning, 1, 0, "25:00", "Foco 1 de 4", "Foco 25:00", {}},
            {Action::runOut, 0, kShort, kRunning, 1, 1, "05:00", short1, "Pausa 05:00", ended(kFocus, kShort)},
            {Action::wait, 1, kShort, kRunning, 1, 1, "04:59", short1, "Pausa 04:59", {}},
            {Action::runOut, 0, kFocus, kRunning, 2, 1, "25:00", "Foco 2 de 4", "Foco 25:00", ended(kShort, kFocus)},
            {Action::runOut, 0, kShort, kRunning, 2, 2, "05:00", "Pausa curta (após o foco 2 de 4)", "Pausa 05:00",
             ended(kFocus, kShort)},
            {Action::runOut, 0, kFocus, kRunning, 3, 2, "25:00", "Foco 3 de 4", "Foco 25:00", ended(kShort, kFocus)},
            {Action::runOut, 0, kShort, kRunning, 3, 3, "05:00", "Pausa curta (após o foco 3 de 4)", "Pausa 05:00",
             ended(kFocus, kShort)},
            {Action::runOut, 0, kFocus, kRunning, 4, 3, "25:00", "Foco 4 de 4", "Foco 25:00", ended(kShort, kFocus)},
            {Action::runOut, 0, kLong, kRunning, 4, 4, "15:00", long4, "Pausa 15:00", ended(kFocus, kLong)},
            {Action::runOut, 0, kFocus, kRunning, 1, 4, "25:00", "Foco 1 de 4", "Foco 25:00", ended(kLong, kFocus)},
        });
}

TEST_F(PomodoroEngineTest, APhaseEndsWhenTheClockReachesItsEnd) {
    auto engine = makeEngine();
    engine.start();
    const Date end = *engine.phaseEndDate();
    // start sets the end 1500 seconds after the start instant.
    EXPECT_EQ(end, addingSeconds(clock.now, 1500));

    clock.now = addingSeconds(end, -1);
    // One second before the end, tick does nothing and the clock shows 00:01.
    EXPECT_FALSE(engine.tick());
    EXPECT_EQ(engine.state(), kRunning);
    EXPECT_EQ(engine.remaining(), 1.0);
    EXPECT_EQ(engine.clock(), "00:01");

    clock.now = end;
    EXPECT_EQ(engine.tick(), (PomodoroEvent{kFocus, kShort, false}));
    // A second tick at the same instant finds the engine idle and returns nothing.
    EXPECT_FALSE(engine.tick());
}

TEST_F(PomodoroEngineTest, ALateTickEndsOnePhaseAndStartsTheNextFromItself) {
    for (bool autoStart : {false, true}) {
        SCOPED_TRACE(autoStart);
        auto engine = makeEngine(settingsWith(autoStart));
        engine.start();
        clock.move(1500 + 3600);  // asleep for an hour past the end
        // Remaining clamps at 0 and progress at 1 while the tick is still pending.
        EXPECT_EQ(engine.remaining(), 0.0);
        EXPECT_EQ(engine.progress(), 1.0);
        // Even an hour late, the event names only focus to short break; the missed hour does not
        // use up the short break.
        EXPECT_EQ(engine.tick(), (PomodoroEvent{kFocus, kShort, autoStart}));
        EXPECT_FALSE(engine.tick());
        EXPECT_EQ(engine.phase(), kShort);
        EXPECT_EQ(engine.completedFocusCount(), 1);
        // Either way the short break has its full 300 s; with auto start its end counts from this
        // late tick.
        EXPECT_EQ(engine.remaining(), 300.0);
        if (autoStart) {
            EXPECT_EQ(engine.phaseEndDate(), addingSeconds(clock.now, 300));
        } else {
            EXPECT_EQ(engine.state(), kIdle);
        }
    }
}

TEST_F(PomodoroEngineTest, TicksChangeNothingUnlessRunning) {
    auto engine = makeEngine();
    clock.move(10'000);
    // No phase was started, so tick has no end to compare with.
    EXPECT_FALSE(engine.tick());
    EXPECT_EQ(engine.state(), kIdle);

    engine.start();
    clock.move(100);
    engine.pause();
    clock.move(10'000);
    EXPECT_FALSE(engine.tick());
    EXPECT_EQ(engine.state(), kPaused);
    // 100 seconds ran before the pause; the 10,000 paused seconds do not count, leaving 1400.
    EXPECT_EQ(engine.remaining(), 1400.0);
    EXPECT_EQ(engine.completedFocusCount(), 0);
}

TEST_F(PomodoroEngineTest, PauseKeepsTheRemainderAndStartResumesIt) {
    auto engine = makeEngine();
    // pause on an idle engine is ignored.
    engine.pause();
    EXPECT_EQ(engine.state(), kIdle);

    engine.start();
    clock.move(100.4);
    engine.pause();
    EXPECT_EQ(engine.state(), kPaused);
    EXPECT_FALSE(engine.phaseEndDate());
    clock.move(500);
    // 1500 - 100.4 = 1399.6, unchanged by the 500 seconds spent paused.
    EXPECT_DOUBLE_EQ(engine.remaining(), 1399.6);
    // 1399.6 rounds up to 1400 seconds, shown as 23:20 with the pause sign appended; the next
    // check uses the literal character for the same text.
    EXPECT_EQ(engine.menuBarText(), "Foco 23:20 \u23F8");
    EXPECT_EQ(engine.menuBarText(), "Foco 23:20 ⏸");

    engine.start();
    EXPECT_EQ(engine.state(), kRunning);
    EXPECT_DOUBLE_EQ(engine.remaining(), 1399.6);
    // Resuming sets the end 1399.6 seconds after the resume instant.
    EXPECT_EQ(engine.phaseEndDate(), addingSeconds(clock.now, 1399.6));
    EXPECT_EQ(engine.menuBarText(), "Foco 23:20");

    // toggle alternates between the two
    engine.toggle();
    EXPECT_EQ(engine.state(), kPaused);
    engine.toggle();
    EXPECT_EQ(engine.state(), kRunning);
    EXPECT_DOUBLE_EQ(engine.remaining(), 1399.6);
}

TEST_F(PomodoroEngineTest, ToggleStartsAnIdleTimer) {
    auto engine = makeEngine();
    engine.toggle();
    EXPECT_EQ(engine.state(), kRunning);
    EXPECT_EQ(engine.remaining(), 1500.0);
    engine.start();  // already running: the end stays
    clock.move(10);
    // A later start again keeps the end, so ten seconds on, 1490 remain instead of a fresh 1500.
    engine.start();
    EXPECT_EQ(engine.remaining(), 1490.0);
}

TEST_F(PomodoroEngineTest, SkipNeverCountsAFocus) {
    // skip from each state: where it lands and how it runs
    struct Row {
        const char* name;
        void (*prepare)(PomodoroEngine&, FakeClock&);
        // The state skip leaves behind; remaining is the short break's 300 s in each row.
        PomodoroRunState after;
        double remaining;
    };
    // skip does not resume a paused phase: it lands idle and drops the kept remainder, whereas a
    // running phase restarts.
    const Row rows[] = {
        {"idle", [](PomodoroEngine&, FakeClock&) {}, kIdle, 300},
        {"running",
         [](PomodoroEngine& e, FakeClock& c) {
             e.start();
             c.move(1000);
         },
         kRunning, 300},
        {"paused",
         [](PomodoroEngine& e, FakeClock& c) {
             e.start();
             c.move(1000);
             e.pause();
         },
         kIdle, 300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own clock and engine, so the rows share no time.
        FakeClock local;
        PomodoroEngine engine({}, local.function());
        row.prepare(engine, local);
        engine.skip();
        EXPECT_EQ(engine.phase(), kShort);
        EXPECT_EQ(engine.state(), row.after);
        EXPECT_EQ(engine.remaining(), row.remaining);
        EXPECT_EQ(engine.completedFocusCount(), 0);
        EXPECT_EQ(engine.focusIndex(), 1);
        // A running skip starts the short break afresh from the skip instant.
        if (row.after == kRunning) { EXPECT_EQ(engine.phaseEndDate(), addingSeconds(local.now, 300)); }
    }

    // Skipping through a whole cycle counts nothing and still follows it.
    auto engine = makeEngine();
    std::vector<PomodoroPhase> phases;
    // Nine skips give three short breaks between four focuses, then the long break, focus 1 and
    // its short break.
    for (int i = 0; i < 9; ++i) {
        engine.skip();
        phases.push_back(engine.phase());
    }
    EXPECT_EQ(phases,
              (std::vector<PomodoroPhase>{kShort, kFocus, kShort, kFocus, kShort, kFocus, kLong, kFocus, kShort}));
    EXPECT_EQ(engine.completedFocusCount(), 0);
}

TEST_F(PomodoroEngineTest, ResetKeepsTheCompletedCount) {
    auto engine = makeEngine();
    engine.start();
    runOut(engine);
    engine.start();
    runOut(engine);
    engine.start();
    clock.move(30);
    // Two run-outs complete focus 1 and its short break, so focus 2 runs 30 s in with one
    // completion.
    ASSERT_EQ(engine.focusIndex(), 2);
    ASSERT_EQ(engine.completedFocusCount(), 1);

    engine.reset();
    EXPECT_EQ(engine.phase(), kFocus);
    EXPECT_EQ(engine.state(), kIdle);
    EXPECT_EQ(engine.focusIndex(), 1);
    EXPECT_EQ(engine.completedFocusCount(), 1);
    EXPECT_EQ(engine.remaining(), 1500.0);
    EXPECT_FALSE(engine.phaseEndDate());

    engine.start();
    engine.pause();
    engine.reset();
    engine.start();
    EXPECT_EQ(engine.remaining(), 1500.0);  // the kept remainder went with the reset
}

TEST_F(PomodoroEngineTest, ApplyCapsTheFocusIndexAndLeavesTheRunningEnd) {
    auto engine = makeEngine();
    // Four skips: focus 1, short, focus 2, short, focus 3.
    for (int i = 0; i < 4; ++i) engine.skip();
    ASSERT_EQ(engine.phase(), kFocus);
    ASSERT_EQ(engine.focusIndex(), 3);

    PomodoroSettings shorter;
    shorter.cyclesBeforeLongBreak = 2;
    engine.apply(shorter);
    // The cycle of 2 caps index 3 to 2, which makes this the last focus before the long break.
    EXPECT_EQ(engine.focusIndex(), 2);
    EXPECT_EQ(engine.counterText(), "Foco 2 de 2");
    EXPECT_EQ(engine.upcomingPhase(), kLong);

    // Lowered during a short break, the next focus carries a number above the cycle and leads to the long break.
    auto other = makeEngine();
    other.skip();
    other.skip();
    other.skip();
    ASSERT_EQ(other.phase(), kShort);
    ASSERT_EQ(other.focusIndex(), 2);
    other.apply(shorter);
    // The short break ends by raising 2 to 3, above the cap, which apply does not revisit.
    other.skip();
    EXPECT_EQ(other.counterText(), "Foco 3 de 2");
    EXPECT_EQ(other.upcomingPhase(), kLong);
    other.skip();
    // Index 3 is not below 2, so this focus leads to the long break.
    EXPECT_EQ(other.phase(), kLong);

    // New minutes: a running phase keeps its end, an idle one shows the new length.
    auto running = makeEngine();
    running.start();
    const auto end = running.phaseEndDate();
    PomodoroSettings longer;
    longer.focusMinutes = 50;
    running.apply(longer);
    EXPECT_EQ(running.phaseEndDate(), end);
    // The end is unchanged, so 1500 s remain of a 3000 s phase.
    EXPECT_EQ(running.remaining(), 1500.0);
    EXPECT_EQ(running.totalSeconds(), 3000.0);
    EXPECT_EQ(running.progress(), 0.5);
    running.reset();
    // Reset makes the phase idle, which shows the full new length of 50 minutes.
    EXPECT_EQ(running.clock(), "50:00");

    // Fewer minutes: the end stays where it was, the clock never shows more than
    // the new length, and a paused phase keeps its remainder.
    PomodoroSettings shorterFocus;
    shorterFocus.focusMinutes = 10;
    auto cut = makeEngine();
    cut.start();
    clock.move(300);
    const Date oldEnd = *cut.phaseEndDate();
    cut.apply(shorterFocus);
    EXPECT_EQ(cut.phaseEndDate(), oldEnd);
    // The 1200 s left before the clamp are cut to the new 600 s total, so progress reads 0.
    EXPECT_EQ(cut.remaining(), 600.0);
    EXPECT_EQ(cut.progress(), 0.0);
    clock.now = addingSeconds(oldEnd, -1);
    EXPECT_FALSE(cut.tick());
    EXPECT_EQ(cut.clock(), "00:01");
    clock.now = oldEnd;
    // The phase still ends at the old end, 1200 s after the change, not 600 s after it.
    EXPECT_EQ(cut.tick(), (PomodoroEvent{kFocus, kShort, false}));

    auto held = makeEngine();
    held.start();
    clock.move(300);
    held.pause();
    held.apply(shorterFocus);
    // The kept remainder is not clamped: 1200 s remain though the new focus lasts 600.
    EXPECT_EQ(held.remaining(), 1200.0);
    held.start();
    // Resuming counts the full remainder from now.
    EXPECT_EQ(held.phaseEndDate(), addingSeconds(clock.now, 1200));
}

TEST_F(PomodoroEngineTest, AClockThatJumpsKeepsRemainingAndProgressInRange) {
    auto engine = makeEngine();
    engine.start();
    clock.move(-7200);  // set back two hours
    // The 8700 s difference clamps to 1500.
    EXPECT_EQ(engine.remaining(), 1500.0);
    EXPECT_EQ(engine.progress(), 0.0);
    EXPECT_EQ(engine.clock(), "25:00");
    EXPECT_FALSE(engine.tick());
    engine.pause();
    // pause keeps the clamped value, so the jump back adds no time.
    EXPECT_EQ(engine.remaining(), 1500.0);
    // Restarting counts 1500 s from the set-back instant.
    engine.start();

    clock.move(1e7);  // forward by months
    EXPECT_EQ(engine.remaining(), 0.0);
    EXPECT_EQ(engine.progress(), 1.0);
    EXPECT_EQ(engine.clock(), "00:00");
    // One tick still ends only the focus.
    EXPECT_EQ(engine.tick(), (PomodoroEvent{kFocus, kShort, false}));
    EXPECT_EQ(engine.phase(), kShort);
}

TEST_F(PomodoroEngineTest, UpcomingPhaseFollowsTheCycle) {
    auto engine = makeEngine();
    std::vector<PomodoroPhase> upcoming;
    for (int i = 0; i < 9; ++i) {
        upcoming.push_back(engine.upcomingPhase());
        // Each upcomingPhase must match where the following skip actually lands.
        const auto expected = engine.upcomingPhase();
        engine.skip();
        EXPECT_EQ(engine.phase(), expected);
    }
    EXPECT_EQ(upcoming,
              (std::vector<PomodoroPhase>{kShort, kFocus, kShort, kFocus, kShort, kFocus, kLong, kFocus, kShort}));
}

TEST(PomodoroClockTextTest, Table) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        const char* text;
    } rows[] = {
        {-5, "00:00"},
        {0, "00:00"},
        {-0.0, "00:00"},
        {-0.5, "00:00"},
        {std::nan(""), "00:00"},
        {-inf, "00:00"},
        {0.1, "00:01"},
        {9, "00:09"},
        {59.2, "01:00"},
        {1500, "25:00"},
        {3599, "59:59"},
        {3599.5, "1:00:00"},
        {3600, "1:00:00"},
        {3661, "1:01:01"},
        {36000, "10:00:00"},
        {360000, "100:00:00"},
        // Past 64 bits: the largest count, 9223372036854775807 seconds.
        {1e300, "2562047788015215:30:07"},
        {inf, "2562047788015215:30:07"},
    };
    // Each value passes through wholeSecondsUp. -0.0, NaN and negatives give 0, and fractions
    // round up, so 59.2 becomes 60 and shows as 01:00. Hours appear unpadded once the count
    // reaches 3600, as 3599.5 shows.
    for (const auto& row : rows) { EXPECT_EQ(PomodoroEngine::clockText(row.seconds), row.text) << row.seconds; }
}

TEST(PomodoroRunStateTest, RawValues) {
    // Each state's text reads back as the same state.
    for (auto state : allPomodoroRunStates) EXPECT_EQ(pomodoroRunStateFromString(toString(state)), state);
    EXPECT_EQ(toString(PomodoroRunState::paused), "paused");
    // Parsing needs the exact text, so a capitalised name gives nothing.
    EXPECT_FALSE(pomodoroRunStateFromString("Running"));
    EXPECT_FALSE(pomodoroRunStateFromString(""));
}

}  // namespace
}  // namespace kelo
