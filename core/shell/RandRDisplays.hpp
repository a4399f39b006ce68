#pragma once

#include "core/shell/KeloScreen.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One RandR output as the X server reports it.
struct RandROutput {
    std::uint32_t id = 0;
    std::string name;  // the connector: "eDP-1", "HDMI-1", ...
    bool connected = false;
    // The CRTC driving the output; 0 when the output is off.
    std::uint32_t crtc = 0;
    // The CRTC's rectangle in the server's pixels (top-left origin, y down).
    Rect bounds;
    Bytes edid;
    bool operator==(const RandROutput&) const = default;
};

// A RandR 1.5 monitor: the unit the toolkit makes a screen of.
struct RandRMonitor {
    std::string name;
    bool primary = false;
    std::vector<std::uint32_t> outputs;
    bool operator==(const RandRMonitor&) const = default;
};

struct RandRState {
    std::vector<RandROutput> outputs;  // in the server's order
    std::vector<RandRMonitor> monitors;
    bool operator==(const RandRState&) const = default;
};

// Turns RandR's outputs into the window server's display facts: display
// number = output id; online = connected (or lit); active = driven by a CRTC;
// mirroring = sharing a CRTC rectangle with an earlier display; built-in =
// an eDP, LVDS or DSI connector; identity from the EDID.
namespace RandRDisplays {

bool isBuiltInConnector(std::string_view connectorName);
// The output behind a toolkit screen: the first output of the monitor of that
// name, else the output of that name, else the active output covering
// exactly `nativeGeometry` (server pixels).
std::optional<std::uint32_t> displayID(const RandRState& state, std::string_view screenName,
                                       const Rect& nativeGeometry);
std::vector<std::uint32_t> onlineDisplays(const RandRState& state);
// Facts of every online display. Within a group of displays showing the same
// rectangle, the first one that has a toolkit screen (in `screenDisplays`
// order), else the first in server order, is the original and the others mirror it.
std::map<std::uint32_t, KeloDisplayInfo> displays(const RandRState& state,
                                                  const std::vector<std::uint32_t>& screenDisplays,
                                                  const std::function<Rect(const Rect&)>& toScreenSpace);
// The monitor's own name from its EDID, else `fallback`.
std::string displayName(const RandRState& state, std::uint32_t displayID, std::string_view fallback);

}  // namespace RandRDisplays

}  // namespace kelo
