#pragma once

#include <xcb/xcb.h>

namespace kelo::X11Connection {

// The X connection Qt's xcb platform uses, or null on other platforms
// (offscreen tests, Wayland without XWayland).
xcb_connection_t* shared();
xcb_window_t rootWindow();

}  // namespace kelo::X11Connection

#include <vector>

namespace kelo::X11Connection {

// A compositing manager owns the _NET_WM_CM_S<screen> selection; without one,
// translucent windows come out black.
bool compositorRunning();

// Replaces a window's input shape: pointer input reaches it only inside these
// rectangles (device pixels, window coordinates); an empty list makes the
// whole window let the pointer through.
struct InputRect {
    int x, y, width, height;
};
void setInputShape(xcb_window_t window, const std::vector<InputRect>& rects);

}  // namespace kelo::X11Connection
