// The meeting alerts on a real notification daemon (dunst) on a private bus,
// shown on the test's X server.

#include "Kelo/agenda/MeetingAlertsController.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace kelo {
namespace {

using kelo::testing::after;
using kelo::testing::kNow;
using kelo::testing::meeting;
using kelo::testing::processEventsFor;
using kelo::testing::processEventsUntil;

// Starts dunst against the test's private bus and X display, waits until it owns the notification
// service name, then builds a FreedesktopNotificationCenter on its own connection and routes
// notifications through it. The test skips rather than fails when X, the bus or dunst is missing.
class MeetingAlertsDunstTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.problem().toStdString();
        if (QStandardPaths::findExecutable("dunst").isEmpty() || QStandardPaths::findExecutable("dunstctl").isEmpty()) {
            GTEST_SKIP() << "dunst is not installed";
        }
        ASSERT_TRUE(folder_.isValid());
        const QString config = folder_.filePath("dunstrc");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A minimal dunst config is written into the temporary folder, and HOME points at that
        // folder too, so the daemon runs from test-owned files only.
        file.write("[global]\n    font = Monospace 11\n    origin = top-right\n    offset = 20x40\n");
        file.close();
        QProcessEnvironment env = bus_.environment();
        // DISPLAY comes from the test process, so dunst draws on the test's X server.
        env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
        env.insert("HOME", folder_.path());
        dunst_.setProcessEnvironment(env);
        dunst_.start("dunst", {"-config", config});
        ASSERT_TRUE(dunst_.waitForStarted());
        QDBusConnection probe = bus_.connect("probe");
        // A throwaway connection polls for up to ten seconds until dunst has registered the
        // notification service name. Without this wait the center could connect before any daemon
        // serves it.
        ASSERT_TRUE(processEventsUntil(
            [&] { return probe.interface()->isServiceRegistered(FreedesktopNotificationCenter::serviceName).value(); },
            10000));
        bus_.disconnect(probe);

        // The final 5 is the same lead that the test passes to MeetingAlertPlanner::identifier
        // when it closes the first alert.
        tools_.setMeetings(MeetingBarSettings(true, 4, 18, true, 5));
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(QColor(255, 120, 90));
        // The center gets its own "kelo" connection, the manual scheduler and a clock that returns
        // now_, so only moveTo advances time for it.
        center_ = std::make_unique<FreedesktopNotificationCenter>(
            FreedesktopNotificationCenter::Environment{bus_.connect("kelo"), scheduler_, [this] { return now_; }, log_,
                                                       QtMainExecutor::shared(), icon, nullptr, false});
        // The center must see dunst as the owner of the service before it is installed in the
        // router.
        ASSERT_TRUE(processEventsUntil([&] { return !center_->currentOwner().isEmpty(); }));
        // The router is reset before install, so nothing from an earlier test stays wired. The
        // link opener records URLs instead of opening them.
        NotificationRouter::reset();
        NotificationRouter::install(center_.get(), QtMainExecutor::shared());
        NotificationRouter::setLinkOpener([this](const QUrl& url) { opened_.push_back(url.toString().toStdString()); });
    }

    void TearDown() override {
        // The router is reset first so it stops pointing at the center, and the controller goes
        // before the center it was built beside.
        NotificationRouter::reset();
        controller_.reset();
        center_.reset();
        if (dunst_.state() != QProcess::NotRunning) {
            dunst_.terminate();
            dunst_.waitForFinished(3000);
        }
    }

    // dunstctl on the private bus; its standard output, trimmed.
    QString dunstctl(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(bus_.environment());
        process.start("dunstctl", args);
        // "(failed)" never equals a count, so displayedBecomes keeps polling until its ten-second
        // limit when dunstctl cannot run.
        if (!process.waitForStarted() || !testing::finishServing(process)) return "(failed)";
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    bool displayedBecomes(const QString& count) {
        return processEventsUntil([&] { return dunstctl({"count", "displayed"}) == count; }, 10000);
    }

    // Time moves on to `seconds` after the start, on the wall clock and the scheduler alike.
    void moveTo(double seconds) {
        // The scheduler advances only by the gap from the current offset to the target. For
        // example, at 60 s a call to moveTo(120) advances it by 60. recheck then lets the center
        // re-evaluate at the new time.
        scheduler_.advance(seconds - std::chrono::duration<double>(now_ - kNow).count());
        now_ = after(seconds);
        center_->recheck();
    }

    testing::PrivateBus bus_;
    QTemporaryDir folder_;
    QProcess dunst_;
    MemoryDefaults defaults_;
    DefaultsDataStore store_{defaults_};
    ToolsSettingsModel tools_{store_};
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    Date now_ = kNow;
    std::unique_ptr<FreedesktopNotificationCenter> center_;
    std::unique_ptr<MeetingAlertsController> controller_;
    std::vector<std::string> opened_;
};

TEST_F(MeetingAlertsDunstTest, AnAlertShowsWhenDueOpensItsLinkAndCloses) {
    controller_ = std::make_unique<MeetingAlertsController>(MeetingAlertsController::Environment{
        tools_, scheduler_, [this] { return now_; }, log_, QtMainExecutor::shared()});
    controller_->setActive(true);
    ASSERT_TRUE(processEventsUntil([&] { return controller_->authorized(); }));
    // Alerts five minutes ahead: the first due in one minute, the second in two.
    controller_->update({meeting("first", 360, "Planejamento"), meeting("second", 420, "Daily")});
    // Each alert fires 300 s before its meeting: 360 − 300 = 60 s for the first and 420 − 300 =
    // 120 s for the second. Both must be scheduled before time moves.
    ASSERT_TRUE(processEventsUntil([&] { return controller_->scheduledCount() == 2; }));
    processEventsFor(100);
    EXPECT_EQ(dunstctl({"count", "displayed"}), "0") << "nothing shows before it is due";

    // 60 s is exactly the first alert's due time.
    moveTo(60);
    ASSERT_TRUE(displayedBecomes("1"));
    // This short pause lets dunst draw before the screenshot of the root window is taken.
    processEventsFor(300);
    const QString artifacts = QString(KELO_ARTIFACTS_DIR) + "/agenda";
    QDir().mkpath(artifacts);
    const auto shot = testing::runServing(
        "import", {"-display", qEnvironmentVariable("DISPLAY"), "-window", "root", artifacts + "/notification.png"});
    // The screenshot must both finish and exit with 0.
    EXPECT_TRUE(shot.finished && shot.exitCode == 0);

    // Kelo closes what it showed.
    center_->removeDelivered({MeetingAlertPlanner::identifier(meeting("first", 360, "Planejamento"), 5)});
    // The close is keyed by the same meeting and lead as the alert, so the count drops back to
    // zero.
    ASSERT_TRUE(displayedBecomes("0"));

    // The user acts on the second alert: its link reaches the opener.
    moveTo(120);
    // At 120 s only the second alert is due, so exactly one is displayed.
    ASSERT_TRUE(displayedBecomes("1"));
    // dunstctl action 0 acts on the displayed notification, and the center's reaction must reach
    // the recording link opener.
    dunstctl({"action", "0"});
    ASSERT_TRUE(processEventsUntil([&] { return !opened_.empty(); }, 10000));
    // Exactly one URL is expected, so a single action reached the opener.
    EXPECT_EQ(opened_, std::vector<std::string>{"https://meet.google.com/abc-defg-hij"});
}

}  // namespace
}  // namespace kelo
