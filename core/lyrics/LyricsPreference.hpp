#pragma once

#include "core/lyrics/LyricsResult.hpp"
#include "core/lyrics/TrackQuery.hpp"
#include "core/settings/DefaultsValue.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace kelo {

class Defaults;
class LyricsService;
class LyricsLookupHandle;

// The user's lyrics switch, kept as a Bool; absent (or of another type) means on.
namespace LyricsPreference {

enum class Action { disabled, waitingForTrack, lookup };

inline constexpr std::string_view currentKey = "kelo.music.lyricsAuto.v2";

bool load(const Defaults& defaults);
void save(bool enabled, Defaults& defaults);
bool resolve(const std::optional<DefaultsValue>& stored);
Action action(bool enabled, bool hasTrack);

// The service's lookup when enabled. Switched off nothing is looked up: no
// handle, and the completion gets none through the service's main executor.
std::optional<LyricsLookupHandle> lookup(bool enabled, const TrackQuery& query, LyricsService& service,
                                         bool ignoreCache,
                                         std::function<void(std::optional<LyricsLookupResult>)> completion);

}  // namespace LyricsPreference

}  // namespace kelo
