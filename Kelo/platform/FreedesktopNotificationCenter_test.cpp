/*
 * Runs FreedesktopNotificationCenter against a test notification server on a private session bus,
 * with a manual scheduler and a test-set wall clock. A due time is reached by setting now_ and
 * advancing the scheduler together. Completions run through a queued executor, so each helper
 * spins the Qt event loop until its callback has run. The cases cover Notify arguments per request
 * kind, markup and buttons by server capability, replacement by identifier, wake and clock-set
 * rechecks, which signals count, closing, and a server that leaves or arrives late; every case
 * skips when the private bus cannot run.
 */
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/NotificationServer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusMessage>

namespace kelo {
namespace {

using testing::NotificationServer;
using testing::processEventsFor;
using testing::processEventsUntil;

// 2025-03-10 12:00:00 UTC.
const Date kStart = Date(std::chrono::seconds(1741608000));

// Converts like dueDate: at(30) is kStart plus 30 s.
Date at(double seconds) {
    return kStart + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

// Jobs in a later turn of the Qt loop, as the program's main executor does.
class QueuedExecutor final : public MainExecutor {
public:
    // Queued, so a completion runs only after the call that posted it returns, as the center
    // expects.
    void post(std::function<void()> job) override {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
    }
    bool isMainThread() const override { return true; }
};

// An alert with sound, two buttons and a url, due as an absolute date dueIn seconds after kStart;
// an expiry is set only when given.
UserNotificationRequest meetingAlert(std::string id, double dueIn, std::optional<double> expiresIn = std::nullopt) {
    UserNotificationRequest request;
    request.identifier = std::move(id);
    request.title = "Daily começa em 5 min";
    request.body = "Google Meet";
    request.sound = true;
    request.category = "kelo.meeting.category";
    request.url = "https://meet.google.com/abc-defg-hij";
    request.trigger = at(dueIn);
    if (expiresIn) request.expiresAt = at(*expiresIn);
    request.actions = {{"default", "Abrir"}, {"kelo.meeting.join", "Entrar"}};
    return request;
}

// Due by interval, counted on the wall clock from add, with no sound, buttons or url, and a body
// whose markup characters test escaping.
UserNotificationRequest phaseEnd(double interval) {
    UserNotificationRequest request;
    request.identifier = "kelo.pomodoro.phase-end";
    request.title = "Fim do foco";
    request.body = "Pausa <curta> & água";
    request.category = "kelo.pomodoro.category";
    request.trigger = interval;
    return request;
}

class FreedesktopNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.problem().toStdString();
    }

    void startServer(QStringList capabilities = {"body", "body-markup", "actions"}) {
        server_ = std::make_unique<NotificationServer>(bus_, capabilities);
        ASSERT_TRUE(server_->ok());
    }

    void startCenter() {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        center_ = std::make_unique<FreedesktopNotificationCenter>(FreedesktopNotificationCenter::Environment{
            bus_.connect("kelo"), scheduler_, [this] { return now_; }, log_, main_, icon, &desktopEvents_, false});
        center_->onResponse = [this](const UserNotificationResponse& r) { responses_.push_back(r); };
        center_->onAvailabilityChanged = [this](bool available) { availability_.push_back(available); };
        const bool expectServer = server_ != nullptr;
        // Waits for the start answers, so each test begins with availability settled.
        ASSERT_TRUE(processEventsUntil([&] { return center_->isAvailable() == expectServer && settled(); }));
    }

    // Both start answers are in when a capabilities read says unavailable at once, or the owner is known.
    bool settled() const { return server_ ? !center_->currentOwner().isEmpty() : !center_->isAvailable(); }

    void add(UserNotificationRequest request) {
        bool done = false;
        center_->add(std::move(request), [&](const std::optional<std::string>& error) {
            EXPECT_FALSE(error);
            done = true;
        });
        // The completion is posted, so done turns true only after the loop runs.
        ASSERT_TRUE(processEventsUntil([&] { return done; }));
    }

    std::vector<std::string> pending() {
        std::optional<std::vector<std::string>> ids;
        center_->pendingIdentifiers([&](const std::vector<std::string>& got) { ids = got; });
        EXPECT_TRUE(processEventsUntil([&] { return ids.has_value(); }));
        return ids.value_or(std::vector<std::string>{});
    }

