/*
 * Tests PomodoroModel against fakes wired up by a fixture: a memory data store behind the tool
 * settings, separate fake audio outputs for the focus sound and the bell, a manual scheduler and
 * main executor, a fake notification center installed in the router, and a clock that only the
 * test moves. Time passes only through advance, which moves the clock and the scheduler together.
 * main_.runPending delivers queued answers such as the authorization reply. Each test then checks
 * the model's state, the diagnostics log lines, the notification requests, the beeps and the sound
 * streams.
 */
#include "Kelo/pomodoro/PomodoroModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeAudioOutput.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModule.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QTemporaryDir>

namespace kelo {
namespace {

using Texts = std::vector<std::optional<std::string>>;

// The one identifier the phase-end notification uses; tests compare the center's pending
// identifiers against it.
constexpr const char* phaseEnd = PomodoroModel::notificationIdentifier;

class PomodoroModelTest : public ::testing::Test {
protected:
    PomodoroModelTest() {
        // Installed before any test switches the module on, so every request and response goes
        // through center_; the destructor undoes it.
        NotificationRouter::install(&center_, main_);
        // Records every call, including repeats and nullopt, so tests can count refreshes as well
        // as read the last text.
        model_.onMenuTextChanged = [this](const std::optional<std::string>& text) { menuTexts_.push_back(text); };
    }
    ~PomodoroModelTest() override {
        // Runs while every collaborator is still alive, so the model's switch-off work
        // (withdrawing the notification, stopping the sound) reaches live fakes.
        model_.setModuleActive(false);
        NotificationRouter::reset();
    }

    // Switched on, the authorization answer delivered.
    void activate() {
        module_.setActive(true);
        main_.runPending();
    }

    // The clock and the scheduler move together, in steps about as short as
    // a fade's and exact in binary, so whole seconds add up exactly.
    void advance(double seconds) {
        // One step is 1/16 s, or 62,500 µs. For example, advance(1) gives lround(16) = 16 steps,
        // while advance(0.03) gives lround(0.48) = 0 steps and moves nothing.
        constexpr double step = 1.0 / 16;
        const auto steps = std::lround(seconds / step);
        for (long i = 0; i < steps; ++i) {
            // Must stay equal to step expressed in microseconds (1,000,000 / 16). Otherwise the
            // model's clock and the scheduler's timers drift apart.
            clock_ += std::chrono::microseconds(62'500);
            scheduler_.advance(step);
        }
    }

    // A change of the stored record, as the Extras page or an import makes it.
    void change(const std::function<void(PomodoroSettings&)>& edit) {
        // Read, modify, write: fields the edit leaves alone keep their stored values. setPomodoro
        // also clamps, as the test storing 99 cycles and reading back 12 shows.
        PomodoroSettings settings = tools_.pomodoro();
        edit(settings);
        tools_.setPomodoro(settings);
    }

    // Counts log lines that end with the given text, so whatever the log puts before a message
    // does not matter. Lines shorter than the text never match.
    int count(const std::string& line) const {
        const auto lines = log_.lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0;
        }));
    }

    // Counts as playing when the player reports a sound name; the fake streams are checked
    // separately.
    bool soundPlaying() { return sounds_.playingName().has_value(); }

    MemoryDataStore store_;
    ToolsSettingsModel tools_{store_};
    FakeAudioOutput soundOutput_;
    FakeAudioOutput bellOutput_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DiagnosticsLog log_{400, 30};
    // Starts empty, and both players look for files here. Loops therefore fall back to a generated
    // noise, and the bell falls back to the beep callback.
    QTemporaryDir emptyFolder_;
    int beeps_ = 0;
    FocusSoundPlayer sounds_{{soundOutput_, scheduler_, log_, emptyFolder_.path()}};
    // No bell file and no theme sound: each bell is one beep.
    EndBellPlayer bell_{
        {bellOutput_, log_, emptyFolder_.path(), emptyFolder_.filePath("none.oga"), [this] { ++beeps_; }}};
    FakeUserNotificationCenter center_;
    // A fixed start of 24 × 365 × 50 hours past Date{}; after that, only the tests move it.
    Date clock_ = Date{} + std::chrono::hours(24 * 365 * 50);
    // Wakes are raised by calling events_.didWake() directly, as the wake test does.
    DesktopEvents events_{QDBusConnection(QStringLiteral("kelo-pomodoro-no-bus"))};
    // Holds references to members declared above it, so it must stay declared after them. The
    // lambda reads clock_ on every call, so advance and direct changes to clock_ move the model's
    // time.
    PomodoroModel model_{{tools_, sounds_, bell_, [this] { return clock_; }, scheduler_, log_, &events_}};
    PomodoroModule module_{model_};
    Texts menuTexts_;
};

