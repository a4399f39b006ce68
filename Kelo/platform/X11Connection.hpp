#pragma once

#include <xcb/xcb.h>

namespace kelo::X11Connection {

// The X connection Qt's xcb platform uses, or null on other platforms
// (offscreen tests, Wayland without XWayland).
xcb_connection_t* shared();
xcb_window_t rootWindow();

}  // namespace kelo::X11Connection
