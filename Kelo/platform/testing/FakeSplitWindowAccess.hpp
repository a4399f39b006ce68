/*
 * Simulates windows for the split-window controller: a map of windows by id, a scripted probe
 * answer and a left-button flag that tests set. apply and writeFrame pass every position and size
 * write through write, which logs it in writes_ and then updates the window, shifting origins by
 * its drift or refusing them. Counters and logs for probes, position reads and move-end waits let
 * a test check afterwards what the controller did.
 */
#pragma once

#include "Kelo/platform/SplitWindowAccess.hpp"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kelo {

// Windows held in memory. Called from the controller's queue while the test
// reads it from the main thread: every member is behind the lock.
class FakeSplitWindowAccess final : public SplitWindowAccess {
public:
    // One simulated window; drift and the two flags model windows that land off target, refuse to
    // be placed, or hide their position.
    struct Window {
        Rect frame;
        // Where writes land relative to what was asked (a resisting window).
        Point drift;
        // Position writes fail and leave the origin alone, while size writes still apply.
        bool refusesPosition = false;
        // position() returns nullopt, though size() and writes still work.
        bool positionUnreadable = false;
    };
    // One write as it reached a window: "position", "size", "frame" (an animation frame).
    struct Write {
        SplitWindowID window = 0;
        std::string kind;
        Rect frame;
    };

    SplitWindowProbe probe(Point point, std::int32_t ownPid) override {
        std::lock_guard lock(mutex_);
        ++probes_;
        probePoints_.push_back(point);
        SplitWindowProbe answer = nextProbe;
        // A probe that hits a window of the caller's own process becomes an answer with no window,
        // the caller's pid and a reason text; an ownPid of 0 never matches.
        if (answer.window && answer.pid == ownPid && ownPid != 0) {
            answer = {std::nullopt, std::nullopt, ownPid, std::nullopt, "elemento do próprio Kelo"};
        }
        return answer;
    }
    bool isLeftButtonPressed() override {
        std::lock_guard lock(mutex_);
        return buttonPressed;
    }
    std::optional<Point> position(SplitWindowID id) override {
        std::lock_guard lock(mutex_);
        ++positionReads_;
        const auto it = windows.find(id);
        // A missing window and an unreadable one both read as nullopt.
        if (it == windows.end() || it->second.positionUnreadable) return std::nullopt;
        return it->second.frame.origin;
    }
    std::optional<Size> size(SplitWindowID id) override {
        std::lock_guard lock(mutex_);
        const auto it = windows.find(id);
        if (it == windows.end()) return std::nullopt;
        return it->second.frame.size;
    }
    bool apply(const Rect& frame, SplitWindowID id) override {
        std::lock_guard lock(mutex_);
        const bool pos = write(id, "position", frame);
        const bool size = write(id, "size", frame);
        // Position, size, then position again, so the last origin write lands after the size
        // change, and the log gets three entries. All three must succeed: with refusesPosition the
        // size still changes but the result is false. With drift (5, 0) and x 100 asked, both
        // position writes leave x at 105, since drift is added to the asked origin, not to the
        // current one.
        return write(id, "position", frame) && pos && size;
    }
    SplitFrameWrite writeFrame(const Rect& frame, SplitWindowID id) override {
        std::lock_guard lock(mutex_);
        const bool pos = write(id, "frame-position", frame);
        const bool size = write(id, "frame-size", frame);
        // Each half is reported on its own, and unlike apply there is no second position write.
        return {pos, size};
    }
    void awaitMoveEnd(SplitWindowID id) override {
        std::lock_guard lock(mutex_);
        // Only records the id; nothing waits.
        moveEndWaits_.push_back(id);
    }

    // Test side.
    void setWindow(SplitWindowID id, Window window) {
        std::lock_guard lock(mutex_);
        windows[id] = window;
    }
    void moveWindow(SplitWindowID id, Point origin) {
        std::lock_guard lock(mutex_);
        // operator[] creates a default window for an unknown id, so moving an absent id adds one.
        windows[id].frame.origin = origin;
    }
    void destroyWindow(SplitWindowID id) {
        std::lock_guard lock(mutex_);
        windows.erase(id);
    }
    std::optional<Rect> frameOf(SplitWindowID id) {
        std::lock_guard lock(mutex_);
        const auto it = windows.find(id);
        if (it == windows.end()) return std::nullopt;
        return it->second.frame;
    }
    void setProbe(SplitWindowProbe probe) {
        std::lock_guard lock(mutex_);
        nextProbe = std::move(probe);
    }
    void setButtonPressed(bool pressed) {
        std::lock_guard lock(mutex_);
        buttonPressed = pressed;
    }
    int probes() {
        std::lock_guard lock(mutex_);
        return probes_;
    }
    std::vector<Point> probePoints() {
        std::lock_guard lock(mutex_);
        return probePoints_;
    }
    int positionReads() {
        std::lock_guard lock(mutex_);
        return positionReads_;
    }
    std::vector<Write> writes() {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    std::vector<std::string> writeKinds() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> kinds;
        for (const Write& w : writes_) kinds.push_back(w.kind);
        return kinds;
    }
    std::vector<SplitWindowID> moveEndWaits() {
        std::lock_guard lock(mutex_);
        return moveEndWaits_;
    }

private:
    // Logs every attempt first, even to a missing window, then returns false for an unknown id.
    bool write(SplitWindowID id, const char* kind, const Rect& frame) {
        writes_.push_back({id, kind, frame});
        const auto it = windows.find(id);
        if (it == windows.end()) return false;
        const std::string k = kind;
        // Kinds ending in "position" ("position", "frame-position") move the origin; every other
        // kind sets only the size.
        if (k.ends_with("position")) {
            if (it->second.refusesPosition) return false;
            it->second.frame.origin = {frame.origin.x + it->second.drift.x, frame.origin.y + it->second.drift.y};
        } else {
            it->second.frame.size = frame.size;
        }
        return true;
    }

    std::mutex mutex_;
    std::map<SplitWindowID, Window> windows;
    // Until setProbe is called, probes report no window and a reason text.
    SplitWindowProbe nextProbe{std::nullopt, std::nullopt, 0, std::nullopt, "nenhuma AXWindow acima do elemento"};
    // The left button starts out pressed.
    bool buttonPressed = true;
    int probes_ = 0;
    std::vector<Point> probePoints_;
    int positionReads_ = 0;
    std::vector<Write> writes_;
    std::vector<SplitWindowID> moveEndWaits_;
};

}  // namespace kelo