TEST_F(PomodoroModelTest, DescriptorAndDiagnostics) {
    const ModuleDescriptor& d = module_.descriptor();
    EXPECT_EQ(d.id, ModuleID("pomodoro"));
    EXPECT_EQ(d.title, "Pomodoro");
    EXPECT_EQ(d.systemImage, "timer");
    EXPECT_TRUE(d.permissions.empty());
    EXPECT_FALSE(d.enabledByDefault);
    EXPECT_EQ(d.preferredCardSize, CardSize::medium);
    // Before activation, the status still reads as not checked.
    EXPECT_EQ(model_.notificationStatus(), "não verificado");

    activate();
    // The defaults in one line: 25/5/15 minutes, a cycle of 4, no auto start, no focus sound,
    // volume 50%.
    EXPECT_EQ(module_.diagnosticSummary(),
              "estado idle, fase focus (Foco 1 de 4); focos concluídos na sessão: 0; durações 25/5/15 min, ciclo de "
              "4; início automático: não; som de foco: nenhum (parado), volume 50%; som de fim: sim; contador na "
              "barra de menus: não; notificações: ligadas, sistema: autorizado");
    // The whole-number part of the percentage.
    change([](PomodoroSettings& s) {
        s.soundVolume = 0.555;
        s.focusSoundID = "ruido-rosa";
        s.notifyOnPhaseEnd = false;
    });
    const std::string text = model_.diagnosticText();
    EXPECT_NE(text.find("som de foco: ruido-rosa (parado), volume 55%;"), std::string::npos) << text;
    EXPECT_NE(text.find("notificações: desligadas, sistema: autorizado"), std::string::npos) << text;
}

TEST_F(PomodoroModelTest, StartWhileTheModuleIsOffDoesNothing) {
    // The module was never switched on, so the call changes nothing: nothing is scheduled, no
    // request is made and no log line is written.
    model_.startOrPause();
    EXPECT_EQ(model_.runState(), PomodoroRunState::idle);
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    EXPECT_TRUE(center_.added.empty());
    EXPECT_EQ(count("[pomodoro] iniciado (focus)"), 0);
}

TEST_F(PomodoroModelTest, StartSchedulesThePhaseEndAndPauseWithdrawsIt) {
    activate();
    model_.startOrPause();
    main_.runPending();
    EXPECT_EQ(model_.runState(), PomodoroRunState::running);
    EXPECT_TRUE(model_.timerRunning());
    // While running, the model listens for system wake so it can catch up on phases that ended
    // while the machine was asleep.
    EXPECT_TRUE(model_.observesWake());
    EXPECT_EQ(count("[pomodoro] iniciado (focus)"), 1);
    ASSERT_EQ(center_.added.size(), 1u);
    const UserNotificationRequest& request = center_.added[0];
    EXPECT_EQ(request.identifier, "kelo.pomodoro.phase-end");
    EXPECT_EQ(request.category, "kelo.pomodoro.category");
    EXPECT_EQ(request.title, "Foco concluído");
    EXPECT_EQ(request.body, "Hora da pausa curta: 5 min.");
    // The trigger is in seconds from now: a full 25-minute focus gives 1500.
    EXPECT_DOUBLE_EQ(std::get<double>(request.trigger), 25 * 60);
    EXPECT_EQ(center_.identifiers(), std::vector<std::string>{phaseEnd});

    advance(1);
    // One second of running takes the clock from 25:00 to 24:59.
    EXPECT_EQ(model_.clockText(), "24:59");

    // A second schedule replaces the first: one pending at most.
    model_.skipPhase();
    model_.skipPhase();
    EXPECT_EQ(center_.identifiers(), std::vector<std::string>{phaseEnd});
    // The first request plus one per skip: 1 + 2 = 3 requests in total, yet only one is still
    // pending.
    EXPECT_EQ(center_.added.size(), 3u);

    model_.startOrPause();
    EXPECT_EQ(model_.runState(), PomodoroRunState::paused);
    EXPECT_EQ(count("[pomodoro] pausado"), 1);
    // Pausing withdraws the pending request and any delivered one with the same identifier.
    EXPECT_TRUE(center_.identifiers().empty());
    ASSERT_FALSE(center_.removedDelivered.empty());
    EXPECT_EQ(center_.removedDelivered.back(), std::vector<std::string>{phaseEnd});
    // Paused, nothing is left to wake the program: the tick already on its way finds its token gone.
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_FALSE(model_.observesWake());
    const std::string clock = model_.clockText();
    advance(1);
    // The step already queued ran once, found its token gone and queued nothing more.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    advance(30);
    EXPECT_EQ(model_.clockText(), clock);
}

