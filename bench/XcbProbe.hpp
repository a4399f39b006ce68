// What the floor tools ask the X server about other programs' windows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace kelo::bench {

inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The window's _NET_WM_PID, when it has one.
inline std::optional<std::uint32_t> pidOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<std::uint32_t> pid;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
        pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return pid;
}

}  // namespace kelo::bench
