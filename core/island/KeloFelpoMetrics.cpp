/*
 * Derives the mascot's sizes and the pill's insets from the pill height. Every inset, gap and
 * minimum width switches to its music variant whenever the segment list holds music. Picture rows
 * become points through scale, which the paw functions use to find where the pill's bottom edge
 * cuts the picture and how far the fingertips hang below it. The last two functions size the
 * collapsed window for the paws and find the band under the pill that belongs to them.
 */
#include "core/island/KeloFelpoMetrics.hpp"

#include <algorithm>

namespace kelo::KeloFelpoMetrics {

double felpoHeight(double pillHeight) {
    // A 26-point pill gives 25, and any height at or below 2 gives 1, so scale is never zero for
    // finite heights.
    return std::max(1.0, pillHeight - heightReduction);
}

Size felpoSize(double pillHeight) {
    const double m = felpoHeight(pillHeight);
    return {aspect * m, m};
}

double scale(double pillHeight) {
    return felpoHeight(pillHeight) / imageRows;
}

double musicLeadingInset(double pillHeight) {
    // Subtracts felpoAlphaLeftPx picture pixels, converted to points by scale, from
    // musicVisibleInset: at 26 that is 12 − 2 × 25/96 ≈ 11.479.
    return musicVisibleInset - felpoAlphaLeftPx * scale(pillHeight);
}

bool hasMusic(const std::vector<IslandSegment>& segments) {
    return std::find(segments.begin(), segments.end(), IslandSegment::music) != segments.end();
}

double effectiveLeadingInset(const std::vector<IslandSegment>& segments, double pillHeight) {
    return hasMusic(segments) ? musicLeadingInset(pillHeight) : leadingInset;
}

double effectiveGap(const std::vector<IslandSegment>& segments) {
    return hasMusic(segments) ? musicGap : gap;
}

double effectiveTrailingInset(const std::vector<IslandSegment>& segments) {
    return hasMusic(segments) ? musicTrailingInset : trailingInset;
}

double effectiveMinTrailingInset(const std::vector<IslandSegment>& segments) {
    return hasMusic(segments) ? musicMinTrailingInset : minTrailingInset;
}

double effectiveMinActiveWidth(const std::vector<IslandSegment>& segments) {
    return hasMusic(segments) ? minMusicActiveWidth : minActiveWidth;
}

double segmentWidth(IslandSegment segment) {
    switch (segment) {
        case IslandSegment::music:
            return 44;
        case IslandSegment::pomodoro:
            return 52;
        case IslandSegment::meeting:
            return 72;
        case IslandSegment::caffeine:
            return 16;
    }
    return 0;
}

double reservedLeading(double pillHeight) {
    // Uses the non-music inset and gap whatever the segments. At 26 this gives 23.4375 + 18 + 28 =
    // 69.4375.
    return felpoSize(pillHeight).width + leadingInset + gap;
}

double reservedLeading(double pillHeight, const std::vector<IslandSegment>& segments) {
    // The same sum with the music-aware inset and gap: with music at 26 it is about 11.479 +
    // 23.4375 + 22.
    return effectiveLeadingInset(segments, pillHeight) + felpoSize(pillHeight).width + effectiveGap(segments);
}

double minReservedLeading(double pillHeight) {
    // The tightest leading room, with minGap in place of gap.
    return felpoSize(pillHeight).width + leadingInset + minGap;
}

double verticalOffset(double pillHeight, KeloFelpoPawStyle style) {
    // Overhang drops the picture a fixed 2.5 points, while insideFlush lowers it by three picture
    // rows, 3 × 25/96 at height 26.
    return style == KeloFelpoPawStyle::overhang ? pawOverhang : 3 * scale(pillHeight);
}

double cutRow(double pillHeight, KeloFelpoPawStyle style) {
    // With overhang at 26: (25 − 2.5) / (25/96) = 86.4.
    return (felpoHeight(pillHeight) - verticalOffset(pillHeight, style)) / scale(pillHeight);
}

double fingertipOverhang(double pillHeight, KeloFelpoPawStyle style) {
    // The fingertips end at fingertipRow, 3 rows above the picture's bottom, so they reach below
    // the pill by the offset minus those rows. That is 2.5 − 3 × 25/96 at 26, and insideFlush
    // gives exactly 0.
    return std::max(0.0, verticalOffset(pillHeight, style) - (imageRows - fingertipRow) * scale(pillHeight));
}

double windowExtraBottom(KeloFelpoPawStyle style) {
    return style == KeloFelpoPawStyle::overhang ? pawOverhang + pawWindowSlack : 0;
}

Rect collapsedWindowFrame(const Rect& capsule, double extraBottom, double screenMinY) {
    // Grows by extraBottom but not below screenMinY, and never by a negative amount when the
    // capsule already sits lower. A capsule at y 2 with 3.5 requested grows by only 2.
    const double grow = std::max(0.0, std::min(capsule.minY() - screenMinY, extraBottom));
    return {capsule.minX(), capsule.minY() - grow, capsule.width(), capsule.height() + grow};
}

double inertBottomStrip(double windowHeight, double capsuleHeight, double extraBottom) {
    // Gives nothing when no paw room is requested, or when the window is taller than capsule plus
    // paw room by more than half a point, as an open panel is. Otherwise the whole surplus height
    // is the strip.
    if (extraBottom <= 0 || windowHeight > capsuleHeight + extraBottom + 0.5) return 0;
    return std::max(0.0, windowHeight - capsuleHeight);
}

}  // namespace kelo::KeloFelpoMetrics