    // Waits both for the server to have the notification and for the center to have recorded the
    // id from the Notify reply.
    bool waitForShown(std::size_t count) {
        return processEventsUntil(
            [&] { return server_->notifications().size() >= count && center_->deliveredCount() >= count; });
    }

    bool logged(const std::string& text, bool asError = false) const {
        const auto lines = asError ? log_.errors() : log_.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.find(text) != std::string::npos; });
    }

    // A signal of the notification interface from a connection that does not own the name.
    void spoof(const QString& member, const QVariantList& arguments) {
        // A second connection has another unique name, so the center's owner check rejects what it
        // sends.
        QDBusConnection other = bus_.connect("spoofer");
        auto signal = QDBusMessage::createSignal(FreedesktopNotificationCenter::objectPath,
                                                 FreedesktopNotificationCenter::interfaceName, member);
        signal.setArguments(arguments);
        other.send(signal);
        // Time for the signal to arrive before asserting that nothing came of it.
        processEventsFor(200);
        bus_.disconnect(other);
    }

    testing::PrivateBus bus_;
    std::unique_ptr<NotificationServer> server_;
    ManualScheduler scheduler_;
    QueuedExecutor main_;
    DiagnosticsLog log_{200, 30, [] { return kStart; }};
    Date now_ = kStart;
    DesktopEvents desktopEvents_{QDBusConnection(QStringLiteral("kelo-no-system-bus"))};
    std::unique_ptr<FreedesktopNotificationCenter> center_;
    std::vector<UserNotificationResponse> responses_;
    std::vector<bool> availability_;
};

TEST_F(FreedesktopNotificationCenterTest, NotifyCarriesWhatEachKindAsks) {
    startServer();
    startCenter();
    add(meetingAlert("kelo.meeting.1", 60));
    add(phaseEnd(30));
    EXPECT_TRUE(server_->notifications().empty()) << "nothing shows before it is due";
    // Clock and scheduler move together; the pomodoro, due 30 s after add, shows first.
    now_ = at(30);
    scheduler_.advance(30);
    ASSERT_TRUE(waitForShown(1));
    now_ = at(60);
    scheduler_.advance(30);
    ASSERT_TRUE(waitForShown(2));

    const auto shown = server_->notifications();
    const auto& pomodoro = shown[0];
    const auto& meeting = shown[1];
    for (const auto& n : shown) {
        EXPECT_EQ(n.appName, "Kelo");
        EXPECT_EQ(n.desktopEntry, "app.kelo.Kelo");
        EXPECT_EQ(n.imageWidth, 16);
        EXPECT_EQ(n.imageHeight, 16);
        EXPECT_EQ(n.expireTimeout, -1);
    }
    EXPECT_EQ(pomodoro.summary, "Fim do foco");
    // Escaped because the default capabilities include body-markup.
    EXPECT_EQ(pomodoro.body, "Pausa &lt;curta&gt; &amp; água") << "the server reads markup in bodies";
    // No sound was asked, so no "sound-name" hint.
    EXPECT_EQ(pomodoro.soundName, "");
    EXPECT_TRUE(pomodoro.actions.empty());
    EXPECT_EQ(meeting.summary, "Daily começa em 5 min");
    EXPECT_EQ(meeting.body, "Google Meet");
    EXPECT_EQ(meeting.soundName, "message-new-instant");
    EXPECT_EQ(meeting.actions, (std::vector<std::string>{"default", "Abrir", "kelo.meeting.join", "Entrar"}));
    // Both were delivered, so nothing stays pending.
    EXPECT_TRUE(pending().empty());
}

TEST_F(FreedesktopNotificationCenterTest, PlainServersGetPlainBodiesAndNoButtons) {
    startServer({"body"});
    startCenter();
    // Due at once: the job armed for 0 s runs with runDue.
    auto request = phaseEnd(0);
    request.actions = {{"default", "Abrir"}};
    add(request);
    scheduler_.runDue();
    ASSERT_TRUE(waitForShown(1));
    // Without body-markup the body goes unescaped, and without actions no buttons go.
    EXPECT_EQ(server_->notifications()[0].body, "Pausa <curta> & água");
    EXPECT_TRUE(server_->notifications()[0].actions.empty());
}

