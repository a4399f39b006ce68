/*
 * Tests MeetingAlertsController against a fake notification center installed in
 * NotificationRouter, a manual scheduler that drives the ticks and a manual main executor that
 * carries the center's answers back. The clock stays at kNow; the settings turn menu text and
 * alerts on with a 4-hour window and a 5-minute lead. A test must call main_.runPending() wherever
 * an answer has to land before its checks. A pomodoro request plays another feature's notification
 * that withdrawals must leave in place.
 */
#include "Kelo/agenda/MeetingAlertsController.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo {
namespace {

using kelo::testing::after;
using kelo::testing::kNow;
using kelo::testing::meeting;

// Lacks the meeting prefix, so no meeting withdrawal may remove it.
const std::string kPomodoroID = "kelo.pomodoro.phase-end";

UserNotificationRequest pomodoroRequest() {
    UserNotificationRequest request;
    request.identifier = kPomodoroID;
    request.category = "kelo.pomodoro.category";
    return request;
}

class MeetingAlertsControllerTest : public ::testing::Test {
protected:
    MeetingAlertsControllerTest() {
        NotificationRouter::reset();
        NotificationRouter::install(&center_, main_);
        setSettings(true, true);
    }
    ~MeetingAlertsControllerTest() override { NotificationRouter::reset(); }

    void setSettings(bool showTextInMenuBar, bool alertsEnabled) {
        // The 4 shows in the diagnostics as "janela 4 h" and the final 5 as the lead, "5 min
        // antes".
        tools_.setMeetings(MeetingBarSettings(showTextInMenuBar, 4, 18, alertsEnabled, 5));
    }

    // On, authorized, with the given meetings handed in and every hop run.
    void startWith(std::vector<MeetingSample> samples) {
        controller_.setActive(true);
        // The first run lands the authorization answer, which forces a reschedule; the second
        // lands the pending identifiers, so applyPlan adds the requests.
        main_.runPending();
        controller_.update(std::move(samples));
        main_.runPending();
    }

    bool logged(const std::string& line, bool asError = false) const {
        // A substring search through the log's lines, or through its errors when asError is set.
        const auto lines = asError ? log_.errors() : log_.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.find(line) != std::string::npos; });
    }

    MemoryDefaults defaults_;
    DefaultsDataStore store_{defaults_};
    ToolsSettingsModel tools_{store_};
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DiagnosticsLog log_{200, 30, [] { return kNow; }};
    Date now_ = kNow;
    FakeUserNotificationCenter center_;
    // Declared last, so every member its environment refers to is built first.
    MeetingAlertsController controller_{{tools_, scheduler_, [this] { return now_; }, log_, main_}};
};

TEST_F(MeetingAlertsControllerTest, StartsInactiveAndEmpty) {
    EXPECT_FALSE(controller_.isActive());
    EXPECT_FALSE(controller_.nextMeetingSample());
    EXPECT_EQ(controller_.nextSentence(), "");
    EXPECT_EQ(controller_.scheduledCount(), 0);
    EXPECT_FALSE(controller_.timerRunning());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(MeetingAlertsControllerTest, SwitchingOnTwiceStartsOneTickAndReadsAuthorizationOnce) {
    controller_.setActive(true);
    controller_.setActive(true);
    main_.runPending();
    // Two switch-ons leave one tick job and one capability read.
    EXPECT_EQ(scheduler_.pendingCount(), 1u);
    EXPECT_EQ(center_.capabilityReads, 1);
    EXPECT_TRUE(controller_.authorized());
    EXPECT_EQ(controller_.authorizationText(), "autorizado");

    // The tick keeps one job of its own, and switching off ends it.
    scheduler_.advance(MeetingAlertsController::tickInterval * 3);
    EXPECT_EQ(scheduler_.pendingCount(), 1u);
    controller_.setActive(false);
    scheduler_.advance(MeetingAlertsController::tickInterval * 2);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(MeetingAlertsControllerTest, TheSentenceCutsTheTitleAt28Characters) {
    const struct {
        const char* title;
        const char* sentence;
    } cases[] = {
        {"Revisão semanal do projeto X", "Revisão semanal do projeto X · em 2 min"},
        {"Revisão semanal do projeto XY", "Revisão semanal do projeto… · em 2 min"},
    };
    controller_.setActive(true);
    for (const auto& c : cases) {
        controller_.update({meeting("m", 90, c.title)});
        EXPECT_EQ(controller_.nextSentence(), c.sentence);
        ASSERT_TRUE(controller_.nextMeeting());
        EXPECT_EQ(controller_.nextMeeting()->title, c.title);
    }
}

TEST_F(MeetingAlertsControllerTest, MenuTextOffIsToldOnce) {
    std::vector<std::optional<std::string>> told;
    controller_.onMenuTextChanged = [&](const std::optional<std::string>& text) { told.push_back(text); };
    controller_.setActive(true);
    controller_.update({meeting("m", 90, "Daily")});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Daily · 2 min");

    // With menu text off, two ticks report nullopt once, because the callback fires only on
    // change.
    setSettings(false, true);
    controller_.tick();
    controller_.tick();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], std::nullopt);
    EXPECT_EQ(controller_.menuText(), std::nullopt);
    EXPECT_FALSE(controller_.nextSentence().empty()) << "the sentence does not depend on the menu bar";
}

