/*
 * Reads the icon colour the system tray asks for. It finds the owner of the screen-0 tray
 * selection, reads that window's colour property as 32-bit cardinals, and turns the first three
 * values into a QColor. Any missing connection, atom, owner or short property yields no colour.
 */
#include "Kelo/platform/x11/X11SystemTray.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <cstdlib>

namespace kelo {

std::optional<QColor> X11SystemTray::iconColourHint() {
    xcb_connection_t* c = X11Connection::shared();
    if (!c) return std::nullopt;
    const xcb_atom_t selection = X11Properties::atom(c, "_NET_SYSTEM_TRAY_S0");
    if (selection == XCB_ATOM_NONE) return std::nullopt;
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const xcb_window_t tray = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(owner);
    if (tray == XCB_WINDOW_NONE) return std::nullopt;
    // Twelve cardinals: normal, error, warning and success colours, 16 bits a channel.
    const auto colours =
        X11Properties::read32(c, tray, X11Properties::atom(c, "_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL);
    // Only the first three values, the red, green and blue of the normal colour, are used.
    if (colours.size() < 3) return std::nullopt;
    // Reduces a 16-bit channel to 8 bits by keeping its high byte, so 0x3366 becomes 0x33 (51).
    // Out-of-range values are clamped to 65535 first.
    const auto channel = [](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, 65535u) >> 8); };
    return QColor(channel(colours[0]), channel(colours[1]), channel(colours[2]));
}

}  // namespace kelo
