#pragma once

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/LyricsResult.hpp"

#include <optional>

namespace kelo {

class LyricsService {
public:
    // A record to a result: synced text that parses with time tags wins, then
    // plain text, then the instrumental flag; anything else is "not found".
    static LyricsResult map(const std::optional<LRCLIBTrack>& track);
};

}  // namespace kelo