TEST_F(MeetingAlertsControllerTest, APlannedAlertBecomesAMeetingRequest) {
    // A meeting 3600 s away with a 5-minute lead fires at 3300 s and expires at 3600 s, when it
    // begins.
    startWith({meeting("m", 3600, "Daily")});
    ASSERT_EQ(center_.pending.size(), 1u);
    const UserNotificationRequest& request = center_.pending[0];
    EXPECT_TRUE(request.identifier.starts_with("kelo.meeting."));
    EXPECT_EQ(request.title, "Daily começa em 5 min");
    EXPECT_EQ(request.body, "Google Meet");
    EXPECT_TRUE(request.sound);
    EXPECT_EQ(request.category, "kelo.meeting.category");
    EXPECT_EQ(request.url, "https://meet.google.com/abc-defg-hij");
    EXPECT_EQ(request.trigger, UserNotificationRequest::Trigger(after(3600 - 300)));
    EXPECT_EQ(request.expiresAt, after(3600)) << "an alert is never shown after its meeting began";
    ASSERT_EQ(request.actions.size(), 2u);
    EXPECT_EQ(request.actions[1], (UserNotificationAction{"kelo.meeting.join", "Entrar"}));
    EXPECT_EQ(controller_.scheduledCount(), 1);
    EXPECT_TRUE(logged("alertas de reunião: +1 -0 (total 1)"));
    EXPECT_EQ(controller_.diagnosticText(),
              "reunião na barra: sim; janela 4 h; próxima reunião com link: sim; alertas ligados (5 min antes; 1 "
              "agendados); notificações: autorizado");
}

TEST_F(MeetingAlertsControllerTest, AnUnchangedPlanMakesNoCenterCalls) {
    startWith({meeting("a", 3600), meeting("b", 7200)});
    // The same samples produce the same identifiers, so rescheduleAlerts returns before any center
    // call.
    const int calls = center_.centerCalls();
    controller_.update({meeting("a", 3600), meeting("b", 7200)});
    main_.runPending();
    EXPECT_EQ(center_.centerCalls(), calls);
}

TEST_F(MeetingAlertsControllerTest, AChangedTitleReplacesOnlyItsRequestAndLeavesOthersAlone) {
    center_.pending.push_back(pomodoroRequest());
    startWith({meeting("a", 3600, "Daily"), meeting("b", 7200, "Retro")});
    // before[0] is the pomodoro request and before[1] the renamed meeting's request, whose
    // identifier changes with its title.
    const auto before = center_.identifiers();
    center_.added.clear();
    center_.removedPending.clear();

    controller_.update({meeting("a", 3600, "Daily nova"), meeting("b", 7200, "Retro")});
    main_.runPending();
    ASSERT_EQ(center_.removedPending.size(), 1u);
    ASSERT_EQ(center_.removedPending[0].size(), 1u);
    EXPECT_EQ(center_.removedPending[0][0], before[1]) << "the old request of the renamed meeting";
    ASSERT_EQ(center_.added.size(), 1u);
    EXPECT_EQ(center_.added[0].title, "Daily nova começa em 5 min");
    EXPECT_TRUE(logged("alertas de reunião: +1 -1 (total 2)"));

    // Switching off withdraws the meeting requests and nothing else.
    controller_.setActive(false);
    EXPECT_EQ(center_.identifiers(), std::vector<std::string>{kPomodoroID});
    EXPECT_EQ(controller_.scheduledCount(), 0);
    EXPECT_TRUE(controller_.samples().empty());
}

