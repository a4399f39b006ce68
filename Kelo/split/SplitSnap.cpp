// The snap of a dropped window: one frame per tick at 60 per second with one
// write in flight, stopped at the first frame the window does not follow, and
// always ended by writing the exact target once more.
#include "Kelo/split/SplitScreenController.hpp"

#include "core/split/KeloSplitGeometry.hpp"
#include "core/split/KeloSplitMotion.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/split/SplitLogText.hpp"

#include <cmath>

namespace kelo {

void SplitScreenController::snap(SplitWindowID window, const Rect& target) {
    finishSnapNow();
    const std::shared_ptr<SplitWindowAccess> access = env_.windowAccess;
    if (!access) return;
    const bool reduce = reduceMotionNow();
    onAXQueue([this, access, window, target, reduce]() -> std::function<void()> {
        // The window manager may still be ending its own move of the window.
        access->awaitMoveEnd(window);
        if (!reduce) {
            const std::optional<Point> position = access->position(window);
            const std::optional<Size> size = access->size(window);
            if (position && size) {
                const Rect start(*position, *size);
                return [this, window, start, target] { startSnapAnimation(window, start, target); };
            }
        }
        const bool ok = access->apply(target, window);
        return [reduce, ok] {
            keloSplitLog.notice(std::string("encaixe de uma vez (reduzir movimento=") + SplitLogText::flag(reduce) +
                                "): AX setAttribute ok=" + SplitLogText::flag(ok));
        };
    });
}

void SplitScreenController::startSnapAnimation(SplitWindowID window, const Rect& start, const Rect& target) {
    finishSnapNow();
    snapWindow_ = window;
    snapStart_ = start;
    snapTarget_ = target;
    snapStartTime_ = env_.mediaClock();
    scheduleSnapTick(++snapTimer_);
}

void SplitScreenController::scheduleSnapTick(int token) {
    after(1.0 / KeloSplitMotion::snapFPS, [this, token] { snapTick(token); });
}

void SplitScreenController::snapTick(int token) {
    if (token != snapTimer_) return;
    if (!snapWindow_) return;
    const double t = (env_.mediaClock() - snapStartTime_) / KeloSplitMotion::snapDuration;
    if (t >= 1) {
        finishSnapNow();
        return;
    }
    scheduleSnapTick(token);
    // A slow window gets fewer frames, never a backlog of stale ones.
    if (snapWriteInFlight_) return;
    snapWriteInFlight_ = true;
    const Rect frame = KeloSplitGeometry::interpolate(snapStart_, snapTarget_, KeloSplitGeometry::easeOut(t));
    const SplitWindowID window = *snapWindow_;
    const std::shared_ptr<SplitWindowAccess> access = env_.windowAccess;
    onAXQueue([this, access, window, frame]() -> std::function<void()> {
        const SplitFrameWrite write = access->writeFrame(frame, window);
        bool resisting = !(write.positionOK && write.sizeOK);
        if (!resisting) {
            // An unreadable read-back (a slow window manager) never counts as resisting.
            if (const std::optional<Point> read = access->position(window)) {
                const double distance = std::hypot(read->x - frame.origin.x, read->y - frame.origin.y);
                resisting = distance > KeloSplitMotion::snapTolerance;
            }
        }
        return [this, write, resisting] {
            snapWriteInFlight_ = false;
            if (!resisting || !snapWindow_) return;
            keloSplitLog.notice(std::string("encaixe: app resistindo (set pos=") +
                                SplitLogText::flag(write.positionOK) + " tam=" + SplitLogText::flag(write.sizeOK) +
                                "); aplicando de uma vez");
            finishSnapNow();
        };
    });
}

void SplitScreenController::finishSnapNow() {
    ++snapTimer_;
    if (snapWindow_) {
        const std::shared_ptr<SplitWindowAccess> access = env_.windowAccess;
        const SplitWindowID window = *snapWindow_;
        const Rect target = snapTarget_;
        // Queued after any frame write still pending: the target is the last frame written.
        onAXQueue([access, window, target]() -> std::function<void()> {
            const bool ok = access->apply(target, window);
            const std::optional<Point> read = access->position(window);
            return [ok, read] {
                keloSplitLog.notice(std::string("encaixe final: AX setAttribute ok=") + SplitLogText::flag(ok) +
                                    "; posição lida=" + SplitLogText::point(read));
            };
        });
    }
    snapWindow_.reset();
}

void SplitScreenController::abandonSnap() {
    ++snapTimer_;
    snapWindow_.reset();
}

}  // namespace kelo
