/*
 * Turns desktop events into calls of onChange and answers which screens the frontmost application
 * covers. start() connects to DesktopEvents: workspace, window-list and active-window-state events
 * call changed() at once, an activation calls it activationDelayMs later, and a window-manager
 * change first re-decides polling. pollIfNeeded() keeps a QTimer only while DesktopEvents cannot
 * report an EWMH window manager. stop(), which the destructor also calls, drops the connections
 * and the timer. fullScreenKeys() pairs the frontmost process id with the window samples and hands
 * both to FullScreenDetector::coveredKeys.
 */
#include "Kelo/platform/FullScreenMonitor.hpp"

#include "Kelo/platform/DesktopEvents.hpp"

#include <QPointer>
#include <QTimer>

namespace kelo {

FullScreenMonitor::FullScreenMonitor(DesktopEvents& events, std::shared_ptr<FrontmostApplication> frontmost,
                                     std::shared_ptr<FullScreenWindowReading> windows, QObject* parent)
    : QObject(parent),
      events_(events),
      frontmost_(std::move(frontmost)),
      windows_(std::move(windows)) {}

FullScreenMonitor::~FullScreenMonitor() {
    stop();
}

void FullScreenMonitor::start() {
    // Without this guard a second start() would connect every signal again, and each event would
    // then call onChange twice.
    if (running_) return;
    running_ = true;
    for (auto signal : {&DesktopEvents::workspaceChanged, &DesktopEvents::windowListChanged,
                        &DesktopEvents::activeWindowStateChanged}) {
        observers_.push_back(connect(&events_, signal, this, &FullScreenMonitor::changed));
    }
    observers_.push_back(connect(&events_, &DesktopEvents::activeWindowChanged, this, [this] {
        // The new window may still be settling into its full-screen size.
        QTimer::singleShot(activationDelayMs, this, [this] {
            // stop() cannot cancel a pending single shot, so the shot checks running_ itself.
            if (running_) changed();
        });
    }));
    // A new window manager may speak EWMH or stop speaking it, so polling is decided again before
    // the look.
    observers_.push_back(connect(&events_, &DesktopEvents::windowManagerChanged, this, [this] {
        pollIfNeeded();
        changed();
    }));
    pollIfNeeded();
}

void FullScreenMonitor::pollIfNeeded() {
    const bool toldByEvents = events_.watchesDesktop() && events_.windowManagerSpeaksEWMH();
    if (toldByEvents) {
        // Deleting the timer also stops it; the null keeps isPolling() right.
        delete timer_;
        timer_ = nullptr;
    } else if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(pollIntervalMs);
        connect(timer_, &QTimer::timeout, this, &FullScreenMonitor::changed);
        timer_->start();
    }
}

void FullScreenMonitor::stop() {
    if (!running_) return;
    running_ = false;
    for (const auto& observer : observers_) disconnect(observer);
    observers_.clear();
    delete timer_;
    timer_ = nullptr;
}

void FullScreenMonitor::changed() {
    // Copy: the callback may replace itself.
    if (auto callback = onChange) callback();
}

std::set<std::string> FullScreenMonitor::fullScreenKeys(const std::vector<KeloScreen>& screens,
                                                        const std::vector<std::string>& keys) const {
    const std::optional<RunningApplication> front = frontmost_->frontmost();
    // Samples are matched by process id, so without one nothing can be tied to the front
    // application; Kelo's own windows never count.
    if (!front || !front->pid || frontmost_->isOwn(*front)) return {};
    const std::vector<WindowSample> samples = windows_->windowSamples();
    const std::optional<double> primaryHeight = windows_->primaryScreenHeight();
    if (!primaryHeight) return {};
    std::vector<Rect> frames;
    frames.reserve(screens.size());
    // Only the frames go on; the keys stay index-aligned with them.
    for (const KeloScreen& screen : screens) frames.push_back(screen.frame);
    return FullScreenDetector::coveredKeys(samples, *front->pid, frames, keys, *primaryHeight);
}

}  // namespace kelo