TEST_F(MeetingAlertsControllerTest, AlertsOffWithdrawTheMeetingRequestsOnce) {
    center_.pending.push_back(pomodoroRequest());
    startWith({meeting("a", 3600)});
    // Alerts off: the unforced reschedule withdraws because lastPlanIDs_ is not empty, then clears
    // it, so the next update finds nothing to withdraw.
    setSettings(true, false);
    controller_.update({meeting("a", 3600)});
    EXPECT_EQ(center_.identifiers(), std::vector<std::string>{kPomodoroID});
    EXPECT_EQ(controller_.scheduledCount(), 0);
    const int calls = center_.centerCalls();
    controller_.update({meeting("a", 3600)});
    EXPECT_EQ(center_.centerCalls(), calls) << "nothing planned, nothing to withdraw";
}

TEST_F(MeetingAlertsControllerTest, AFailedAdditionIsRetriedByTheNextReschedule) {
    // The failing identifier is built the way the planner builds it for meeting b with a 5-minute
    // lead.
    const auto failing = MeetingAlertPlanner::identifier(meeting("b", 7200), 5);
    center_.failingIdentifiers = {failing};
    startWith({meeting("a", 3600), meeting("b", 7200)});
    EXPECT_TRUE(logged("não consegui agendar alerta: falha simulada", true));
    // Two planned, one failed: the count drops from 2 to 1 and the failed id leaves lastPlanIDs_.
    EXPECT_EQ(controller_.scheduledCount(), 1);
    EXPECT_EQ(std::count(controller_.lastPlanIDs().begin(), controller_.lastPlanIDs().end(), failing), 0);

    center_.failingIdentifiers.clear();
    center_.added.clear();
    // The identical update now differs from lastPlanIDs_, and the diff re-adds only the failed
    // request.
    controller_.update({meeting("a", 3600), meeting("b", 7200)});
    main_.runPending();
    ASSERT_EQ(center_.added.size(), 1u);
    EXPECT_EQ(center_.added[0].identifier, failing);
    EXPECT_EQ(controller_.scheduledCount(), 2);
    EXPECT_EQ(center_.pending.size(), 2u);
}

TEST_F(MeetingAlertsControllerTest, WithoutTheServiceNothingIsScheduledOrWithdrawn) {
    center_.available = false;
    center_.capabilityAnswer.outcome = UserNotificationCapabilities::Outcome::unavailable;
    // With the center unavailable, the controller calls it neither to plan nor on switch-off, and
    // it shows the router's unavailable label.
    startWith({meeting("a", 3600)});
    controller_.setActive(false);
    EXPECT_EQ(center_.centerCalls(), 0);
    EXPECT_EQ(controller_.authorizationText(), "indisponível (sem serviço de notificações)");
    EXPECT_TRUE(controller_.diagnosticText().ends_with("notificações: indisponível (sem serviço de notificações)"));
}

TEST_F(MeetingAlertsControllerTest, AnswersAfterTheControllerIsGoneChangeNothing) {
    auto controller = std::make_unique<MeetingAlertsController>(
        MeetingAlertsController::Environment{tools_, scheduler_, [this] { return now_; }, log_, main_});
    controller->setActive(true);
    // Destroying the controller right after switching on leaves the queued answers and the tick
    // job holding a dead QPointer, so nothing is added.
    controller.reset();
    main_.runPending();
    scheduler_.advance(60);
    EXPECT_EQ(center_.addCalls, 0);
}

}  // namespace
}  // namespace kelo