TEST_F(FreedesktopNotificationCenterTest, TheSameIdentifierReplacesAPendingRequest) {
    startServer();
    startCenter();
    add(meetingAlert("kelo.meeting.1", 60));
    // Same identifier: this replaces the first request and moves its due time to 120 s.
    auto renamed = meetingAlert("kelo.meeting.1", 120);
    renamed.title = "Outra";
    add(renamed);
    add(phaseEnd(500));
    // Sorted identifiers, with the meeting listed once.
    EXPECT_EQ(pending(), (std::vector<std::string>{"kelo.meeting.1", "kelo.pomodoro.phase-end"}));
    // At 130 s the replaced meeting, due at 120, shows; the pomodoro, due at 500, stays pending.
    now_ = at(130);
    scheduler_.advance(130);
    ASSERT_TRUE(waitForShown(1));
    // Extra loop turns confirm that the replaced request did not show as well.
    processEventsFor(100);
    ASSERT_EQ(server_->notifications().size(), 1u);
    EXPECT_EQ(server_->notifications()[0].summary, "Outra");

    // The unknown identifier is ignored.
    center_->removePending({"kelo.pomodoro.phase-end", "unknown"});
    EXPECT_TRUE(pending().empty());
}

TEST_F(FreedesktopNotificationCenterTest, AfterAWakeDueRequestsShowOnceAndExpiredAlertsAreDropped) {
    startServer();
    startCenter();
    add(phaseEnd(600));
    // Due at 120 but expiring at 420, so it is dropped after the wake at 1000.
    add(meetingAlert("kelo.meeting.missed", 120, 420));
    add(meetingAlert("kelo.meeting.due", 900, 1200));
    add(meetingAlert("kelo.meeting.later", 7200, 7500));

    // Asleep: the monotonic clock stood still while the wall clock moved on.
    now_ = at(1000);
    // The wake recheck at 1000 shows the pomodoro (600) and the due meeting (900), drops the
    // missed one and keeps the one at 7200.
    emit desktopEvents_.didWake();
    ASSERT_TRUE(waitForShown(2));
    // A second wake and the old job find nothing more, so each shows once.
    emit desktopEvents_.didWake();
    scheduler_.advance(1000);
    processEventsFor(200);

    std::vector<std::string> summaries;
    for (const auto& n : server_->notifications()) summaries.push_back(n.summary);
    EXPECT_EQ(summaries, (std::vector<std::string>{"Fim do foco", "Daily começa em 5 min"}));
    EXPECT_TRUE(logged("notificação vencida descartada: kelo.meeting.missed"));
    EXPECT_EQ(pending(), std::vector<std::string>{"kelo.meeting.later"});
}

TEST_F(FreedesktopNotificationCenterTest, AClockSetForwardShowsWhatCameDue) {
    startServer();
    startCenter();
    add(meetingAlert("kelo.meeting.1", 3600));
    now_ = at(4000);
    // What a clockSet signal would run.
    center_->recheck();
    ASSERT_TRUE(waitForShown(1));
    // The job armed for the old distance finds nothing left.
    scheduler_.advance(3600);
    processEventsFor(100);
    EXPECT_EQ(server_->notifications().size(), 1u);
}