TEST_F(PomodoroModelTest, NotificationsOffAskNothingAndScheduleNothing) {
    change([](PomodoroSettings& s) { s.notifyOnPhaseEnd = false; });
    activate();
    const int reads = center_.capabilityReads;
    model_.startOrPause();
    main_.runPending();
    // With phase-end notices off, the center's capabilities are never read.
    EXPECT_EQ(center_.capabilityReads, reads);
    EXPECT_TRUE(center_.added.empty());
    EXPECT_EQ(model_.runState(), PomodoroRunState::running);
}

TEST_F(PomodoroModelTest, LessThanASecondLeftGivesAOneSecondTrigger) {
    activate();
    model_.startOrPause();
    // The authorization answer comes back late, with half a second of the phase left.
    clock_ += std::chrono::milliseconds(25 * 60 * 1000 - 500);
    main_.runPending();
    ASSERT_EQ(center_.added.size(), 1u);
    EXPECT_DOUBLE_EQ(std::get<double>(center_.added[0].trigger), 1.0);
}

TEST_F(PomodoroModelTest, WithoutTheServiceTheTimerRunsAndNothingIsScheduled) {
    center_.available = false;
    // The capability check answers unavailable, so the model never adds or removes requests. The
    // phase still ends on its own tick and the bell still beeps.
    center_.capabilityAnswer = {UserNotificationCapabilities::Outcome::unavailable, {}, "sem serviço"};
    change([](PomodoroSettings& s) { s.focusMinutes = 1; });
    activate();
    model_.startOrPause();
    main_.runPending();
    EXPECT_FALSE(model_.notificationsAllowed());
    // 60 s of a one-minute focus: the model's own tick ends the phase.
    advance(60);
    EXPECT_EQ(model_.phase(), PomodoroPhase::shortBreak);
    EXPECT_EQ(beeps_, 1);
    EXPECT_TRUE(center_.added.empty());
    EXPECT_TRUE(center_.removedPending.empty());
}

TEST_F(PomodoroModelTest, AFailedRequestIsLoggedAndTheTimerGoesOn) {
    center_.failingIdentifiers = {phaseEnd};
    activate();
    model_.startOrPause();
    main_.runPending();
    // A failed add is logged with the center's error text and does not stop the timer.
    EXPECT_EQ(count("[pomodoro] ERRO não agendou a notificação: falha simulada"), 1);
    EXPECT_TRUE(model_.timerRunning());
}

TEST_F(PomodoroModelTest, APhaseEndRingsAndFollowsAutoStart) {
    struct Case {
        bool autoStart;
        bool endSound;
        int beeps;
        PomodoroRunState after;
        std::size_t requests;  // the focus's, then the break's when it started by itself
    };
    // Three cases: manual next phase with bell, auto start with bell, and manual next phase
    // without bell. The bell beeps once per phase end when it is enabled.
    for (const Case c :
         {Case{false, true, 1, PomodoroRunState::idle, 1}, Case{true, true, 1, PomodoroRunState::running, 2},
          Case{false, false, 0, PomodoroRunState::idle, 1}}) {
        SCOPED_TRACE(::testing::Message() << "autoStart " << c.autoStart << ", endSound " << c.endSound);
        // Each case starts from a switched-off, reset model with the requests and beeps cleared,
        // so the previous case's running break does not carry over.
        model_.setModuleActive(false);
        model_.resetTimer();
        center_.added.clear();
        beeps_ = 0;
        change([&](PomodoroSettings& s) {
            s.focusMinutes = 1;
            s.autoStartNext = c.autoStart;
            s.endSoundEnabled = c.endSound;
        });
        activate();
        model_.startOrPause();
        main_.runPending();
        // The log keeps lines from earlier cases, so the check counts from this baseline.
        const int ends = count("[pomodoro] fase terminou: focus -> shortBreak");
        // At 59 s the focus is still on; the 60th second ends it.
        advance(59);
        EXPECT_EQ(model_.phase(), PomodoroPhase::focus);
        advance(1);
        EXPECT_EQ(count("[pomodoro] fase terminou: focus -> shortBreak"), ends + 1);
        EXPECT_EQ(model_.phase(), PomodoroPhase::shortBreak);
        EXPECT_EQ(model_.runState(), c.after);
        EXPECT_EQ(model_.timerRunning(), c.autoStart);
        EXPECT_EQ(beeps_, c.beeps);
        ASSERT_EQ(center_.added.size(), c.requests);
        if (c.autoStart) {
            EXPECT_EQ(center_.added[1].title, "Pausa curta terminou");
            EXPECT_EQ(center_.added[1].body, "Hora de voltar ao foco: 1 min.");
            // The break's request is for a 5-minute short break, the stored default.
            EXPECT_DOUBLE_EQ(std::get<double>(center_.added[1].trigger), 5 * 60);
        } else {
            // Idle again: nothing wakes the program.
            EXPECT_EQ(scheduler_.pendingCount(), 0u);
        }
    }
}

