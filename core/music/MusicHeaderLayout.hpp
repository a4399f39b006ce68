#pragma once

#include "core/artwork/CoverLayout.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Where the Music tab's transport buttons go.
enum class MusicControlsPlacement {
    beside,  // at the right end of the header row
    below,  // on a row of their own under the progress bar
};

// Where the Music tab's title block goes.
enum class MusicTitlePlacement {
    besideCover,
    belowCover,
};

std::string toString(MusicControlsPlacement placement);
std::string toString(MusicTitlePlacement placement);
std::optional<MusicControlsPlacement> musicControlsPlacementFromString(std::string_view text);
std::optional<MusicTitlePlacement> musicTitlePlacementFromString(std::string_view text);

// The header's arrangement for one artwork shape and row width. Equal when
// every field is (the numbers compared exactly), so any change animates.
struct MusicHeaderPlan {
    CoverLayoutSize cover;
    MusicControlsPlacement controls = MusicControlsPlacement::beside;
    MusicTitlePlacement title = MusicTitlePlacement::besideCover;

    bool operator==(const MusicHeaderPlan&) const = default;
};

// The Music tab header's constants, in points, and its plan.
namespace MusicHeaderLayout {

inline constexpr double coverHeight = 72;
inline constexpr double spacing = 12;
inline constexpr double sideButtonSize = 28;
inline constexpr double playButtonSize = 34;
inline constexpr double controlsSpacing = 10;
inline constexpr double controlsWidth =
    sideButtonSize + controlsSpacing + playButtonSize + controlsSpacing + sideButtonSize;
inline constexpr double minTitleWidth = 150;
inline constexpr double titleFontSize = 15;
inline constexpr double artistFontSize = 12;
inline constexpr double statusFontSize = 11;

// Total: any input, NaN and infinities included, gives a plan. Artwork of
// 0 × 0 means none; a row width of 0 means not measured yet.
MusicHeaderPlan plan(double imageWidth, double imageHeight, double rowWidth);

}  // namespace MusicHeaderLayout

}  // namespace kelo
