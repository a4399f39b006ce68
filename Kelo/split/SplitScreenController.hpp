#pragma once

#include "core/app/AXProbeResult.hpp"
#include "core/shell/KeloScreen.hpp"
#include "core/split/KeloLogThrottle.hpp"
#include "core/split/KeloSplitHysteresis.hpp"
#include "core/split/KeloWindowDragDetector.hpp"
#include "core/split/SplitTrayAppearance.hpp"
#include "core/support/Date.hpp"
#include "core/support/Geometry.hpp"
#include "core/support/SerialQueue.hpp"
#include "core/text/DateText.hpp"
#include "Kelo/platform/GlobalPointerMonitor.hpp"
#include "Kelo/platform/SplitWindowAccess.hpp"
#include "Kelo/split/AccessibilityAccessChecking.hpp"
#include "Kelo/split/SplitTrayModel.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QMetaObject>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class Defaults;
class DesktopEvents;
class MainExecutor;
class Scheduler;
class SplitTrayPanel;

// Where a mouse event came from: the pointer watch ("tap"), a global monitor
// (none exists on X11) or Kelo's own windows ("local").
enum class SplitEventSource { tap, global, local };
std::string label(SplitEventSource source);

// A left-button event as the controller hands it on (y-up screen space).
struct SplitMouseEvent {
    enum class Kind { down, dragged, up };
    Kind kind = Kind::down;
    Point location;
    // Over one of Kelo's own windows.
    bool inOwnWindow = false;
    bool operator==(const SplitMouseEvent&) const = default;
};

// What the controller is built from: the services it needs from the layers
// around it, handed in as values.
struct SplitScreenEnvironment {
    SplitScreenEnvironment(Scheduler& scheduler, MainExecutor& main, Defaults& defaults, DesktopEvents& events)
        : scheduler(scheduler),
          main(main),
          defaults(defaults),
          events(events) {}

    // The 2 s trust poll and every other timer.
    Scheduler& scheduler;
    // Where the answers of the "app.kelo.split.ax" queue come back.
    MainExecutor& main;
    // Holds "kelo.split.promptedAccessibility", the only thing the feature stores.
    Defaults& defaults;
    // Its screensChanged signal (a burst per change).
    DesktopEvents& events;
    // The shell's usable screens, in its order, for the reason "split", without logging.
    std::function<std::vector<KeloScreen>()> usableScreens;
    // The session's trust, asked without a prompt; may open a connection to the window system.
    std::function<bool()> isProcessTrusted;
    // The real window-access call; blocks up to 1.5 s, so it runs on the queue only.
    std::function<AXProbeResult()> accessibilityProbe;
    // The pointer watch the controller owns; none: the feature never hears a click.
    std::unique_ptr<GlobalPointerMonitor> pointerMonitor;
    // Seconds of the media clock, for the event text's throttle.
    UptimeClock mediaClock = systemUptime;
    // The wall clock and how its time reads in the event text (an empty
    // locale: the user's; an empty zone: the machine's).
    DateClock clock = currentDate;
    std::string locale;
    std::string timeZoneID;
    // Other applications' windows; none: a press never finds one.
    std::shared_ptr<SplitWindowAccess> windowAccess;
    // Kelo's own process; 0: this process.
    std::int32_t ownPid = 0;
    // Whether a visible Kelo window holds a point (y-up); none: ownWindowContains.
    std::function<bool(Point)> ownWindowContains;
    // The height of the first screen's frame, for the flip into the window
    // space; none: Qt's primary screen.
    std::function<double()> primaryHeight;
    // The system's Reduce Motion; none: as the kit reads it.
    std::function<bool()> reduceMotion;
};

// Window snapping by the notch: follows the preference and the window-access
// trust, owns the pointer watch and the "app.kelo.split.ax" queue, and hands
// each left-button event to the drag tracking. One for the program, made by
// the composition root. Main thread; its log lines go to the system log only.
class SplitScreenController : public QObject, public AccessibilityAccessChecking {
    Q_OBJECT
public:
    // Set on the first enabling without trust. No system prompt exists here, so
    // nothing else follows from it; the Home card sets it on every click.
    static constexpr const char* promptedAccessibilityKey = "kelo.split.promptedAccessibility";

    explicit SplitScreenController(SplitScreenEnvironment environment, QObject* parent = nullptr);
    ~SplitScreenController() override;

    // Published state.
    bool isTrusted() const { return isTrusted_; }
    bool isEnabled() const { return isEnabled_; }
    // "nenhum" while off; else "tap=…, global=não, local=sim".
    const std::string& monitorSummary() const { return monitorSummary_; }
    // "down via tap às 14:03:12"; "nenhum" before the first event.
    const std::string& lastEvent() const { return lastEvent_; }
    // The debug page's three lines, for the diagnostics report.
    std::vector<std::string> diagnosticLines() const;

    // Turns the feature on or off; a second call with the same value does nothing.
    void setEnabled(bool on);

    // AccessibilityAccessChecking: the answers also set isTrusted.
    void evaluateAccessOffMain(std::function<void(bool trusted, AXProbeResult probe)> completion) override;
    void checkTrustOffMain(bool prompt, std::function<void(bool trusted)> completion) override;
    // No settings pane holds the grant here: nothing to open.
    void openAccessibilitySettings() override;

    // The shell's look of the tray on a screen, with the island's frame as the
    // anchor; nothing once the shell is gone.
    std::function<std::optional<SplitTrayAppearance>(const KeloScreen&)> appearanceProvider;
    // A confirmed window drag starts (true, "drag confirmado") or ends (false, the reason).
    std::function<void(bool active, const std::string& reason)> onWindowDragChanged;
    // Every tracked step of a confirmed drag.
    std::function<void()> onWindowDragActivity;