TEST_F(PomodoroModelTest, WakingPastTheEndEndsOnePhaseAndRestartsALostSound) {
    change([](PomodoroSettings& s) {
        s.focusSoundID = "ruido-marrom";
        s.soundDuringBreaks = true;
        s.autoStartNext = true;
    });
    activate();
    model_.startOrPause();
    main_.runPending();
    ASSERT_TRUE(soundPlaying());
    const int opened = soundOutput_.openCount;
    // Asleep for 40 minutes: no tick ran, and the sound's stream died with the sleep.
    clock_ += std::chrono::minutes(40);
    soundOutput_.lastStream()->running = false;
    events_.didWake();
    EXPECT_EQ(count("[pomodoro] fase terminou: focus -> shortBreak"), 1);
    // Only one phase ends on waking. The break does not end as well; it starts running from the
    // wake.
    EXPECT_EQ(count("[pomodoro] fase terminou: shortBreak -> focus"), 0);
    EXPECT_EQ(model_.phase(), PomodoroPhase::shortBreak);
    EXPECT_EQ(model_.runState(), PomodoroRunState::running);
    EXPECT_EQ(model_.completedCount(), 1);
    // The lost sound is restarted on a newly opened stream.
    EXPECT_EQ(soundOutput_.openCount, opened + 1);
    EXPECT_TRUE(soundOutput_.lastStream()->running);
    EXPECT_TRUE(soundPlaying());
}

TEST_F(PomodoroModelTest, ManualSoundPlaysWhileIdleAndSilenceClearsTheNotice) {
    activate();
    // Nothing chosen: the speaker plays nothing.
    model_.toggleManualSound();
    EXPECT_TRUE(model_.manualSoundOn());
    EXPECT_FALSE(soundPlaying());
    EXPECT_EQ(soundOutput_.openCount, 0);

    // A loop whose file is missing plays a noise in its place and says so.
    model_.chooseSound(std::string("chuva-suave"));
    EXPECT_EQ(model_.runState(), PomodoroRunState::idle);
    EXPECT_TRUE(soundPlaying());
    EXPECT_FALSE(sounds_.notice().empty());

    model_.chooseSound(std::nullopt);
    // The notice clears at once, but the sound stops only after its fade, here within 2 s.
    EXPECT_EQ(sounds_.notice(), "");
    advance(2);
    EXPECT_FALSE(soundPlaying());

    // An id the catalog does not know is silence.
    model_.chooseSound(std::string("nao-existe"));
    EXPECT_FALSE(soundPlaying());

    model_.toggleManualSound();
    EXPECT_FALSE(model_.manualSoundOn());
}

TEST_F(PomodoroModelTest, TheFocusSoundFadesOutForABreakAndBackForTheNextFocus) {
    change([](PomodoroSettings& s) {
        s.focusMinutes = 1;
        s.shortBreakMinutes = 1;
        s.autoStartNext = true;
        s.focusSoundID = "ruido-branco";
    });
    activate();
    model_.startOrPause();
    advance(2);
    ASSERT_TRUE(soundPlaying());
    const int opened = soundOutput_.openCount;
    // 2 + 58 = 60 s ends the one-minute focus. The break does not keep the sound, so it starts
    // fading out.
    advance(58);
    EXPECT_EQ(model_.phase(), PomodoroPhase::shortBreak);
    // Fading, then gone.
    EXPECT_TRUE(sounds_.stopsAfterFade());
    advance(2);
    EXPECT_FALSE(soundPlaying());
    EXPECT_TRUE(soundOutput_.liveStreams().empty());
    // 60 + 2 + 58 = 120 s ends the one-minute break. The next focus opens a new stream and fades
    // in.
    advance(58);
    EXPECT_EQ(model_.phase(), PomodoroPhase::focus);
    EXPECT_TRUE(soundPlaying());
    EXPECT_EQ(soundOutput_.openCount, opened + 1);
    EXPECT_TRUE(sounds_.fadeRunning());
    advance(2);
    // No fade step is left once the fade is done.
    EXPECT_FALSE(sounds_.fadeRunning());
}

