#pragma once

#include "core/agenda/MeetingAlertPlanner.hpp"
#include "core/agenda/MeetingSample.hpp"
#include "core/support/Date.hpp"
#include "Kelo/island/IslandFeatureSources.hpp"
#include "Kelo/platform/UserNotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

class DiagnosticsLog;
class MainExecutor;
class Scheduler;
class ToolsSettingsModel;

// The meeting samples of the calendar window, the next meeting and its
// texts, and the desktop's pending meeting alerts kept in line with the plan.
// Settings are read from the tools model at each use. Notifications go
// through NotificationRouter's center. Main thread; every answer of the
// center hops back to it through `main` and stops when the controller is gone.
class MeetingAlertsController final : public IslandMeetingSource {
    Q_OBJECT
public:
    static constexpr double tickInterval = 15;
    static constexpr int sentenceTitleChars = 28;
    static constexpr const char* joinActionTitle = "Entrar";

    struct Environment {
        ToolsSettingsModel& tools;
        Scheduler& scheduler;
        std::function<Date()> now;
        DiagnosticsLog& log;
        MainExecutor& main;
    };

    explicit MeetingAlertsController(Environment environment, QObject* parent = nullptr);

    const std::optional<MeetingSample>& nextMeetingSample() const { return nextMeeting_; }
    const std::string& nextSentence() const { return nextSentence_; }
    const std::string& authorizationText() const { return authorizationText_; }
    const std::string& message() const { return message_; }
    int scheduledCount() const { return scheduledCount_; }
    const std::vector<MeetingSample>& samples() const { return samples_; }
    bool isActive() const { return active_; }
    bool authorized() const { return authorized_; }
    bool timerRunning() const { return timerToken_.has_value(); }
    const std::vector<std::string>& lastPlanIDs() const { return lastPlanIDs_; }
    const std::optional<std::string>& menuText() const { return menuText_; }

    // IslandMeetingSource
    std::optional<Meeting> nextMeeting() const override;

    // After each calendar reload: tick, then reschedule without force.
    void update(std::vector<MeetingSample> samples);
    void setActive(bool active);
    void tick();
    void rescheduleAlerts(bool force);
    void applyPlan(const std::vector<std::string>& pending, const std::vector<PlannedAlert>& plan);
    void removeAllPending();
    void refreshAuthorization();
    std::string diagnosticText() const;

    // Told whenever the menu-bar meeting text changes (none: no text).
    std::function<void(const std::optional<std::string>&)> onMenuTextChanged;

private:
    void scheduleTick(std::uint64_t token);
    void setScheduledCount(int count);
    UserNotificationRequest requestFor(const PlannedAlert& alert, int leadMinutes) const;

    Environment env_;
    std::optional<MeetingSample> nextMeeting_;
    std::string nextSentence_;
    std::string authorizationText_;
    std::string message_;
    int scheduledCount_ = 0;
    std::vector<MeetingSample> samples_;
    bool active_ = false;
    bool authorized_ = false;
    // The running tick's token; a job of an older token does nothing.
    std::optional<std::uint64_t> timerToken_;
    std::uint64_t nextToken_ = 0;
    std::vector<std::string> lastPlanIDs_;
    // Bumped with every plan handed to the center: late answers of an older one change nothing.
    std::uint64_t planGeneration_ = 0;
    std::optional<std::string> menuText_;
};

}  // namespace kelo
