#pragma once

#include "core/app/AccessibilityDiagnosis.hpp"
#include "core/app/AXProbeResult.hpp"
#include "core/app/SlackAXReportContext.hpp"
#include "core/slack/SlackAXFacts.hpp"
#include "core/slack/SlackBadgeState.hpp"
#include "core/support/Date.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/slack/SlackAXInspector.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class DiagnosticsLog;
class MainExecutor;
class Scheduler;

// One check's work off the main thread: the real call and the inspection.
struct SlackInspection {
    AXProbeResult probe;
    SlackAXInspector::Result result;
};

// What the model is built over. The worker functions run on the model's
// queue; the rest on the main thread.
struct SlackModelEnvironment {
    SlackModelEnvironment(MainExecutor& mainThread, Scheduler& timers, DiagnosticsLog& diagnostics)
        : main(mainThread),
          scheduler(timers),
          log(diagnostics) {}

    MainExecutor& main;
    Scheduler& scheduler;
    DiagnosticsLog& log;
    DateClock clock = currentDate;
    // Main thread, no bus call: whether a session bus is connected.
    std::function<bool()> trusted;
    // Starts or stops listening to the counters (main thread).
    std::function<void(bool)> setListening;
    // Worker.
    std::function<bool()> isSlackRunning;
    std::function<SlackInspection(bool slackRunning)> inspect;
    std::function<SlackAXReportContext()> context;
    // Main thread.
    std::function<void(const std::string&)> copyToClipboard;
    std::function<void()> openSlack;
    // The machine's time zone for the report ("" for the default).
    std::string timeZoneID;
};

// The Slack tab's state: each check reads the launcher counters on the
// "app.kelo.slack" queue and publishes on the main thread. At most one check
// runs; one asked for meanwhile is dropped. Main thread only.
class SlackModel final : public QObject {
    Q_OBJECT
public:
    explicit SlackModel(SlackModelEnvironment environment, QObject* parent = nullptr);
    // Waits for a check under way (its bus calls are bounded).
    ~SlackModel() override;

    static constexpr double pollSeconds = 3.0;

    const SlackBadgeState& state() const { return state_; }
    const std::optional<Date>& lastCheck() const { return lastCheck_; }
    AccessibilityVerdict verdict() const { return verdict_; }
    bool attempted() const { return attempted_; }
    const std::optional<SlackAXFacts>& axFacts() const { return axFacts_; }
    const std::optional<SlackAXReportContext>& axContext() const { return axContext_; }
    bool busy() const { return busy_; }
    bool isPolling() const { return polling_; }

    void refresh(bool userInitiated);
    // Nothing to grant on this desktop: marks the attempt and checks again now.
    void requestAccessibility();
    void openSlack();
    void copyStepByStep();
    // One line under the "slack" category.
    void log(const std::string& line);
    // Listens, checks at once and every `pollSeconds`; a second start does nothing.
    void start();
    void stop();

    std::string accessibilityDiagnosticText() const;
    std::vector<std::string> stepByStepLines() const;
    std::vector<std::string> summaryLines() const;

    // Whether a process runs Slack's executable (a scan of /proc).
    static bool isSlackRunning();

signals:
    void stateChanged();
    void verdictChanged();
    void attemptedChanged();
    // Every completed check (time, facts, identity).
    void checked();

private:
    struct Outcome;
    void finish(const Outcome& outcome);
    void apply(bool trusted, bool running, const std::vector<DockItemInfo>& items);
    void scheduleTick(unsigned token);
    void setAttempted();

    SlackModelEnvironment env_;
    SlackBadgeState state_ = SlackBadgeState::noBadge();
    std::optional<Date> lastCheck_;
    AccessibilityVerdict verdict_ = AccessibilityVerdict::notGranted;
    bool attempted_ = false;
    std::optional<SlackAXFacts> axFacts_;
    std::optional<SlackAXReportContext> axContext_;
    bool lastTrustedFlag_ = false;
    AXProbeResult lastProbe_ = AXProbeResult::noTarget();
    bool polling_ = false;
    unsigned pollToken_ = 0;
    bool busy_ = false;
    std::string lastLogged_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Last, so it stops (and joins) before the rest goes.
    SerialQueue queue_{"app.kelo.slack"};
};

}  // namespace kelo