TEST_F(PomodoroModelTest, MenuTextFollowsTheSwitchAndTheModule) {
    activate();
    model_.startOrPause();
    advance(1);
    // The counter switch is off by default, so the menu text is nullopt.
    EXPECT_EQ(menuTexts_.back(), std::nullopt);
    change([](PomodoroSettings& s) { s.showCounterInMenuBar = true; });
    // Turning the switch on shows the text at once, without waiting for a tick.
    EXPECT_EQ(menuTexts_.back(), std::optional<std::string>("Foco 24:59"));
    // Told on every refresh, changed or not.
    const std::size_t told = menuTexts_.size();
    advance(1);
    EXPECT_EQ(menuTexts_.size(), told + 1);
    EXPECT_EQ(menuTexts_.back(), std::optional<std::string>("Foco 24:58"));
    module_.setActive(false);
    // Switching the module off clears the menu text.
    EXPECT_EQ(menuTexts_.back(), std::nullopt);
}

TEST_F(PomodoroModelTest, TheCompletedLine) {
    struct Case {
        std::int64_t count;
        const char* text;
    };
    for (const Case c : {Case{0, "0 focos concluídos nesta sessão"}, Case{1, "1 foco concluído nesta sessão"},
                         Case{2, "2 focos concluídos nesta sessão"}}) {
        // One takes the singular form; zero and two take the plural.
        EXPECT_EQ(PomodoroModel::completedText(c.count), c.text);
    }
}

