/*
 * Turns a screen snapshot into display candidates, filters them down to the usable ones and gives
 * each screen a key. candidates merges the toolkit's screens with the window server's online list
 * by display number, keeping first-seen order. It fills each candidate from the screen object when
 * there is one, else from the server's bounds. usable runs that list through KeloScreenFilter and
 * maps the included numbers back to their screens. uniqueKeys and descriptors pair screens and
 * keys by index, so both should get the same list.
 */
#include "core/shell/KeloScreenDiscovery.hpp"

#include "core/text/NumberText.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace kelo {

KeloDisplayInfo KeloScreenSnapshot::display(std::uint32_t displayID) const {
    const auto it = displays.find(displayID);
    return it == displays.end() ? KeloDisplayInfo{} : it->second;
}

namespace KeloScreenDiscovery {

KeloScreenCandidates candidates(const KeloScreenSnapshot& snapshot) {
    KeloScreenCandidates out;
    std::vector<std::uint32_t> order;
    for (const auto& screen : snapshot.screens) {
        // Screens without a display number are left out, and a repeated number keeps its first
        // screen.
        if (!screen.displayID || out.screens.count(*screen.displayID) > 0) continue;
        out.screens.emplace(*screen.displayID, screen);
        order.push_back(*screen.displayID);
    }
    // Online displays not already placed by a screen follow in the server's order.
    for (std::uint32_t id : snapshot.onlineDisplays) {
        if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    // An empty online list means the server gave no answer, so every candidate counts as active;
    // otherwise a number missing from displays reads as inactive.
    const bool everyDisplayActive = snapshot.onlineDisplays.empty();
    for (std::uint32_t id : order) {
        const KeloDisplayInfo info = snapshot.display(id);
        KeloScreenCandidate c;
        c.displayID = id;
        if (const auto it = out.screens.find(id); it != out.screens.end()) {
            c.frame = it->second.frame;
            // Any positive top inset counts as a notch here, which can differ from the
            // descriptor's hasNotch.
            c.hasNotch = it->second.safeAreaInsets.top > 0;
            c.hasNSScreen = true;
        } else {
            c.frame = info.bounds;
        }
        c.isMirrored = info.mirrorsDisplay != 0;
        c.isActive = everyDisplayActive || info.isActive;
        c.isBuiltIn = info.isBuiltIn;
        out.list.push_back(c);
    }
    return out;
}

KeloUsableScreens usable(const KeloScreenSnapshot& snapshot) {
    const KeloScreenCandidates found = candidates(snapshot);
    KeloUsableScreens out{KeloScreenFilter::filter(found.list), {}};
    // Only candidates with a screen object pass the filter, so each included number finds its
    // screen here.
    for (const auto& c : out.result.included) {
        if (const auto it = found.screens.find(c.displayID); it != found.screens.end()) {
            out.screens.push_back(it->second);
        }
    }
    return out;
}

}  // namespace KeloScreenDiscovery

namespace ScreenKeys {

std::vector<std::string> uniqueKeys(const std::vector<KeloScreen>& screens, const KeloScreenSnapshot& snapshot) {
    std::map<std::string, int> counts;
    std::set<std::string> taken;
    std::vector<std::string> keys;
    keys.reserve(screens.size());
    for (const auto& screen : screens) {
        std::string key = screen.localizedName;
        if (screen.displayID) {
            const KeloDisplayInfo info = snapshot.display(*screen.displayID);
            // Unknown display numbers read as zero vendor, model and serial, giving name#0-0-0.
            key += "#" + text::formatInteger(info.vendorNumber) + "-" + text::formatInteger(info.modelNumber) + "-" +
                   text::formatInteger(info.serialNumber);
        }
        // A name may itself end in "@2": skip any count whose key an earlier screen already has.
        int& seen = counts[key];
        std::string unique;
        do {
            unique = seen == 0 ? key : key + "@" + text::formatInteger(seen + 1);
            ++seen;
        } while (!taken.insert(unique).second);
        keys.push_back(std::move(unique));
    }
    return keys;
}

std::vector<KeloDisplayDescriptor> descriptors(const std::vector<KeloScreen>& screens,
                                               const std::vector<std::string>& keys,
                                               const KeloScreenSnapshot& snapshot) {
    std::vector<KeloDisplayDescriptor> out;
    for (std::size_t i = 0; i < screens.size() && i < keys.size(); ++i) {
        const KeloScreen& s = screens[i];
        out.push_back({
            .id = keys[i],
            .name = s.localizedName,
            .isBuiltIn = s.displayID && snapshot.display(*s.displayID).isBuiltIn,
            .isMain = i == 0,
            .hasNotch = s.metrics().hasNotch(),
        });
    }
    return out;
}

}  // namespace ScreenKeys

}  // namespace kelo
