#pragma once

// What the test's X server says of a window: the facts the window tests
// check against what Kelo asked for.

#include <QRect>
#include <vector>
#include <xcb/xcb.h>

namespace kelo::testing {

struct WindowFacts {
    bool overrideRedirect = false;
    QRect geometry;  // in root coordinates
    int stacking = -1;  // see stackingIndex
    std::vector<xcb_rectangle_t> input;  // see inputShape
};

WindowFacts windowFacts(xcb_window_t window);

// The top-level frame openbox puts around a managed window; the window
// itself when the window manager left it alone.
xcb_window_t topLevelOf(xcb_window_t window);

// The place of the window's top level among the root's children, bottom to
// top; -1 when it is not there.
int stackingIndex(xcb_window_t window);

// The rectangles of the window's input shape.
std::vector<xcb_rectangle_t> inputShape(xcb_window_t window);

}  // namespace kelo::testing
