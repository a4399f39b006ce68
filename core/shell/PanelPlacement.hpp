#pragma once

#include "core/island/IslandSegment.hpp"
#include "core/island/KeloFelpoLayout.hpp"
#include "core/shell/ActivationZone.hpp"
#include "core/shell/PanelGeometry.hpp"
#include "core/shell/ScreenMetrics.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

#include <optional>
#include <vector>

namespace kelo {

// Where one active screen's panel goes at a rebuild: its closed and open
// frames, its hover zone, what a pill shows, and the content's top inset.
// A pill is laid out as an island; a notch hangs from the camera housing (or
// the virtual notch), widened by the compact sides. A closed frame that cannot
// be used on its screen gives way to the virtual notch.
namespace PanelPlacement {

// The pill size handed to the notch geometry, and the radius of the outline's
// top ears around the closed and the open body (NotchGeometry::radii of the notch).
inline constexpr Size kPillSize{180, 28};
inline constexpr double kCollapsedTopRadius = 6;
inline constexpr double kExpandedTopRadius = 19;

struct Input {
    ShellStyle style = ShellStyle::notch;
    ScreenMetrics screen;
    Size expandedSize;
    // Pill only: the activities going on, and whether the mascot is wanted and its pictures load.
    IslandActivity activity;
    bool felpoEnabled = false;
    bool felpoAssetsAvailable = false;
    // Notch only: the compact candidate's sides, 0 without a candidate.
    double compactLeading = 0;
    double compactTrailing = 0;
};

struct Plan {
    PanelFrames frames;
    ActivationZone zone;
    std::vector<IslandSegment> segments;
    KeloFelpoLayout felpo;
    double topInset = 0;
    // The computed closed frame when it was unusable and the virtual notch took its place.
    std::optional<Rect> rejectedCollapsed;

    bool operator==(const Plan&) const = default;
};

Plan plan(const Input& input);

}  // namespace PanelPlacement

}  // namespace kelo
