#pragma once

#include "core/music/MediaSource.hpp"
#include "core/nowplaying/SystemNowPlayingState.hpp"

#include <string>
#include <string_view>

namespace kelo::SystemNowPlayingMapper {

// Every system source's id begins with it.
inline constexpr std::string_view idPrefix = "system:";

std::string sourceID(std::string_view bundleID);
bool isSystemID(std::string_view id);
// The source of the elected application: named after the parent application
// when there is one, with no controls once a send has failed.
MediaSource source(const SystemNowPlayingState& state, int sendFailures);

}  // namespace kelo::SystemNowPlayingMapper
