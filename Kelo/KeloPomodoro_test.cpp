// The focus timer in the whole program under the held-back switch, on the
// test's X server with private folders, a notification daemon (dunst) on a
// private bus and a private PulseAudio whose null sink's monitor is recorded.
// Levels and order are checked, never how long anything took.
#include "core/pomodoro/PomodoroSettings.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/app/StatusBarPresenter.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/pomodoro/PomodoroTabView.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivatePulseServer.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/VisibleWidgets.hpp"
#include "Kelo/testing/X11Test.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kelo {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;

// Matches by substring over every line KeloLog::shared() holds, so a caller can pass only a tag
// and message fragment, such as "[pomodoro] iniciado (focus)", without the rest of the log line;
// an empty log gives false.
bool logged(const std::string& line) {
    const auto lines = KeloLog::shared().lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != l.npos; });
}

// The level on the null sink over about `ms`.
double soundLevel(const testing::PrivatePulseServer& pulse, int ms) {
    // The recording begins only after the monitor has delivered data, so the measured window
    // covers about `ms` of sink output rather than the recorder's start-up.
    testing::MonitorRecorder recorder(pulse);
    // -1 stands for "no recording", and it fails every greater-than check below.
    if (!recorder.started() || !recorder.waitForData()) return -1;
    // The event loop keeps running while recording, so the application's timers and sound keep
    // advancing during the measurement.
    processEventsFor(ms);
    return testing::rmsLevel(recorder.stop());
}

// Points libpulse's default server at the private one while it lives.
class PulseServerVariable {
public:
    // had_ is kept apart from old_ because qgetenv returns an empty array both for an unset
    // variable and for one set to nothing; the destructor needs to know which case to restore.
    explicit PulseServerVariable(const QString& address)
        : had_(qEnvironmentVariableIsSet("PULSE_SERVER")),
          old_(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", address.toUtf8());
    }
    // Runs at the end of the test's scope, and pulseServer is declared after pulse, so the
    // variable is restored before the private server is destroyed.
    ~PulseServerVariable() {
        if (had_) {
            qputenv("PULSE_SERVER", old_);
        } else {
            qunsetenv("PULSE_SERVER");
        }
    }

private:
    bool had_;
    QByteArray old_;
};

