#pragma once

#include "core/settings/DefaultsValue.hpp"

#include <optional>
#include <string_view>

namespace kelo {

class Defaults;

// The on/off switch of the system now-playing reader; on unless the user turned it off.
namespace SystemNowPlayingPreference {

inline constexpr std::string_view currentKey = "kelo.music.systemNowPlaying.v1";
// An earlier key, never read or written.
inline constexpr std::string_view legacyKey = "kelo.music.adapterEnabled";

// The stored Bool; true when nothing or anything else is stored.
bool resolve(const std::optional<DefaultsValue>& stored);
bool load(const Defaults& defaults);
void save(bool enabled, Defaults& defaults);

}  // namespace SystemNowPlayingPreference

}  // namespace kelo
