#pragma once

#include "core/shell/RandRDisplays.hpp"

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace kelo {

// Reads RandR's outputs, their CRTCs, EDIDs and (from RandR 1.5) monitors.
namespace X11RandR {

// Nothing when the server lacks RandR 1.2 or a request fails.
std::optional<RandRState> read(xcb_connection_t* connection, std::uint32_t root);
// The root window of the screen that $DISPLAY names (screen 0 when it names none).
std::uint32_t defaultRoot(xcb_connection_t* connection);

}  // namespace X11RandR

}  // namespace kelo
