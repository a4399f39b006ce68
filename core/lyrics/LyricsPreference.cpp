/*
 * Reads and writes the user's lyrics switch and gates lookups on it. load reads the stored value,
 * and resolve turns it into a flag. lookup either forwards to the service or answers the
 * completion with no result.
 */
#include "core/lyrics/LyricsPreference.hpp"

#include "core/lyrics/LyricsService.hpp"
#include "core/settings/Defaults.hpp"

namespace kelo::LyricsPreference {

bool load(const Defaults& defaults) {
    return resolve(defaults.object(currentKey));
}

void save(bool enabled, Defaults& defaults) {
    defaults.set(currentKey, DefaultsValue(enabled));
}

bool resolve(const std::optional<DefaultsValue>& stored) {
    if (stored) {
        if (const bool* value = stored->get<bool>()) return *value;
    }
    return true;
}

Action action(bool enabled, bool hasTrack) {
    if (!enabled) return Action::disabled;
    return hasTrack ? Action::lookup : Action::waitingForTrack;
}

std::optional<LyricsLookupHandle> lookup(bool enabled, const TrackQuery& query, LyricsService& service,
                                         bool ignoreCache,
                                         std::function<void(std::optional<LyricsLookupResult>)> completion) {
    if (!enabled) {
        // When the switch is off, the empty answer is posted to the main executor rather than
        // called inline, so the completion never runs inside this call.
        service.mainExecutor().post([completion = std::move(completion)] {
            if (completion) completion(std::nullopt);
        });
        return std::nullopt;
    }
    // The wrapper lets a caller pass an empty completion, in which case the result is dropped.
    return service.lookup(query, ignoreCache, [completion = std::move(completion)](LyricsLookupResult result) {
        if (completion) completion(std::move(result));
    });
}

}  // namespace kelo::LyricsPreference
