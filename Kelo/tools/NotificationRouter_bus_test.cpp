/*
 * Drives the router end to end: a notification server on a private D-Bus bus shows real
 * notifications sent through FreedesktopNotificationCenter, and clicks come back as bus signals.
 * The fixture installs that center in the router and swaps the opener for a list of opened URLs.
 * Each test then checks which clicks open a link. show() has to run the event loop and the manual
 * scheduler before a notification exists on the server.
 */
#include "Kelo/tools/NotificationRouter.hpp"

#include "core/agenda/MeetingAlertPlanner.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/NotificationServer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QUrl>

namespace kelo {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;

// Clicks on real notifications of a server on a private bus, through the center to the router.
class NotificationRouterBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Machines that cannot start a private bus skip these tests rather than fail them.
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.problem().toStdString();
        server_ = std::make_unique<testing::NotificationServer>(bus_);
        ASSERT_TRUE(server_->ok());
        center_ = std::make_unique<FreedesktopNotificationCenter>(FreedesktopNotificationCenter::Environment{
            bus_.connect("kelo"), scheduler_, currentDate, log_, QtMainExecutor::shared(), QImage(), nullptr, false});
        // Waits until the center reports a current owner for the notification service. Until then
        // it cannot tell the server's signals apart from those of other connections.
        ASSERT_TRUE(processEventsUntil([&] { return !center_->currentOwner().isEmpty(); }));
        // The router's state is static, so anything a previous test installed is cleared before
        // this center is hooked in.
        NotificationRouter::reset();
        NotificationRouter::install(center_.get(), QtMainExecutor::shared());
        // Opened links are recorded here instead of reaching the desktop.
        NotificationRouter::setLinkOpener([this](const QUrl& url) { opened_.push_back(url.toString().toStdString()); });
        // Cleared so that logged() sees only what this test produces.
        KeloLog::shared().clear();
    }
    void TearDown() override { NotificationRouter::reset(); }

    // Shows one notification now; its server id.
    std::uint32_t show(const std::string& id, const std::string& category, std::optional<std::string> url) {
        UserNotificationRequest request;
        request.identifier = id;
        request.title = "Daily começa em 5 min";
        request.category = category;
        request.url = std::move(url);
        // The count before the call lets the wait below detect this notification's delivery in
        // particular.
        const std::size_t before = server_->notifications().size();
        center_->add(request, nullptr);
        // Spins the event loop briefly so the request made by add() can move forward.
        processEventsFor(20);
        // The manual scheduler runs nothing by itself; anything add() scheduled runs only here.
        scheduler_.runDue();
        EXPECT_TRUE(processEventsUntil([&] { return center_->deliveredCount() > before; }));
        // Assumes the newest notification on the server is the one just shown; notifications are
        // shown one at a time.
        return server_->notifications().back().id;
    }

    // Searches only the error lines, where a refused link is logged.
    bool logged(const std::string& text) const {
        const auto errors = KeloLog::shared().errors();
        return std::any_of(errors.begin(), errors.end(),
                           [&](const auto& l) { return l.find(text) != std::string::npos; });
    }

    testing::PrivateBus bus_;
    std::unique_ptr<testing::NotificationServer> server_;
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    std::unique_ptr<FreedesktopNotificationCenter> center_;
    std::vector<std::string> opened_;
};

// A forged ActionInvoked signal carrying the right id and the join action comes from a second
// connection. It must open nothing. The server's own invocation of the same action must then open
// the link exactly once.
TEST_F(NotificationRouterBusTest, TheOwnersJoinActionOpensTheMeetingLink) {
    const std::string category(MeetingAlertPlanner::categoryIdentifier);
    const std::uint32_t id = show("kelo.meeting.a", category, "https://meet.google.com/abc-defg-hij");

    // Another connection sending the same signal is not the server.
    QDBusConnection other = bus_.connect("other");
    auto spoof = QDBusMessage::createSignal(FreedesktopNotificationCenter::objectPath,
                                            FreedesktopNotificationCenter::interfaceName, "ActionInvoked");
    spoof << id << QString("kelo.meeting.join");
    other.send(spoof);
    // Nothing marks the moment a dropped signal has been ignored, so the loop just runs for a
    // fixed while.
    processEventsFor(200);
    EXPECT_TRUE(opened_.empty());

    server_->invokeAction(id, "kelo.meeting.join");
    ASSERT_TRUE(processEventsUntil([&] { return !opened_.empty(); }));
    EXPECT_EQ(opened_, std::vector<std::string>{"https://meet.google.com/abc-defg-hij"});
}

// A meeting alert without a URL, a pomodoro notification, a plain-http meeting link and a closed
// notification must each open nothing.
TEST_F(NotificationRouterBusTest, ClicksThatOpenNothing) {
    const std::string meeting(MeetingAlertPlanner::categoryIdentifier);
    const std::uint32_t noURL = show("kelo.meeting.b", meeting, std::nullopt);
    const std::uint32_t pomodoro = show("kelo.pomodoro.phase-end", "kelo.pomodoro.category", "https://zoom.us/j/1");
    const std::uint32_t plainHTTP = show("kelo.meeting.c", meeting, "http://meet.google.com/abc-defg-hij");
    const std::uint32_t dismissed = show("kelo.meeting.d", meeting, "https://meet.google.com/abc-defg-hij");

    server_->invokeAction(noURL, "default");
    server_->invokeAction(pomodoro, "default");
    server_->close(dismissed, 2);
    // Invoked last, so its refusal log is the sign that the clicks before it have been delivered.
    server_->invokeAction(plainHTTP, "default");
    ASSERT_TRUE(processEventsUntil([&] { return logged("link recusado (fora da lista de provedores)"); }));
    // A further run of the loop gives any stray open from the earlier clicks time to arrive before
    // the check.
    processEventsFor(100);
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace kelo
