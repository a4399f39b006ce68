#pragma once

#include "core/shell/KeloDisplayTargeting.hpp"
#include "core/shell/KeloScreen.hpp"
#include "core/shell/KeloScreenFilter.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace kelo {

// Everything the platform said about the screens at one moment.
struct KeloScreenSnapshot {
    // The toolkit's screens, main screen first.
    std::vector<KeloScreen> screens;
    // The window server's online displays in its order; empty when it could not say.
    std::vector<std::uint32_t> onlineDisplays;
    // What the window server says of each display number it knows.
    std::map<std::uint32_t, KeloDisplayInfo> displays;

    // The window server's answer for a number, or the unknown-display default.
    KeloDisplayInfo display(std::uint32_t displayID) const;
    bool operator==(const KeloScreenSnapshot&) const = default;
};

struct KeloScreenCandidates {
    std::vector<KeloScreenCandidate> list;
    std::map<std::uint32_t, KeloScreen> screens;  // by display number
};

struct KeloUsableScreens {
    KeloScreenFilterResult result;
    std::vector<KeloScreen> screens;  // of the included displays, in order
};

// Lists every display the toolkit or the window server knows and keeps those
// fit to carry a panel.
namespace KeloScreenDiscovery {

// The toolkit's screens that have a display number, then the window server's
// other online displays. Without an online list every display counts as active.
KeloScreenCandidates candidates(const KeloScreenSnapshot& snapshot);
KeloUsableScreens usable(const KeloScreenSnapshot& snapshot);

}  // namespace KeloScreenDiscovery

// The screen key: the identity of a screen in panels, style overrides and the
// chosen display. "name#vendor-model-serial", "@n" for the n-th repeat; a
// count whose key is already taken in the list (a name ending in "@2") is skipped.
namespace ScreenKeys {

std::vector<std::string> uniqueKeys(const std::vector<KeloScreen>& screens, const KeloScreenSnapshot& snapshot);
// One descriptor per screen below the number of keys; the first is the main one.
std::vector<KeloDisplayDescriptor> descriptors(const std::vector<KeloScreen>& screens,
                                               const std::vector<std::string>& keys,
                                               const KeloScreenSnapshot& snapshot);

}  // namespace ScreenKeys

}  // namespace kelo