    SplitTrayModel& trayModel() { return trayModel_; }

    // Whether a visible top-level window of Kelo holds the point (y-up).
    static bool ownWindowContains(Point point);
    // The drop anchor of a screen (y-up): the island's frame from the
    // appearance provider, else a notch-less anchor at the top centre.
    Rect anchor(const KeloScreen& screen) const;
    // The snap of a dropped window to a frame (window space), animated unless Reduce Motion.
    void snap(SplitWindowID window, const Rect& target);
    // Ends any snap at once, with the target written once more.
    void finishSnapNow();
    // Incremented by every mouse-down handed on; tags the answers of its probe.
    std::int64_t mouseDownSerial() const { return mouseDownSerial_; }

signals:
    void isTrustedChanged();
    void isEnabledChanged();
    void monitorSummaryChanged();
    void lastEventChanged();

protected:
    // The receivers handle() dispatches to, after the enabled and trust checks.
    // The drag tracking fills them in; virtual so tests can watch the dispatch.
    virtual void mouseDown(const SplitMouseEvent& event);
    virtual void mouseDragged(const SplitMouseEvent& event);
    virtual void mouseUp(const SplitMouseEvent& event);
    // Ends the current drag: an announced one is told ended with the reason.
    virtual void cancelDrag(const std::string& reason);
    virtual void showTray();
    virtual void hideTray();
    // What a screen change asks of the drag tracking and the snap.
    bool holdsDragWindow() const { return dragWindow_.has_value(); }
    bool snapInProgress() const { return snapWindow_.has_value(); }
    // Stops a running snap where it is, without its final write.
    void abandonSnap();
    // The continuation of a press with the probe's answer (main thread).
    void finishMouseDown(const SplitWindowProbe& probe, std::int64_t serial, Point axPoint, std::int32_t ownPid,
                         bool buttonPressed);
    // One tracking step of a confirmed drag: geometry only, no window call.
    void trackDrag();
    void startSnapAnimation(SplitWindowID window, const Rect& start, const Rect& target);

    // The tray window, made on first use and kept.
    SplitTrayPanel& trayPanel();
    bool hasTrayPanel() const { return trayPanel_ != nullptr; }
    // The system's Reduce Motion, as the kit reads it for the tray.
    bool reduceMotion() const;
    const SplitScreenEnvironment& environment() const { return env_; }
    // Runs `job` on the main thread after `seconds` unless the controller is gone by then.
    void after(double seconds, std::function<void()> job);
    // Runs `work` on the "app.kelo.split.ax" queue; the callable it returns
    // runs on the main thread afterwards, unless the controller is gone by then.
    void onAXQueue(std::function<std::function<void()>()> work);

    // The drag's state, shared with the drag tracking.
    std::int64_t mouseDownSerial_ = 0;
    KeloLogThrottle dragThrottle_{0.5};
    bool loggedFirstDrag_ = false;
    bool dragAnnounced_ = false;
    bool dragProbeInFlight_ = false;
    KeloWindowDragDetector detector_;
    KeloSplitHysteresis hysteresis_;
    std::optional<KeloScreen> activeScreen_;
    Rect activeAnchor_;
    Rect activeTray_;
    // Bumped to drop a pending order-out of a closing tray.
    int hideWork_ = 0;
    std::optional<SplitWindowID> dragWindow_;
    // The pointer as the last event saw it (y-up).
    Point pointer_;
    // Between a press and its release, as the events tell.
    bool leftButtonDown_ = false;

    // The snap: the window, where it goes and the timer's token.
    std::optional<SplitWindowID> snapWindow_;
    Rect snapStart_;
    Rect snapTarget_;
    double snapStartTime_ = 0;
    int snapTimer_ = 0;
    bool snapWriteInFlight_ = false;

private:
    bool readTrust();
    void applyTrust(bool trusted);
    void setTrusted(bool trusted);
    void observePermission();
    void stopObservingPermission();
    void schedulePoll(int generation);
    void installMonitors();
    bool installEventTap();
    void removeMonitors();
    void setMonitorSummary(std::string summary);
    void tapStreamEnded(unsigned reason);
    void receive(const SplitMouseEvent& event, SplitEventSource source);
    void handle(const SplitMouseEvent& event);
    void scheduleSnapTick(int token);
    void snapTick(int token);
    double currentPrimaryHeight() const;
    std::int32_t currentOwnPid() const;
    bool reduceMotionNow() const;
    void screensChangedSoon();
    void screensChanged();
    std::string timeText();
    bool eventFilter(QObject* watched, QEvent* event) override;

    SplitScreenEnvironment env_;
    bool isTrusted_ = false;
    bool isEnabled_ = false;
    std::string monitorSummary_ = "nenhum";
    std::string lastEvent_ = "nenhum";
    double lastEventPublished_ = 0;
    // The answer the trust reader gave last: what an event goes by, so no event waits on a connection.
    bool lastTrustRead_ = false;
    // The 2 s poll while untrusted: running, and the token of its current run.
    bool polling_ = false;
    int pollGeneration_ = 0;
    // The installed sources.
    bool tapInstalled_ = false;
    bool localInstalled_ = false;
    bool restartedTap_ = false;
    bool toldTapUnavailable_ = false;
    QMetaObject::Connection screenObserver_;
    bool screensChangePending_ = false;
    SplitTrayModel trayModel_;
    std::unique_ptr<SplitTrayPanel> trayPanel_;
    std::unique_ptr<SerialQueue> axQueue_;
    // Answers of the queue find no owner once this is reset.
    std::shared_ptr<SplitScreenController*> self_;
    // Made for the event text when the first event needs it.
    std::optional<text::DateFormatter> timeFormat_;
};

}  // namespace kelo
