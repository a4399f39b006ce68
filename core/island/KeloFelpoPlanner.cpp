/*
 * Decides whether the mascot shows, which mode and picture follow from the segment list, and how
 * wide the collapsed pill must be. layout then places the mascot and the segment group inside a
 * pill of a given size. layout takes its mode and size as given and does not recompute them from
 * the segments.
 */
#include "core/island/KeloFelpoPlanner.hpp"

#include "core/island/KeloFelpoMetrics.hpp"

#include <algorithm>

namespace kelo::KeloFelpoPlanner {

namespace {
// Space between neighbouring segments, counted once per adjacent pair in groupWidth.
constexpr double segmentSpacing = 8;
}

bool isOn(bool enabled, bool assetsAvailable, bool isPill) {
    return enabled && assetsAvailable && isPill;
}

KeloFelpoMode mode(bool felpoOn, const std::vector<IslandSegment>& segments) {
    if (!felpoOn) return KeloFelpoMode::disabled;
    if (segments.empty()) return KeloFelpoMode::idleCentered;
    // Music anywhere in the list wins over other segments, so pomodoro plus music gives withMusic.
    return KeloFelpoMetrics::hasMusic(segments) ? KeloFelpoMode::withMusic : KeloFelpoMode::withActivity;
}

std::optional<KeloFelpoImage> image(KeloFelpoMode mode) {
    switch (mode) {
        case KeloFelpoMode::disabled:
            return std::nullopt;
        case KeloFelpoMode::withMusic:
            return KeloFelpoImage::headphones;
        case KeloFelpoMode::idleCentered:
        case KeloFelpoMode::withActivity:
            return KeloFelpoImage::looking;
    }
    return std::nullopt;
}

double groupWidth(const std::vector<IslandSegment>& segments) {
    if (segments.empty()) return 0;
    // One spacing per gap between neighbours. The empty check above keeps size() − 1 from wrapping
    // around.
    double width = segmentSpacing * static_cast<double>(segments.size() - 1);
    for (IslandSegment segment : segments) width += KeloFelpoMetrics::segmentWidth(segment);
    return width;
}

Size collapsedSize(const std::vector<IslandSegment>& segments) {
    using namespace KeloFelpoMetrics;
    // An idle pill is a fixed 64 × 24.
    if (segments.empty()) return {idleWidth, idlePillHeight};
    double width = effectiveLeadingInset(segments, activePillHeight) + felpoSize(activePillHeight).width +
                   effectiveGap(segments) + groupWidth(segments) + effectiveTrailingInset(segments);
    // Clamped between the minimum active width and maxWidth. Caffeine alone sums to 18 + 23.4375 +
    // 28 + 16 + 22 = 107.4375 and is raised to 130.
    width = std::min(std::max(width, effectiveMinActiveWidth(segments)), maxWidth);
    return {width, activePillHeight};
}

KeloFelpoLayout layout(KeloFelpoMode mode, const std::vector<IslandSegment>& segments, Size size) {
    using namespace KeloFelpoMetrics;
    const double W = size.width;
    const double H = size.height;
    KeloFelpoLayout result;
    result.mode = mode;
    result.size = size;
    if (mode == KeloFelpoMode::disabled) return result;

    const Size felpo = felpoSize(H);
    // The box's bottom lies `pawOverhang` below the pill's bottom edge.
    const double top = H - felpo.height + pawOverhang;
    result.image = image(mode);
    if (mode == KeloFelpoMode::idleCentered) {
        // Centred horizontally: in a 64 × 24 pill the 21.5625-wide mascot starts at 21.21875, with
        // top 24 − 23 + 2.5 = 3.5.
        result.felpoFrame = Rect((W - felpo.width) / 2, top, felpo.width, felpo.height);
        return result;
    }
    // Pinned at the leading inset; the mascot keeps its full size even when the pill is too
    // narrow.
    result.felpoFrame = Rect(effectiveLeadingInset(segments, H), top, felpo.width, felpo.height);
    const double group = groupWidth(segments);
    const double trailing = effectiveTrailingInset(segments);
    // Against the right end, but never closer than `minGap` to the mascot.
    const double contentX = std::max(W - trailing - group, result.felpoFrame.maxX() + minGap);
    // Trimmed to the room that is left, and floored at zero when the mascot alone fills the pill.
    // A 40-wide pill with meeting gives 0.
    const double contentWidth = std::max(0.0, std::min(W - contentX, group));
    // The content band spans the pill's full height.
    result.contentFrame = Rect(contentX, 0, contentWidth, H);
    return result;
}

}  // namespace kelo::KeloFelpoPlanner
