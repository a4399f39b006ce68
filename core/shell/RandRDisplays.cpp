/*
 * Answers display questions from a RandR snapshot: which output backs a named screen, which
 * outputs are online, and each online output's info with mirroring and EDID identity. An output is
 * active when it has a CRTC, and online when it is connected or active.
 */
#include "core/shell/RandRDisplays.hpp"

#include "core/shell/EDID.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace kelo::RandRDisplays {

namespace {

const RandROutput* outputWithID(const RandRState& state, std::uint32_t id) {
    const auto it = std::find_if(state.outputs.begin(), state.outputs.end(), [&](const auto& o) { return o.id == id; });
    return it == state.outputs.end() ? nullptr : &*it;
}

bool isOnline(const RandROutput& output) {
    // A disconnected output still driving a CRTC stays online, so it keeps an entry in the lists
    // below.
    return output.connected || output.crtc != 0;
}
bool isActive(const RandROutput& output) {
    return output.crtc != 0;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isBuiltInConnector(std::string_view name) {
    static constexpr std::array<std::string_view, 3> prefixes = {"eDP", "LVDS", "DSI"};
    // The prefixes match without regard to case, so "edp-1" and "LVDS1" both count as built in.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](auto p) { return startsWithIgnoringCase(name, p); });
}

std::optional<std::uint32_t> displayID(const RandRState& state, std::string_view screenName,
                                       const Rect& nativeGeometry) {
    // Three lookups in falling priority: a monitor with that name gives its first output, then an
    // output with that name, then the first active output whose bounds equal the given native
    // geometry.
    for (const auto& monitor : state.monitors) {
        if (monitor.name == screenName && !monitor.outputs.empty()) return monitor.outputs.front();
    }
    for (const auto& output : state.outputs) {
        if (output.name == screenName) return output.id;
    }
    for (const auto& output : state.outputs) {
        if (isActive(output) && output.bounds == nativeGeometry) return output.id;
    }
    return std::nullopt;
}

std::vector<std::uint32_t> onlineDisplays(const RandRState& state) {
    std::vector<std::uint32_t> ids;
    for (const auto& output : state.outputs) {
        if (isOnline(output)) ids.push_back(output.id);
    }
    return ids;
}

std::map<std::uint32_t, KeloDisplayInfo> displays(const RandRState& state,
                                                  const std::vector<std::uint32_t>& screenDisplays,
                                                  const std::function<Rect(const Rect&)>& toScreenSpace) {
    // Active outputs in the order that picks a mirror group's original first.
    std::vector<const RandROutput*> order;
    // Outputs behind the given screens come first, in that order, skipping unknown, inactive and
    // repeated IDs; the remaining active outputs follow in state order.
    for (std::uint32_t id : screenDisplays) {
        const RandROutput* output = outputWithID(state, id);
        if (output && isActive(*output) && std::find(order.begin(), order.end(), output) == order.end()) {
            order.push_back(output);
        }
    }
    for (const auto& output : state.outputs) {
        if (isActive(output) && std::find(order.begin(), order.end(), &output) == order.end()) {
            order.push_back(&output);
        }
    }

    std::map<std::uint32_t, KeloDisplayInfo> out;
    for (const auto& output : state.outputs) {
        if (!isOnline(output)) continue;
        KeloDisplayInfo info;
        info.isActive = isActive(output);
        // Inactive outputs get empty bounds, while active ones are converted with the caller's
        // function.
        info.bounds = info.isActive ? toScreenSpace(output.bounds) : Rect{};
        info.isBuiltIn = isBuiltInConnector(output.name);
        if (info.isActive) {
            // The first output in the order with identical native bounds is the original. For
            // example, if outputs 5 and 7 share bounds and only 7 is listed in the screen
            // displays, then 5 records 7 as the display it mirrors and 7 records none.
            const auto original = std::find_if(order.begin(), order.end(),
                                               [&](const RandROutput* o) { return o->bounds == output.bounds; });
            if (original != order.end() && (*original)->id != output.id) info.mirrorsDisplay = (*original)->id;
        }
        // Identity fields keep their defaults when the EDID does not parse.
        if (const auto identity = EDID::parse(output.edid)) {
            info.vendorNumber = identity->vendorNumber;
            info.modelNumber = identity->productCode;
            info.serialNumber = identity->serialNumber;
        }
        out.emplace(output.id, info);
    }
    return out;
}

// An unknown ID, an unparsable EDID or an empty EDID name falls back to the caller's text.
std::string displayName(const RandRState& state, std::uint32_t displayID, std::string_view fallback) {
    if (const RandROutput* output = outputWithID(state, displayID)) {
        if (const auto identity = EDID::parse(output->edid); identity && !identity->name.empty()) {
            return identity->name;
        }
    }
    return std::string(fallback);
}

}  // namespace kelo::RandRDisplays
