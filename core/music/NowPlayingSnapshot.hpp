#pragma once

#include "core/music/NowPlayingTrack.hpp"

#include <optional>
#include <utility>

namespace kelo {

// What a reader of a player found: a track, or nothing (stopped, malformed or
// missing a required field), which ends that feed's track.
struct NowPlayingSnapshot {
    std::optional<NowPlayingTrack> track;

    static NowPlayingSnapshot nothing() { return {}; }
    static NowPlayingSnapshot of(NowPlayingTrack value) { return NowPlayingSnapshot{std::move(value)}; }

    bool isNothing() const { return !track.has_value(); }

    bool operator==(const NowPlayingSnapshot&) const = default;
};

}  // namespace kelo
