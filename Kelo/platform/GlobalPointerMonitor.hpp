#pragma once

#include "core/support/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace kelo {

// Watches the pointer across the whole desktop, whatever window it is over:
// moves (not drags: a move with a button held is left out) and left or right
// button presses, and, for a watcher that asks, left-button drags (moves
// with the left button held) and releases. Events arrive on the main thread, in order, consecutive moves
// (and consecutive drags) merged into the latest one. Main thread only.
class GlobalPointerMonitor {
public:
    enum class EventKind { moved, leftDown, rightDown, leftDragged, leftUp };

    struct Event {
        EventKind kind = EventKind::moved;
        // The y-up screen space.
        Point location;
        // The top-level window under the pointer (a child of the root); 0 over
        // the bare desktop, and always 0 for a drag, which is not looked up.
        std::uint32_t window = 0;
        // The pointer is over one of this application's windows (or one given to
        // setOwnWindows), where the desktop delivers the event to us anyway.
        bool inOwnWindow = false;
        bool operator==(const Event&) const = default;
    };

    virtual ~GlobalPointerMonitor() = default;

    std::function<void(const Event&)> onEvent;
    // Called on the main thread when the watch ends by itself, without stop()
    // (the server ended the stream, or the connection broke); the monitor is
    // stopped by then and start() may be called again. `reason` is the
    // recording's end marker (5), the X error code that ended it, or 0 for a
    // lost connection.
    std::function<void(unsigned reason)> onStreamEnded;
    // The kinds reported, read by start(). The default is what the shell's
    // watchers need; leftDragged and leftUp come only to a watcher that asks.
    std::set<EventKind> watchedKinds{EventKind::moved, EventKind::leftDown, EventKind::rightDown};

    // Idempotent. False when the desktop offers no global pointer watch (no
    // X11 display, or a server without RECORD); the log says so once.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Windows to count as the application's beyond its own top-level Qt
    // windows, which always count (X11 window ids); replaces the earlier set.
    virtual void setOwnWindows(std::vector<std::uint32_t> windows) = 0;
};

// RECORD on connections of its own, read on a worker thread; it sees device
// events whatever made them, XTEST included.
std::unique_ptr<GlobalPointerMonitor> makeX11GlobalPointerMonitor();

}  // namespace kelo
