#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What a pill island can carry. The list of all cases is the pill's priority order.
enum class IslandSegment { music, pomodoro, meeting, caffeine };
inline constexpr std::array kAllIslandSegments{IslandSegment::music, IslandSegment::pomodoro, IslandSegment::meeting,
                                               IslandSegment::caffeine};

std::string toString(IslandSegment segment);
// Exact raw values only: "Music" gives nothing.
std::optional<IslandSegment> islandSegmentFromString(std::string_view text);

// Which activities are going on.
struct IslandActivity {
    bool musicPlaying = false;
    bool pomodoroActive = false;
    bool meetingSoon = false;
    bool caffeineOn = false;

    bool isActive(IslandSegment segment) const;
    bool isIdle() const { return !musicPlaying && !pomodoroActive && !meetingSoon && !caffeineOn; }

    bool operator==(const IslandActivity&) const = default;
};

}  // namespace kelo
