#pragma once

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/TrackQuery.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Picks the search record that belongs to the playing track, or none.
//
// A tolerant pass takes titles and artists that contain one another as whole
// words, within 3 s of the track's length; when it finds nothing and the length
// is known, a strict pass takes only identical title and artist keys within 10 s.
namespace LRCLIBMatcher {

inline constexpr double durationTolerance = 3.0;
inline constexpr double relaxedDurationTolerance = 10.0;

// Highest score wins; ties go to the earlier record. A duration that is not a
// finite number counts as unknown.
std::optional<LRCLIBTrack> best(const std::vector<LRCLIBTrack>& candidates, const TrackQuery& query);

// The comparison key of the whole artist text and, when it differs, that of the
// primary artist: 'A, B' → {'a b', 'a'}. Empty keys are left out.
std::vector<std::string> artistKeys(std::string_view artist);

// Whether `part` (not empty) appears in `text` as whole words; both are
// comparison keys, words split by single spaces.
bool containsWords(std::string_view text, std::string_view part);

}  // namespace LRCLIBMatcher

}  // namespace kelo
