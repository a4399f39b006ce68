#pragma once

#include "core/island/IslandSegment.hpp"
#include "core/island/KeloFelpoLayout.hpp"
#include "core/support/Geometry.hpp"

#include <optional>
#include <vector>

namespace kelo {

// Whether and where the mascot stands in a pill, and how big that pill is.
namespace KeloFelpoPlanner {

// The height of a pill with segments.
inline constexpr double activePillHeight = 26;
inline constexpr double idlePillHeight = 24;
inline constexpr double maxWidth = 200;

bool isOn(bool enabled, bool assetsAvailable, bool isPill);
KeloFelpoMode mode(bool felpoOn, const std::vector<IslandSegment>& segments);
std::optional<KeloFelpoImage> image(KeloFelpoMode mode);
// The segments' widths plus 8 between neighbours.
double groupWidth(const std::vector<IslandSegment>& segments);
Size collapsedSize(const std::vector<IslandSegment>& segments);
KeloFelpoLayout layout(KeloFelpoMode mode, const std::vector<IslandSegment>& segments, Size size);

}  // namespace KeloFelpoPlanner

}  // namespace kelo
