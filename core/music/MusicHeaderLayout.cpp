/*
 * Converts the header's two placement enums to and from text, and plans the Music tab header for
 * one artwork shape and row width. The plan starts from a square cover 72 points high, or a wide
 * one when the aspect rule says wide16x9. As the row narrows it gives way in a fixed order: first
 * the controls move to their own row, then a wide cover's title drops below it, and last a wide
 * cover narrower than the row is scaled down.
 */
#include "core/music/MusicHeaderLayout.hpp"

#include "core/support/EnumText.hpp"

#include <array>
#include <cmath>

namespace kelo {

std::string toString(MusicControlsPlacement placement) {
    return placement == MusicControlsPlacement::below ? "below" : "beside";
}

std::string toString(MusicTitlePlacement placement) {
    return placement == MusicTitlePlacement::belowCover ? "belowCover" : "besideCover";
}

std::optional<MusicControlsPlacement> musicControlsPlacementFromString(std::string_view text) {
    static constexpr std::array cases{MusicControlsPlacement::beside, MusicControlsPlacement::below};
    return enumFromString<MusicControlsPlacement>(text, cases);
}

std::optional<MusicTitlePlacement> musicTitlePlacementFromString(std::string_view text) {
    static constexpr std::array cases{MusicTitlePlacement::besideCover, MusicTitlePlacement::belowCover};
    return enumFromString<MusicTitlePlacement>(text, cases);
}

namespace MusicHeaderLayout {

MusicHeaderPlan plan(double imageWidth, double imageHeight, double rowWidth) {
    MusicHeaderPlan result;
    result.cover = {coverHeight, coverHeight, CoverAspect::square};
    if (CoverAspectRule::decide(imageWidth, imageHeight) == CoverAspect::wide16x9) {
        // Dereferenced only after decide() said wide; 1920 × 1080 gives a 128 × 72 cover.
        const double ratio = *CoverAspectRule::ratio(imageWidth, imageHeight);
        result.cover = {coverHeight * ratio, coverHeight, CoverAspect::wide16x9};
    }
    // Not measured yet (or nonsense): everything on one row.
    if (!(std::isfinite(rowWidth) && rowWidth > 0)) return result;

    // Room the title and controls share beside the cover, after one spacing.
    const double beside = rowWidth - result.cover.width - spacing;
    // One row needs spacing + controls + 150 more: a square cover fits from 356 (356 − 72 − 12 −
    // 12 − 110 = 150), a wide one from 412.
    if (beside - spacing - controlsWidth >= minTitleWidth) return result;

    result.controls = MusicControlsPlacement::below;
    // A square cover never moves its title; a wide cover keeps it beside while beside ≥ 150, so at
    // 290 (290 − 128 − 12 = 150) it stays and at 289 it drops.
    if (result.cover.aspect == CoverAspect::square || beside >= minTitleWidth) return result;

    result.title = MusicTitlePlacement::belowCover;
    // Keeps the wide shape when shrinking: a row of 100 gives 100 × 72 / 128 = 56.25 high.
    if (rowWidth < result.cover.width) {
        const double wideWidth = result.cover.width;
        result.cover.width = rowWidth;
        result.cover.height = rowWidth * coverHeight / wideWidth;
    }
    return result;
}

}  // namespace MusicHeaderLayout

}  // namespace kelo