TEST(KeloPomodoroTest, AFocusMinuteRingsAnnouncesAndFadesOut) {
    KELO_REQUIRE_X11();
    if (!testing::PrivatePulseServer::available()) GTEST_SKIP() << "pulseaudio or parec is not installed";
    if (QStandardPaths::findExecutable("dunst").isEmpty() || QStandardPaths::findExecutable("dunstctl").isEmpty()) {
        GTEST_SKIP() << "dunst is not installed";
    }
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    // Entered before AppPaths::userFolders() is read below, so the folders the program gets
    // resolve inside the private session.
    session.enter();
    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing::PrivatePulseServer pulse(folder.filePath("pulse"));
    // The folder handed to the private server is created before start() is called.
    QDir().mkpath(folder.filePath("pulse"));
    ASSERT_TRUE(pulse.start()) << "the private sound server did not start";
    // Set before KeloApplication exists, so the sound player's libpulse connects to the private
    // server whose null sink is recorded.
    PulseServerVariable pulseServer(pulse.address());

    const QString config = folder.filePath("dunstrc");
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[global]\n    font = Monospace 11\n    origin = top-right\n    offset = 20x40\n");
    }
    QProcess dunst;
    // dunst takes the private bus's environment, plus the test's DISPLAY for drawing and a HOME
    // inside the temporary folder.
    QProcessEnvironment dunstEnvironment = bus.environment();
    dunstEnvironment.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    dunstEnvironment.insert("HOME", folder.path());
    dunst.setProcessEnvironment(dunstEnvironment);
    dunst.start("dunst", {"-config", config});
    ASSERT_TRUE(dunst.waitForStarted());
    // "(failed)" never equals "0" or "1", so a dunstctl that did not run makes the count checks
    // fail instead of passing.
    const auto dunstctl = [&bus](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(bus.environment());
        process.start("dunstctl", args);
        if (!process.waitForStarted() || !testing::finishServing(process)) return QString("(failed)");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    {
        // Waits up to 10 s for the notification service name to appear on the private bus, so the
        // application never starts while dunst is still coming up.
        QDBusConnection probe = bus.connect("probe");
        ASSERT_TRUE(processEventsUntil(
            [&] { return probe.interface()->isServiceRegistered(FreedesktopNotificationCenter::serviceName).value(); },
            10000));
        bus.disconnect(probe);
    }

    // Pomodoro on, a one-minute focus, no auto-start, brown noise.
    const AppFolders folders = AppPaths::userFolders();
    {
        // The inner scope ends these writers before KeloApplication opens the same defaults file.
        JSONFileDefaults defaults(folders.defaultsFile(), nullptr);
        defaults.set("kelo.shell.onboardingDone", true);
        defaults.set("kelo.module.enabled.pomodoro", true);
        DefaultsDataStore store(defaults);
        ToolsSettingsModel tools(store);
        PomodoroSettings settings;
        settings.focusMinutes = 1;
        settings.autoStartNext = false;
        settings.focusSoundID = "ruido-marrom";
        tools.setPomodoro(settings);
    }

    KeloApplicationInputs inputs{
        folders, std::make_shared<SessionBus>(bus.connect("kelo"), bus.address().toStdString()), nullptr};
    // Without this switch the pomodoro model, its module and the notification center are all
    // absent, as the second test checks.
    inputs.heldBackModules = true;
    auto app = std::make_unique<KeloApplication>(std::move(inputs));
    app->launchSoon();
    // A non-null coordinator is what this test waits on as the sign that launch has finished.
    ASSERT_TRUE(processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    ASSERT_NE(app->delegate().registry().module("pomodoro"), nullptr);
    PomodoroModel* model = app->pomodoro();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return model->moduleEnabled(); }, 5000));

    app->delegate().coordinator()->openTab("pomodoro");
    ASSERT_TRUE(processEventsUntil([] { return testing::firstVisible<PomodoroTabView>() != nullptr; }, 5000));
    // A short pause lets the tab finish appearing before its button is read.
    processEventsFor(500);
    PomodoroTabView* tab = testing::firstVisible<PomodoroTabView>();
    ASSERT_EQ(tab->mainButton()->text(), "Iniciar");
    // A baseline: the sink must be silent before the timer starts, so any later level comes from
    // Kelo.
    EXPECT_LT(soundLevel(pulse, 300), 0.001) << "silent before the start";

    ASSERT_TRUE(testing::clickCentre(tab->mainButton()));
    ASSERT_TRUE(processEventsUntil([&] { return model->runState() == PomodoroRunState::running; }, 5000));
    EXPECT_TRUE(logged("[pomodoro] iniciado (focus)"));
    // Past the fade-in, the noise is on the sink.
    ASSERT_TRUE(processEventsUntil([&] { return !model->sounds().fadeRunning(); }, 10000));
    EXPECT_GT(soundLevel(pulse, 500), 0.01);
    EXPECT_EQ(dunstctl({"count", "displayed"}), "0") << "nothing shows before the end";

    // The minute ends: the noise fades out; once its stream is gone, what sounds is the bell.
    ASSERT_TRUE(processEventsUntil([] { return logged("[pomodoro] fase terminou: focus -> shortBreak"); }, 90000));
    // Waits until the noise stream is unloaded, so the level measured next can only come from the
    // bell.
    ASSERT_TRUE(processEventsUntil([&] { return !model->sounds().isLoaded(); }, 10000));
    EXPECT_GT(soundLevel(pulse, 400), 0.005) << "the bell";
    ASSERT_TRUE(processEventsUntil([&] { return dunstctl({"count", "displayed"}) == "1"; }, 10000));

    tab = testing::firstVisible<PomodoroTabView>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ring()->phaseLabel(), "Pausa curta");
    EXPECT_EQ(tab->mainButton()->text(), "Iniciar");
    // autoStartNext is false, so the short break waits idle with "Iniciar" on the button.
    EXPECT_EQ(model->runState(), PomodoroRunState::idle);
    processEventsFor(300);
    const QString artifacts = QStringLiteral(KELO_ARTIFACTS_DIR "/pomodoro");
    QDir().mkpath(artifacts);
    // Only the exit status of the screenshot is checked; the image is left in the artifacts
    // folder.
    const auto shot = testing::runServing("import", {"-display", qEnvironmentVariable("DISPLAY"), "-window", "root",
                                                     artifacts + "/phase-end-desktop.png"});
    EXPECT_TRUE(shot.finished && shot.exitCode == 0);

    // What dunst showed, read back from its history once closed.
    dunstctl({"close"});
    const QString history = dunstctl({"history"});
    EXPECT_TRUE(history.contains("Foco concluído")) << history.toStdString();
    EXPECT_TRUE(history.contains("Hora da pausa curta: 5 min.")) << history.toStdString();

    // The bell ends and nothing else plays: the break is silent.
    ASSERT_TRUE(processEventsUntil([&] { return soundLevel(pulse, 300) < 0.001; }, 15000));

    // The menu-bar counter, switched on from the settings, follows the running break.
    PomodoroSettings settings = app->tools().pomodoro();
    settings.showCounterInMenuBar = true;
    app->tools().setPomodoro(settings);
    // The model is idle at this point, so startOrPause starts the short break rather than pausing
    // anything.
    model->startOrPause();
    StatusBarPresenter* presenter = app->delegate().statusPresenter();
    ASSERT_NE(presenter, nullptr);
    ASSERT_TRUE(processEventsUntil(
        [&] { return presenter->lastContent() && presenter->lastContent()->title.starts_with("Pausa 0"); }, 5000));
    EXPECT_TRUE(presenter->lastContent()->tooltip.starts_with("Kelo · Pomodoro: Pausa 0"))
        << presenter->lastContent()->tooltip;

    // The application is destroyed while dunst and the private bus still exist; the bus, sound
    // server and session follow when the scope ends.
    app.reset();
    dunst.terminate();
    dunst.waitForFinished(3000);
}

// The same enabled-module defaults, but without heldBackModules: none of the pomodoro objects are
// built.
TEST(KeloPomodoroTest, ANormalStartMakesNoneOfIt) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults defaults(folders.defaultsFile(), nullptr);
        defaults.set("kelo.shell.onboardingDone", true);
        defaults.set("kelo.module.enabled.pomodoro", true);
    }
    KeloApplicationInputs inputs{folders, std::make_shared<SessionBus>(bus.connect("plain")), nullptr};
    auto app = std::make_unique<KeloApplication>(std::move(inputs));
    app->launchSoon();
    ASSERT_TRUE(processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    EXPECT_EQ(app->pomodoro(), nullptr);
    EXPECT_EQ(app->delegate().registry().module("pomodoro"), nullptr);
    EXPECT_EQ(app->notificationCenter(), nullptr);
    app.reset();
}

}  // namespace
}  // namespace kelo
