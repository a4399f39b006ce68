/*
 * Computes one screen's panel plan in two branches. A pill is laid out as an island from its
 * activity segments and mascot. Other styles build notch bodies from the pill size and the compact
 * sides, then wrap each body in a window frame with top ears. Afterwards, a closed frame that the
 * virtual notch check rejects is swapped for the virtual notch, while the open frame is kept.
 */
#include "core/shell/PanelPlacement.hpp"

#include "core/island/IslandGeometry.hpp"
#include "core/island/KeloFelpoPlanner.hpp"
#include "core/island/NotchGeometry.hpp"
#include "core/island/VirtualNotch.hpp"

namespace kelo::PanelPlacement {

Plan plan(const Input& input) {
    const ScreenMetrics& screen = input.screen;
    Plan result;
    // Starts disabled so the notch branch leaves the mascot off.
    result.felpo = KeloFelpoLayout::disabled();
    if (input.style == ShellStyle::pill) {
        // The mascot's on-state is settled first because it decides both which segments show and
        // how the island frames are sized.
        const bool felpoOn = KeloFelpoPlanner::isOn(input.felpoEnabled, input.felpoAssetsAvailable, true);
        result.segments = IslandGeometry::visibleSegments(input.activity, felpoOn);
        const auto island = IslandGeometry::frames(screen, input.expandedSize, result.segments, felpoOn);
        result.felpo = KeloFelpoPlanner::layout(KeloFelpoPlanner::mode(felpoOn, result.segments), result.segments,
                                                Size{island.collapsed.width(), island.collapsed.height()});
        result.frames = {island.collapsed, island.expanded};
        result.zone.rect = island.hoverZone;
    } else {
        const auto bodies = PanelGeometry::frames(input.style, screen, input.expandedSize, kPillSize,
                                                  input.compactLeading, input.compactTrailing);
        result.frames.collapsed = NotchGeometry::windowFrame(bodies.collapsed, kCollapsedTopRadius, screen.frame);
        result.frames.expanded = NotchGeometry::windowFrame(bodies.expanded, kExpandedTopRadius, screen.frame);
        result.zone = ActivationZone::make(result.frames.collapsed, screen.frame);
    }
    if (!VirtualNotch::isUsable(result.frames.collapsed, screen.frame)) {
        // The open frame stays; only the closed one and its zone move to the virtual notch.
        result.rejectedCollapsed = result.frames.collapsed;
        result.frames.collapsed = VirtualNotch::rect(screen);
        // The zone is rebuilt from the replacement frame, so a pill's own island hover zone is
        // dropped here as well.
        result.zone = ActivationZone::make(result.frames.collapsed, screen.frame);
    }
    result.topInset = PanelGeometry::contentTopInset(input.style, screen);
    return result;
}

}  // namespace kelo::PanelPlacement
