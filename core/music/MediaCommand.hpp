#pragma once

#include "core/music/MediaSource.hpp"

#include <optional>
#include <string>

namespace kelo {

enum class MediaCommand { play, pause, togglePlayPause, next, previous };

std::string toString(MediaCommand command);

namespace MediaCommandPlanner {

// The command to send to `source` for the one the user asked, or nothing when
// the source cannot take it. A toggle becomes play or pause once the state is known.
std::optional<MediaCommand> resolve(MediaCommand requested, const MediaSource& source);

}  // namespace MediaCommandPlanner

}  // namespace kelo
