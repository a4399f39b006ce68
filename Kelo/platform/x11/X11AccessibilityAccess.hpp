#pragma once

#include "core/app/AXProbeResult.hpp"

#include <chrono>
#include <string>

struct xcb_connection_t;

namespace kelo::X11AccessibilityAccess {

// What stands in for the Accessibility grant here: an X11 session whose server
// offers synthetic input (XTEST) and an EWMH window manager that answers.
// A Wayland session offers neither to other applications' windows.

struct SessionEnvironment {
    std::string display;  // $DISPLAY
    std::string sessionType;  // $XDG_SESSION_TYPE
    std::string waylandDisplay;  // $WAYLAND_DISPLAY

    static SessionEnvironment current();
};

enum class SessionKind { x11, wayland, none };

// Wayland when the session says so, or when it says nothing and a Wayland
// display is set; otherwise X11 when a display is set.
SessionKind classify(const SessionEnvironment& environment);

inline constexpr std::chrono::milliseconds defaultTimeout{1500};

// The static answer, asked without any prompt: an X11 session whose server
// answers and offers XTEST. False on Wayland, without a display, or past the time-out.
bool isTrusted(const SessionEnvironment& environment, std::chrono::milliseconds timeout = defaultTimeout);

// The real call, on a connection of its own: reads the window manager's
// _NET_SUPPORTING_WM_CHECK window, checks that window names itself (a manager
// that died leaves a stale property behind), then reads _NET_ACTIVE_WINDOW.
//   success       the manager's properties were read
//   apiDisabled   a Wayland session, no display, or a server that refuses the connection
//   noTarget      no EWMH window manager runs
//   other(code)   an X error (its code), or other(-25204) when a reply did not come in time
// Every reply is awaited for at most `timeout` in all; the connection set-up
// with a local server is not bounded. Blocks: call it off the main thread.
AXProbeResult probe(const SessionEnvironment& environment, std::chrono::milliseconds timeout = defaultTimeout);
// The same call on a connection already open.
AXProbeResult probe(xcb_connection_t* connection, std::chrono::milliseconds timeout = defaultTimeout);

}  // namespace kelo::X11AccessibilityAccess
