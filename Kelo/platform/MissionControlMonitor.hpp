#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/shell/MissionControlDetector.hpp"
#include "core/shell/MissionControlTracker.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

class QTimer;

namespace kelo {

class DesktopEvents;

// The Dock's and the window-manager process's on-screen windows, in the
// window server's coordinates. Main thread only.
class MissionControlWindowReading {
public:
    virtual ~MissionControlWindowReading() = default;
    // Why this desktop cannot show Mission Control; none where it can.
    virtual std::optional<std::string> unavailableReason() const = 0;
    virtual std::vector<MissionControlWindow> readWindows() = 0;

    // Linux has no Mission Control: a stand-in that reads nothing and says why.
    static std::shared_ptr<MissionControlWindowReading> system();
};

// Polls the window list every 0.25 s while running, and at once on a
// workspace switch, an activation and a screen change; reports the stable
// state (two equal readings) through onChange. With a source that cannot
// read, it stays inactive and idle and says why in its diagnostics.
// Main thread only.
class MissionControlMonitor final : public QObject {
    Q_OBJECT
public:
    explicit MissionControlMonitor(
        DesktopEvents& events,
        std::shared_ptr<MissionControlWindowReading> source = MissionControlWindowReading::system(),
        DateClock clock = currentDate, QObject* parent = nullptr);
    ~MissionControlMonitor() override;

    // Called with the new stable state when it flips (never by stop()).
    std::function<void(bool active)> onChange;
    // The screen frames in the window server's coordinates.
    std::function<std::vector<Rect>()> screenFramesProvider;

    // Both idempotent. Each start begins inactive; stop forgets the stable
    // state and keeps the snapshots for the report.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    bool isActive() const { return tracker_.isActive; }
    const MissionControlReading& lastReading() const { return tracker_.lastReading; }

    // The four report sections, with the windows read afresh.
    std::vector<DiagnosticsSection> diagnosticSections() const;

private:
    void sample();
    std::vector<Rect> screenFrames() const;

    DesktopEvents& events_;
    std::shared_ptr<MissionControlWindowReading> source_;
    DateClock clock_;
    MissionControlTracker tracker_;
    QTimer* timer_ = nullptr;
    std::vector<QMetaObject::Connection> observers_;
    bool running_ = false;
};

}  // namespace kelo
