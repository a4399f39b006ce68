/*
 * DragController exposes the controller's candidate, dragging, zone and snap state and can wait
 * for its window-access queue; SplitDragTest builds one over a single 1440 × 900 screen, the fake
 * pointer watch, the fake window access with one 800 × 600 window and a title-bar probe from
 * another process. Each window-drag announcement is recorded with how many window writes came
 * before it, and the helpers press, drag and run the snap, settling the queue after each step.
 */
#pragma once
// The drag state machine and the snap over the fake window access, the fake
// pointer watch and a manual clock. The window-access queue is a real thread:
// settle() waits for everything queued so far and its answers.
#include "core/settings/Defaults.hpp"
#include "core/split/KeloSplitTray.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakeSplitWindowAccess.hpp"
#include "Kelo/platform/testing/RecordingSystemLog.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <thread>

namespace kelo::testing {

using Kind = GlobalPointerMonitor::EventKind;

inline constexpr double primaryHeight = 900;
inline constexpr SplitWindowID windowID = 0x2a00007;
inline constexpr std::int32_t ownPid = 4242;
inline constexpr std::int32_t otherPid = 777;

class DragController final : public SplitScreenController {
public:
    using SplitScreenController::SplitScreenController;

    // Waits until everything queued so far, and what it answered, has run.
    void settle(ManualMainExecutor& main) {
        bool done = false;
        // The job's returned callback sets done once it runs on main; since the queue runs in
        // order, done means every earlier job and its answer have run.
        onAXQueue([&done]() -> std::function<void()> { return [&done] { done = true; }; });
        // Up to 500 rounds with 2 ms sleeps, about one second, before the test fails.
        for (int i = 0; i < 500 && !done; ++i) {
            main.runPending();
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done) << "the queue did not answer";
    }
    // A candidate holds a pressed window but has not yet seen it move.
    bool isCandidate() const { return holdsDragWindow() && !detector_.isDraggingWindow; }
    bool isDragging() const { return detector_.isDraggingWindow; }
    bool inZone() const { return hysteresis_.isActive; }
    bool isSnapping() const { return snapInProgress(); }
    SplitTrayPanel* panel() { return hasTrayPanel() ? &trayPanel() : nullptr; }
};

inline KeloScreen screen(const char* name, Rect frame, Rect visible) {
    KeloScreen s;
    s.localizedName = name;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

// Window-space point to the y-up point the watch reports.
inline Point fromAX(double x, double y) {
    // With a primary height of 900, window-space y 110 becomes 790.
    return {x, primaryHeight - y};
}

class SplitDragTest : public ::testing::Test {
protected:
    // The shared log is replaced before any controller exists, so every line it writes reaches
    // lines().
    SplitDragTest() { SystemLog::replaceShared(log_); }

    DragController& make() {
        SplitScreenEnvironment env(scheduler_, main_, defaults_, events_);
        env.usableScreens = [this] { return screens_; };
        env.isProcessTrusted = [] { return true; };
        auto watch = std::make_unique<FakeGlobalPointerMonitor>();
        watch_ = watch.get();
        env.pointerMonitor = std::move(watch);
        env.mediaClock = [this] { return scheduler_.now(); };
        env.locale = "pt_BR";
        env.timeZoneID = "UTC";
        env.windowAccess = access_;
        env.ownPid = ownPid;
        env.ownWindowContains = [this](Point) { return overOwnWindow_; };
        env.primaryHeight = [] { return primaryHeight; };
        env.reduceMotion = [this] { return reduceMotion_; };
        c_ = std::make_unique<DragController>(std::move(env));
        c_->onWindowDragChanged = [this](bool active, const std::string& reason) {
            // The write count lets a test check whether window writes happened before or after
            // each announcement.
            announcements_.push_back({active, reason, access_->writes().size()});
        };
        c_->setEnabled(true);
        access_->setWindow(windowID, {{100, 100, 800, 600}, {}, false, false});
        // The probe hits the window's title bar and names another process, so the press is not
        // taken for the app's own window.
        access_->setProbe({windowID, "AXTitleBar", otherPid, Point{100, 100}, ""});
        return *c_;
    }

    std::string lines() const {
        std::string all;
        for (const std::string& m : log_->messages("split")) all += m + "\n";
        return all;
    }
    void deliver(Kind kind, Point at) { watch_->deliver({kind, at, 0, false}); }
    void press(Point at) {
        deliver(Kind::leftDown, at);
        c_->settle(main_);
    }
    void drag(Point at) {
        deliver(Kind::leftDragged, at);
        c_->settle(main_);
    }
    // A press on the title bar, the window moved by the manager and seen moving.
    void startDrag() {
        // The press lands 10 below the window's top, on its title bar; moving the window by 40
        // matches the pointer's 40-point move, so the controller sees a real window drag.
        press(fromAX(400, 110));
        ASSERT_TRUE(c_->isCandidate());
        access_->moveWindow(windowID, {140, 100});
        drag(fromAX(440, 110));
        ASSERT_TRUE(c_->isDragging());
    }
    Point thumbCentre(KeloSplitLayout layout) {
        const Rect anchor{620, 876, 200, 24};
        // Uses the same anchor height, 24, for the frame and the thumbnails, so the centre matches
        // the tray the controller lays out.
        const Rect f = KeloSplitTray::thumbnailFrames(KeloSplitTray::frame(anchor), 24)[static_cast<int>(layout)];
        return {f.midX(), f.midY()};
    }
    // Runs the snap's ticks until it ends.
    void runSnap() {
        // At most 60 ticks of 1/60 s, one simulated second, so a snap that never ends cannot hang
        // the test.
        for (int i = 0; i < 60 && c_->isSnapping(); ++i) {
            scheduler_.advance(1.0 / 60);
            c_->settle(main_);
        }
        c_->settle(main_);
    }

    struct Announcement {
        bool active;
        std::string reason;
        std::size_t writesBefore;
    };

    std::shared_ptr<RecordingSystemLog> log_ = std::make_shared<RecordingSystemLog>();
    MemoryDefaults defaults_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DesktopEvents events_{QDBusConnection("kelo-no-bus")};
    FakeGlobalPointerMonitor* watch_ = nullptr;
    std::shared_ptr<FakeSplitWindowAccess> access_ = std::make_shared<FakeSplitWindowAccess>();
    std::vector<KeloScreen> screens_{screen("Tela A", {0, 0, 1440, 900}, {0, 25, 1440, 875})};
    bool overOwnWindow_ = false;
    bool reduceMotion_ = false;
    std::vector<Announcement> announcements_;
    std::unique_ptr<DragController> c_;
};

}  // namespace kelo::testing
