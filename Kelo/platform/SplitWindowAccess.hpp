#pragma once

#include "core/support/Geometry.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelo {

// Another application's top-level window as the window access knows it.
using SplitWindowID = std::uint32_t;

// The answer of a press probe.
struct SplitWindowProbe {
    // The window found; none on failure.
    std::optional<SplitWindowID> window;
    // What lies under the pointer: "AXTitleBar" on a decoration the window
    // manager draws; none elsewhere.
    std::optional<std::string> role;
    // The window's process; 0 when it names none.
    std::int32_t pid = 0;
    // The top-left of the visible frame when it was found.
    std::optional<Point> windowOrigin;
    // Empty on success; else the reason.
    std::string failure;

    bool operator==(const SplitWindowProbe&) const = default;
};

// The outcome of one frame write of the snap animation.
struct SplitFrameWrite {
    bool positionOK = false;
    bool sizeOK = false;
    bool operator==(const SplitFrameWrite&) const = default;
};

// Other applications' windows for the split feature: what is under the
// pointer, where a window is and how to move it. Points and frames are in the
// window space: y down, origin at the primary screen's top-left, logical
// points; a frame is the visible frame, decorations included. Every call
// blocks for a bounded time; the controller makes them on its
// "app.kelo.split.ax" queue only.
class SplitWindowAccess {
public:
    virtual ~SplitWindowAccess() = default;

    // The managed window under `point`; a window of `ownPid` is refused.
    virtual SplitWindowProbe probe(Point point, std::int32_t ownPid) = 0;
    // Whether the left button is down now.
    virtual bool isLeftButtonPressed() = 0;
    // The visible frame's top-left; none when unreadable. Right after a
    // write, it is the position the window manager settled on, or none when
    // the manager did not answer in time.
    virtual std::optional<Point> position(SplitWindowID window) = 0;
    virtual std::optional<Size> size(SplitWindowID window) = 0;
    // The whole frame, out of any maximised state; true when every write went out.
    virtual bool apply(const Rect& frame, SplitWindowID window) = 0;
    // One frame of an animation: position and size written once each.
    virtual SplitFrameWrite writeFrame(const Rect& frame, SplitWindowID window) = 0;
    // After a drop: returns once the window manager has let go of its own
    // move of the window, or after a short bound.
    virtual void awaitMoveEnd(SplitWindowID window) = 0;
};

// The X11 form, on its own connection to the display (opened on first use).
// Made on the main thread.
std::shared_ptr<SplitWindowAccess> makeX11SplitWindowAccess();

}  // namespace kelo
