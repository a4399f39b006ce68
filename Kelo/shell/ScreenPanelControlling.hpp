#pragma once

#include "core/island/IslandSegment.hpp"
#include "core/island/KeloFelpoLayout.hpp"
#include "core/shell/PanelGeometry.hpp"
#include "core/shell/ShellPreferences.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kelo {

class IslandActivityModel;
class ScreenContentState;

// What the coordinator asks of one screen's panel controller. The real one
// owns a panel window; tests use a fake that records the calls.
class ScreenPanelControlling {
public:
    virtual ~ScreenPanelControlling() = default;

    virtual const std::string& screenKey() const = 0;
    virtual ScreenContentState& state() = 0;

    virtual void apply(const PanelFrames& frames, ShellStyle style, double topInset,
                       const ShellPreferences& preferences, const std::vector<IslandSegment>& islandSegments,
                       const KeloFelpoLayout& felpo) = 0;
    virtual void setExpanded(bool expanded) = 0;
    virtual bool isExpanded() const = 0;
    virtual void prepareExpandedContent() = 0;
    virtual void setMissionControlHidden(bool hidden, bool animated) = 0;
    virtual bool isMissionControlHidden() const = 0;
    virtual void reassert() = 0;
    virtual bool panelIsInside(const Rect& screenFrame) const = 0;

    // Shown: ordered front at its current window frame; hidden: ordered out.
    virtual void setShown(bool shown) = 0;
    virtual bool isShown() const = 0;
    virtual bool windowIsVisible() const = 0;
    virtual bool isKey() const = 0;
    virtual void makeKey() = 0;
    virtual void scheduleShadowRefresh() = 0;

    virtual Rect collapsedFrame() const = 0;
    virtual Rect expandedFrame() const = 0;
    virtual double pawExtra() const = 0;
    virtual ShellStyle style() const = 0;
    // The open frame while open, else the island grown downward by the paw strip.
    virtual Rect currentWindowFrame() const = 0;
    virtual void setIsland(IslandActivityModel* island) = 0;

    // The panel window's level and behaviours, for the pill diagnostics.
    virtual int windowLevel() const = 0;
    virtual std::string collectionBehaviourDescription() const = 0;

    std::function<void()> onMouseEntered;
    std::function<void()> onMouseExited;
    std::function<void()> onResignKey;
    std::function<void()> onEscape;
    std::function<void(int digit)> onDigit;
    std::function<void(bool forward)> onTabStep;
};

}  // namespace kelo
