#pragma once

#include "core/shell/FullScreenDetector.hpp"
#include "core/shell/KeloScreen.hpp"
#include "Kelo/platform/FrontmostApplication.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <set>
#include <string>
#include <vector>

class QTimer;

namespace kelo {

class DesktopEvents;

// The desktop's windows that may cover a screen, in the window server's
// coordinates (top-left of the main screen, y down). Main thread only.
class FullScreenWindowReading {
public:
    virtual ~FullScreenWindowReading() = default;
    virtual std::vector<WindowSample> windowSamples() = 0;
    // The height of the system's first (main) screen; none without screens.
    virtual std::optional<double> primaryScreenHeight() = 0;

    // X11: the managed windows in the EWMH full-screen state that are shown
    // on the current workspace; application windows are layer 0.
    static std::shared_ptr<FullScreenWindowReading> system();
};

// Asks for a new look at the screens the frontmost application shows full
// screen whenever the answer may have changed: at once on a workspace switch,
// a window opened or closed, or the active window's full-screen state or
// frame changing, and 0.6 s after another window becomes active. Only where
// no window manager speaks EWMH, so that those events never come, does it
// also look every 1.5 s. It decides nothing itself. Main thread only.
class FullScreenMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 1500;
    static constexpr int activationDelayMs = 600;

    explicit FullScreenMonitor(DesktopEvents& events,
                               std::shared_ptr<FrontmostApplication> frontmost = FrontmostApplication::system(),
                               std::shared_ptr<FullScreenWindowReading> windows = FullScreenWindowReading::system(),
                               QObject* parent = nullptr);
    ~FullScreenMonitor() override;

    std::function<void()> onChange;

    // Both idempotent.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    // True while it looks on a timer (no EWMH window manager to tell it).
    bool isPolling() const { return timer_ != nullptr; }

    // The keys (index-aligned with `screens`) of the screens that a window of
    // the frontmost application covers; empty when Kelo itself is frontmost.
    std::set<std::string> fullScreenKeys(const std::vector<KeloScreen>& screens,
                                         const std::vector<std::string>& keys) const;

private:
    void changed();
    void pollIfNeeded();

    DesktopEvents& events_;
    std::shared_ptr<FrontmostApplication> frontmost_;
    std::shared_ptr<FullScreenWindowReading> windows_;
    QTimer* timer_ = nullptr;
    std::vector<QMetaObject::Connection> observers_;
    bool running_ = false;
};

}  // namespace kelo
