/*
 * Turns island segments into their raw text and back, with parsing done by enumFromString over the
 * full case list. It also reports whether one segment's activity is going on by reading the
 * matching flag of an IslandActivity.
 */
#include "core/island/IslandSegment.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string toString(IslandSegment segment) {
    switch (segment) {
        case IslandSegment::music:
            return "music";
        case IslandSegment::pomodoro:
            return "pomodoro";
        case IslandSegment::meeting:
            return "meeting";
        case IslandSegment::caffeine:
            return "caffeine";
    }
    // Reached only for a value outside the four cases, which then falls back to the first case's
    // text.
    return "music";
}

std::optional<IslandSegment> islandSegmentFromString(std::string_view text) {
    return enumFromString<IslandSegment>(text, kAllIslandSegments);
}

bool IslandActivity::isActive(IslandSegment segment) const {
    switch (segment) {
        case IslandSegment::music:
            return musicPlaying;
        case IslandSegment::pomodoro:
            return pomodoroActive;
        case IslandSegment::meeting:
            return meetingSoon;
        case IslandSegment::caffeine:
            return caffeineOn;
    }
    // A value outside the four cases counts as inactive.
    return false;
}

}  // namespace kelo
