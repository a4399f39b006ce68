/*
 * Tests the router's rules against a fake center and a ManualMainExecutor, which runs posted jobs
 * only when runPending() is called. That makes it possible to assert that completions and click
 * handling wait for the main thread. Each test starts from reset(), because the router's state is
 * process-wide. The opener records URLs instead of opening them.
 */
#include "Kelo/tools/NotificationRouter.hpp"

#include "core/support/MainExecutor.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QUrl>
#include <string>
#include <vector>

namespace kelo {
namespace {

using Outcome = UserNotificationCapabilities::Outcome;

constexpr const char* kMeetLink = "https://meet.google.com/abc-defg-hij";

class NotificationRouterTest : public ::testing::Test {
protected:
    // No center is installed here. Until a test calls install(), posted router jobs run inline.
    void SetUp() override {
        NotificationRouter::reset();
        KeloLog::shared().clear();
        NotificationRouter::setLinkOpener([this](const QUrl& url) { opened_.push_back(url.toString().toStdString()); });
    }
    void TearDown() override { NotificationRouter::reset(); }

    bool logged(const std::string& line) const {
        const auto lines = KeloLog::shared().lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }

    struct Status {
        std::string label;
        bool allowed = false;
        int calls = 0;
    };
    // Expects the completion not to have run yet, which holds only after install() has given the
    // router main_. Without that, routerPost runs the completion at once.
    Status readStatus() {
        Status status;
        NotificationRouter::authorizationStatus([&](const std::string& label, bool allowed) {
            // calls counts the invocations, so a completion that ran twice would also show up.
            status = {label, allowed, status.calls + 1};
        });
        EXPECT_EQ(status.calls, 0) << "the completion waits for the main thread";
        main_.runPending();
        return status;
    }

    ManualMainExecutor main_;
    FakeUserNotificationCenter center_;
    std::vector<std::string> opened_;
};

TEST_F(NotificationRouterTest, WithoutACenterNothingIsAvailableAndTheStatusStaysUnchecked) {
    EXPECT_FALSE(NotificationRouter::isAvailable());
    // A null center still installs main_, so the answer below is posted instead of run inline.
    NotificationRouter::install(nullptr, main_);
    const Status status = readStatus();
    EXPECT_EQ(status.label, "indisponível (sem serviço de notificações)");
    EXPECT_FALSE(status.allowed);
    EXPECT_EQ(NotificationRouter::lastKnownStatus(), "não verificado");

    bool granted = true;
    NotificationRouter::requestAuthorization([&](bool g) { granted = g; });
    main_.runPending();
    EXPECT_FALSE(granted);
    // The unavailable path answers false without logging the grant line.
    EXPECT_FALSE(logged("autorização"));
}

// What each answer of the service reads as, and what the report keeps.
TEST_F(NotificationRouterTest, StatusFollowsTheServiceAnswer) {
    // An unavailable service leaves "não verificado" as the last known status, while a failed
    // query stores "desconhecido".
    struct Case {
        Outcome outcome;
        const char* label;
        bool allowed;
        const char* lastKnown;
    };
    const Case cases[] = {
        {Outcome::answered, "autorizado", true, "autorizado"},
        {Outcome::unavailable, "indisponível (sem serviço de notificações)", false, "não verificado"},
        {Outcome::failed, "desconhecido", false, "desconhecido"},
    };
    for (const Case& c : cases) {
        // Reset on every case so the previous case's last-known label does not carry over.
        NotificationRouter::reset();
        NotificationRouter::install(&center_, main_);
        center_.capabilityAnswer.outcome = c.outcome;
        const Status status = readStatus();
        EXPECT_EQ(status.label, c.label);
        EXPECT_EQ(status.allowed, c.allowed) << c.label;
        EXPECT_EQ(NotificationRouter::lastKnownStatus(), c.lastKnown) << c.label;
    }
}

TEST_F(NotificationRouterTest, AuthorizationIsGrantedWhileTheServiceIsThere) {
    NotificationRouter::install(&center_, main_);
    std::vector<bool> answers;
    // Both requests run on the same runPending() call, yet the second answers false: availability
    // is read when each request is made, giving {true, false}.
    NotificationRouter::requestAuthorization([&](bool g) { answers.push_back(g); });
    center_.available = false;
    NotificationRouter::requestAuthorization([&](bool g) { answers.push_back(g); });
    main_.runPending();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(logged("autorização concedida"));
}

TEST_F(NotificationRouterTest, ClicksOpenOnlyAMeetingLinkOfAMeetingAlert) {
    NotificationRouter::install(&center_, main_);
    // Has to equal MeetingAlertPlanner::categoryIdentifier for the body-click and join cases to
    // open anything.
    const std::string meeting = "kelo.meeting.category";
    struct Case {
        const char* what;
        UserNotificationResponse response;
        bool opens;
    };
    const Case cases[] = {
        {"body click", {"kelo.meeting.a", meeting, "default", kMeetLink}, true},
        {"join", {"kelo.meeting.a", meeting, "kelo.meeting.join", kMeetLink}, true},
        {"dismiss", {"kelo.meeting.a", meeting, "dismiss", kMeetLink}, false},
        {"pomodoro", {"kelo.pomodoro.phase-end", "kelo.pomodoro.category", "default", kMeetLink}, false},
        {"unknown category", {"x", "other", "default", kMeetLink}, false},
        {"no url", {"kelo.meeting.a", meeting, "default", std::nullopt}, false},
    };
    for (const Case& c : cases) {
        opened_.clear();
        // The fake delivers the response through the onResponse hook that install() set. Nothing
        // may open until the main thread runs.
        center_.respond(c.response);
        EXPECT_TRUE(opened_.empty()) << c.what << ": routed before the main thread";
        main_.runPending();
        EXPECT_EQ(opened_.size(), c.opens ? 1u : 0u) << c.what;
    }
}

// openMeetingLink() does not post, so each link opens or is refused before the call returns. No
// center or executor is needed.
TEST_F(NotificationRouterTest, OnlySafeMeetingLinksOpen) {
    const struct {
        const char* link;
        bool opens;
    } cases[] = {
        {kMeetLink, true},
        {"https://zoom.us/j/123", true},
        {"http://meet.google.com/abc", false},
        {"https://meet.google.com.evil.example/abc", false},
        {"https://user@meet.google.com/abc", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        opened_.clear();
        // Cleared per case so that each pair of log checks sees only that link.
        KeloLog::shared().clear();
        NotificationRouter::openMeetingLink(c.link);
        EXPECT_EQ(opened_.size(), c.opens ? 1u : 0u) << c.link;
        EXPECT_EQ(logged("abriu link de reunião pela notificação"), c.opens) << c.link;
        EXPECT_EQ(logged("link recusado (fora da lista de provedores)"), !c.opens) << c.link;
    }
    // The URL handed to the opener prints back as the same text that was passed in.
    NotificationRouter::openMeetingLink(kMeetLink);
    ASSERT_FALSE(opened_.empty());
    EXPECT_EQ(opened_.back(), kMeetLink);
}

}  // namespace
}  // namespace kelo
