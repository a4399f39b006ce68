/*
 * Reads and writes the reader's on/off switch under currentKey. resolve turns whatever is stored
 * into a Bool, defaulting to on.
 */
#include "core/nowplaying/SystemNowPlayingPreference.hpp"

#include "core/settings/Defaults.hpp"

namespace kelo::SystemNowPlayingPreference {

bool resolve(const std::optional<DefaultsValue>& stored) {
    if (stored) {
        if (const bool* value = stored->get<bool>()) return *value;
    }
    return true;
}

bool load(const Defaults& defaults) {
    return resolve(defaults.object(currentKey));
}

void save(bool enabled, Defaults& defaults) {
    defaults.set(currentKey, DefaultsValue(enabled));
}

}  // namespace kelo::SystemNowPlayingPreference