TEST_F(FreedesktopNotificationCenterTest, OnlyTheOwnerCanReportClicksOnItsOwnNotifications) {
    startServer();
    startCenter();
    add(meetingAlert("kelo.meeting.1", 0));
    scheduler_.runDue();
    ASSERT_TRUE(waitForShown(1));
    // The server's id for the only shown notification.
    const std::uint32_t id = server_->notifications()[0].id;

    spoof("ActionInvoked", {QVariant::fromValue(id), QString("kelo.meeting.join")});
    EXPECT_TRUE(responses_.empty()) << "another connection cannot click";

    // An id this center never got back from Notify.
    server_->invokeAction(id + 7, "default");
    processEventsFor(200);
    EXPECT_TRUE(responses_.empty()) << "an id Kelo never got";

    // The owner, with the wrong types.
    server_->sendSignal("ActionInvoked", {QString::number(id), QString("default")});
    server_->sendSignal("ActionInvoked", {QVariant::fromValue(id), 5});
    server_->sendSignal("ActionInvoked", {QVariant::fromValue(id)});
    processEventsFor(200);
    EXPECT_TRUE(responses_.empty()) << "arguments of the wrong types";

    server_->invokeAction(id, "kelo.meeting.join");
    ASSERT_TRUE(processEventsUntil([&] { return !responses_.empty(); }));
    EXPECT_EQ(responses_[0], (UserNotificationResponse{"kelo.meeting.1", "kelo.meeting.category", "kelo.meeting.join",
                                                       "https://meet.google.com/abc-defg-hij"}));

    // A close from another connection leaves the id tracked.
    spoof("NotificationClosed", {QVariant::fromValue(id), QVariant::fromValue(std::uint32_t(2))});
    EXPECT_EQ(center_->deliveredCount(), 1u);
    // Reason 2 from the owner gives a dismiss response and forgets the id.
    server_->close(id, 2);
    ASSERT_TRUE(processEventsUntil([&] { return responses_.size() == 2; }));
    EXPECT_EQ(responses_[1].actionIdentifier, "dismiss");
    EXPECT_EQ(center_->deliveredCount(), 0u);
}

TEST_F(FreedesktopNotificationCenterTest, RemovingADeliveredNotificationClosesIt) {
    startServer();
    startCenter();
    add(meetingAlert("kelo.meeting.1", 0));
    add(phaseEnd(0));
    scheduler_.runDue();
    ASSERT_TRUE(waitForShown(2));
    // Closes only the meeting; the pomodoro stays tracked.
    center_->removeDelivered({"kelo.meeting.1"});
    ASSERT_TRUE(processEventsUntil([&] { return !server_->closed().empty(); }));
    EXPECT_EQ(server_->closed().size(), 1u);
    EXPECT_EQ(center_->deliveredCount(), 1u);
    EXPECT_TRUE(responses_.empty()) << "closed by Kelo, not dismissed by the user";
}

TEST_F(FreedesktopNotificationCenterTest, WhenTheServiceGoesPendingRequestsStayAndNothingIsShown) {
    startServer();
    startCenter();
    add(phaseEnd(60));
    // The server leaves, and NameOwnerChanged brings an empty new owner.
    server_->quit();
    ASSERT_TRUE(processEventsUntil([&] { return !center_->isAvailable(); }));
    // Available at start, then unavailable once the server left.
    EXPECT_EQ(availability_, (std::vector<bool>{true, false}));
    // Pending requests outlive the server.
    EXPECT_EQ(pending(), std::vector<std::string>{"kelo.pomodoro.phase-end"});
    EXPECT_TRUE(logged("serviço de notificações saiu do barramento"));

    std::optional<UserNotificationCapabilities> answer;
    center_->capabilities([&](const UserNotificationCapabilities& a) { answer = a; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    // Both start answers are in and nothing is available, so the answer comes without a call.
    EXPECT_EQ(answer->outcome, UserNotificationCapabilities::Outcome::unavailable);

    now_ = at(60);
    scheduler_.advance(60);
    // GetCapabilities fails with no server, the waiting request is still sent, and the failed
    // Notify is logged as an error.
    ASSERT_TRUE(processEventsUntil([&] { return logged("não consegui mostrar a notificação", true); }));
    EXPECT_EQ(center_->deliveredCount(), 0u);
}

TEST_F(FreedesktopNotificationCenterTest, WithoutAServerTheCenterIsUnavailable) {
    // No server: the start answers leave the center unavailable.
    startCenter();
    EXPECT_FALSE(center_->isAvailable());
    std::optional<UserNotificationCapabilities> answer;
    center_->capabilities([&](const UserNotificationCapabilities& a) { answer = a; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->outcome, UserNotificationCapabilities::Outcome::unavailable);

    // A server that comes later is followed.
    startServer();
    ASSERT_TRUE(processEventsUntil([&] { return center_->isAvailable(); }));
    answer.reset();
    center_->capabilities([&](const UserNotificationCapabilities& a) { answer = a; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    // A real GetCapabilities answer this time, with the server's list.
    EXPECT_EQ(answer->outcome, UserNotificationCapabilities::Outcome::answered);
    EXPECT_EQ(answer->capabilities, (std::vector<std::string>{"body", "body-markup", "actions"}));
}

}  // namespace
}  // namespace kelo
