/*
 * Ties a window source, desktop events and a repeating timer to a MissionControlTracker. start()
 * begins the tracker; if the source gives an unavailable reason, it records an inactive reading
 * and sets up nothing else. Otherwise the three desktop signals and the timer all call sample(),
 * which passes the windows, the screen frames and the clock's time to the tracker. Only a flip
 * returned by the tracker is logged and sent to onChange. stop() removes those connections and the
 * timer and ends the tracker, while diagnosticSections() builds a fresh reading of its own,
 * whether or not the monitor is running.
 */
#include "Kelo/platform/MissionControlMonitor.hpp"

#include "core/shell/KeloMissionControl.hpp"
#include "core/shell/MissionControlDiagnostics.hpp"
#include "core/text/DateText.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <cmath>
#include <QTimer>

namespace kelo {

namespace {

// Always gives a reason and reads no windows, so a monitor using it never connects signals or
// creates a timer.
class UnavailableMissionControlWindows final : public MissionControlWindowReading {
public:
    std::optional<std::string> unavailableReason() const override {
        return std::string("este sistema não tem Mission Control; o monitor fica inativo");
    }
    std::vector<MissionControlWindow> readWindows() override { return {}; }
};

}  // namespace

std::shared_ptr<MissionControlWindowReading> MissionControlWindowReading::system() {
    // A function-local static, so one instance is made on the first call and every later call
    // returns that same pointer.
    static const std::shared_ptr<MissionControlWindowReading> shared =
        std::make_shared<UnavailableMissionControlWindows>();
    return shared;
}

MissionControlMonitor::MissionControlMonitor(DesktopEvents& events, std::shared_ptr<MissionControlWindowReading> source,
                                             DateClock clock, QObject* parent)
    : QObject(parent),
      events_(events),
      source_(std::move(source)),
      clock_(std::move(clock)) {}

MissionControlMonitor::~MissionControlMonitor() {
    stop();
}

void MissionControlMonitor::start() {
    // A repeated start is a no-op; the test checks that it does not read the windows a second
    // time.
    if (running_) return;
    running_ = true;
    // Runs on the unavailable path too, because running_ is already true and stop() will call the
    // matching end().
    tracker_.begin();
    if (const auto reason = source_->unavailableReason()) {
        // Nothing to poll: stay inactive without a timer.
        tracker_.lastReading = {false, 0, *reason};
        return;
    }
    for (auto signal :
         {&DesktopEvents::workspaceChanged, &DesktopEvents::activeWindowChanged, &DesktopEvents::screensChanged}) {
        // Each connection is kept so that stop() removes exactly these, leaving any other
        // connections between the two objects in place.
        observers_.push_back(connect(&events_, signal, this, &MissionControlMonitor::sample));
    }
    timer_ = new QTimer(this);
    // pollInterval is in seconds; for example, 0.25 s becomes 250 ms after rounding.
    timer_->setInterval(static_cast<int>(std::lround(KeloMissionControl::pollInterval * 1000)));
    connect(timer_, &QTimer::timeout, this, &MissionControlMonitor::sample);
    timer_->start();
    // Reads at once, so the first reading does not wait a whole interval.
    sample();
}

void MissionControlMonitor::stop() {
    if (!running_) return;
    running_ = false;
    for (const auto& observer : observers_) disconnect(observer);
    observers_.clear();
    // Deleting the timer also drops its timeout connection, so no poll can arrive after stop().
    delete timer_;
    timer_ = nullptr;
    tracker_.end();
}

std::vector<Rect> MissionControlMonitor::screenFrames() const {
    // With no provider set, the screen list is empty.
    return screenFramesProvider ? screenFramesProvider() : std::vector<Rect>{};
}

void MissionControlMonitor::sample() {
    if (!running_) return;
    // The tracker returns a value only when the stable state flips; otherwise the result is empty
    // and nothing is logged.
    const std::optional<bool> flipped = tracker_.sample(source_->readWindows(), screenFrames(), clock_());
    if (!flipped) return;
    KeloLog::shared().log("casca", std::string(*flipped ? "Mission Control aberto: " : "Mission Control fechado: ") +
                                       tracker_.lastReading.reason);
    // Calls a copy, so the running function stays alive even if the callback reassigns onChange.
    if (auto callback = onChange) callback(*flipped);
}

std::vector<DiagnosticsSection> MissionControlMonitor::diagnosticSections() const {
    const std::vector<Rect> screens = screenFrames();
    std::vector<MissionControlWindow> windows;
    MissionControlReading reading;
    // Reads afresh instead of using the tracker, so the report shows the current windows even
    // after stop().
    if (const auto reason = source_->unavailableReason()) {
        reading = {false, 0, *reason};
    } else {
        windows = source_->readWindows();
        reading = MissionControlDetector::evaluate(windows, screens);
    }
    // Built once and shared by every report.
    static const text::DateFormatter clock("HH:mm:ss");
    return MissionControlDiagnostics::sections(tracker_, running_, reading, windows, screens, clock);
}

}  // namespace kelo