TEST_F(PomodoroModelTest, SwitchingOffResetsAndSilencesAtOnce) {
    change([](PomodoroSettings& s) {
        s.focusMinutes = 1;
        s.focusSoundID = "ruido-branco";
        s.autoStartNext = true;
    });
    activate();
    model_.startOrPause();
    main_.runPending();
    // The focus ends after 60 s and, with auto start on, the break runs.
    advance(60);
    ASSERT_EQ(model_.completedCount(), 1);
    // Manual sound is turned on so the test can check that switching off clears it too.
    model_.toggleManualSound();
    ASSERT_TRUE(soundPlaying());

    // Switching off brings back focus 1, idle, with no sound and no request, but keeps the
    // session's completed count.
    module_.setActive(false);
    EXPECT_FALSE(model_.moduleEnabled());
    EXPECT_EQ(model_.runState(), PomodoroRunState::idle);
    EXPECT_EQ(model_.phase(), PomodoroPhase::focus);
    EXPECT_EQ(model_.focusIndex(), 1);
    EXPECT_EQ(model_.completedCount(), 1);  // the session's count stays
    EXPECT_FALSE(model_.manualSoundOn());
    // Silent without a fade, and nothing left scheduled.
    EXPECT_FALSE(soundPlaying());
    EXPECT_TRUE(soundOutput_.liveStreams().empty());
    EXPECT_FALSE(sounds_.fadeRunning());
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_TRUE(center_.identifiers().empty());
    EXPECT_EQ(center_.removedDelivered.back(), std::vector<std::string>{phaseEnd});
    // The steps already on their way find their tokens gone and end there.
    advance(1);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(PomodoroModelTest, ASettingsChangeReachesARunningTimer) {
    activate();
    model_.startOrPause();
    // 60 s into a 25-minute focus, still the first of the cycle.
    advance(60);
    EXPECT_EQ(model_.counterText(), "Foco 1 de 4");
    const double progress = model_.progress();
    // An import or the Extras page: out-of-range values are clamped, the running phase keeps its end.
    change([](PomodoroSettings& s) {
        s.cyclesBeforeLongBreak = 99;
        s.focusMinutes = 30;
        s.focusSoundID = "ruido-marrom";
        s.showCounterInMenuBar = true;
    });
    // 99 is clamped to 12, the top of the cycle range.
    EXPECT_EQ(tools_.pomodoro().cyclesBeforeLongBreak, 12);
    EXPECT_EQ(model_.counterText(), "Foco 1 de 12");
    // The running phase keeps its 25-minute end: 25:00 − 1:00 = 24:00, not 29:00.
    EXPECT_EQ(menuTexts_.back(), std::optional<std::string>("Foco 24:00"));
    EXPECT_NE(model_.progress(), progress);
    EXPECT_TRUE(soundPlaying());
    EXPECT_EQ(model_.runState(), PomodoroRunState::running);
}

TEST_F(PomodoroModelTest, RefreshTellsViewsOnlyOfVisibleChanges) {
    // A 180-minute focus is 10,800 s long.
    change([](PomodoroSettings& s) { s.focusMinutes = 180; });
    activate();
    int changes = 0;
    // Goes before `changes` does: the fixture's teardown still refreshes the model.
    QObject counter;
    QObject::connect(&model_, &PomodoroModel::changed, &counter, [&changes] { ++changes; });
    // Nothing visible has changed, so refresh emits no signal.
    model_.refresh();
    EXPECT_EQ(changes, 0);
    model_.startOrPause();
    changes = 0;
    // One second of three hours moves the clock, not the ring (below 0.0005).
    advance(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model_.progress(), 0.0);
    // Five seconds are 0.00046 of the phase; six pass the threshold.
    advance(4);
    EXPECT_EQ(model_.progress(), 0.0);
    // 6/10,800 ≈ 0.00056 passes the step, so progress takes the exact value.
    advance(1);
    EXPECT_NEAR(model_.progress(), 6.0 / 10800, 1e-9);
}

TEST_F(PomodoroModelTest, ResetAndSkip) {
    change([](PomodoroSettings& s) { s.autoStartNext = false; });
    activate();
    model_.startOrPause();
    main_.runPending();
    advance(3);
    model_.resetTimer();
    // Reset logs once, brings back the full 25:00, stops the timer and withdraws the pending
    // request.
    EXPECT_EQ(count("[pomodoro] reiniciado"), 1);
    EXPECT_EQ(model_.clockText(), "25:00");
    EXPECT_FALSE(model_.timerRunning());
    EXPECT_TRUE(center_.identifiers().empty());

    // Skipping while idle stays idle; while running, the next phase runs and is announced.
    model_.skipPhase();
    EXPECT_EQ(model_.phase(), PomodoroPhase::shortBreak);
    EXPECT_FALSE(model_.timerRunning());
    model_.startOrPause();
    main_.runPending();
    const std::size_t added = center_.added.size();
    // Skipping a running break goes to focus 2 and keeps running. It schedules that focus's end,
    // which is why the new request's title announces a focus ending.
    model_.skipPhase();
    EXPECT_EQ(model_.phase(), PomodoroPhase::focus);
    EXPECT_EQ(model_.focusIndex(), 2);
    EXPECT_TRUE(model_.timerRunning());
    EXPECT_EQ(center_.added.size(), added + 1);
    EXPECT_EQ(center_.added.back().title, "Foco concluído");
    EXPECT_EQ(model_.completedCount(), 0);  // skips do not count
}

TEST_F(PomodoroModelTest, AClickOnThePhaseEndDoesNothing) {
    activate();
    int opened = 0;
    // Counts every link the router would open.
    NotificationRouter::setLinkOpener([&opened](const QUrl&) { ++opened; });
    center_.respond({phaseEnd, PomodoroModel::notificationCategory, UserNotificationResponse::defaultAction,
                     std::string("https://meet.google.com/abc-defg-hij")});
    main_.runPending();
    // A click on the phase-end notice opens nothing, even when the response carries a link, and
    // leaves the timer idle.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(model_.runState(), PomodoroRunState::idle);
}

TEST_F(PomodoroModelTest, AnswersAfterTheModelIsGoneChangeNothing) {
    // A second model, built on the same fixture parts, that the test can destroy early.
    auto model = std::make_unique<PomodoroModel>(
        PomodoroModel::Environment{tools_, sounds_, bell_, [this] { return clock_; }, scheduler_, log_, &events_});
    model->setModuleActive(true);
    main_.runPending();
    // Gone with the tick and the authorization answer still on their way.
    model->startOrPause();
    model.reset();
    // The authorization answer and the next ticks arrive after the model is gone; no request is
    // added.
    main_.runPending();
    advance(5);
    EXPECT_TRUE(center_.added.empty());
}

}  // namespace
}  // namespace kelo
