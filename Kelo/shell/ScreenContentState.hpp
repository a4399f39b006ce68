#pragma once

#include "core/artwork/CoverTintLayers.hpp"
#include "core/shell/MotionCurve.hpp"
#include "core/shell/ShellPreferences.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"
#include "Kelo/island/IslandCompactState.hpp"

#include <functional>
#include <QObject>
#include <vector>

class QWidget;

namespace kelo {

class IslandActivityModel;

// What one screen's panel must draw. The panel controller writes most of it,
// the coordinator the compact views, the island model and the callbacks; the
// shell content view and the pill's compact view read it. Main thread only.
//
// Every published field has a change signal, emitted only when the value
// changes, followed by `changed()`.
class ScreenContentState final : public QObject {
    Q_OBJECT
public:
    // A view beside the notch. A factory, not a widget: each panel builds its own.
    using CompactViewFactory = std::function<QWidget*(QWidget* parent)>;

    explicit ScreenContentState(IslandActivityModel* island = nullptr, QObject* parent = nullptr);

    bool expanded() const { return expanded_; }
    bool contentMounted() const { return contentMounted_; }
    bool contentVisible() const { return contentVisible_; }
    bool compactVisible() const { return compactVisible_; }
    ShellStyle style() const { return style_; }
    double topInset() const { return topInset_; }
    double opacity() const { return opacity_; }
    SurfaceStylePreference surfaceStyle() const { return surfaceStyle_; }
    ClosedSurfacePreference closedSurface() const { return closedSurface_; }
    Size collapsedSize() const { return collapsedSize_; }
    Size expandedSize() const { return expandedSize_; }
    // Empty when the notch shows nothing on that side.
    const CompactViewFactory& compactLeading() const { return compactLeading_; }
    const CompactViewFactory& compactTrailing() const { return compactTrailing_; }
    const std::vector<IslandSegment>& islandSegments() const { return compact_.segments(); }
    const KeloFelpoLayout& felpo() const { return compact_.felpo(); }
    IslandActivityModel* island() const { return compact_.island(); }
    // The music model's tint, its switches and whether the primary source
    // plays: what the cover-tint layers show.
    const CoverTintInputs& coverTint() const { return coverTint_; }
    // The closed island's share, which the pill's compact view reads.
    IslandCompactState& compact() { return compact_; }

    void setExpanded(bool value);
    void setContentMounted(bool value);
    void setContentVisible(bool value);
    void setCompactVisible(bool value);
    void setStyle(ShellStyle value);
    void setTopInset(double value);
    void setOpacity(double value);
    void setSurfaceStyle(SurfaceStylePreference value);
    void setClosedSurface(ClosedSurfacePreference value);
    // How the next surface changes animate (the controller's cross-fade, or none).
    void setSurfaceTransition(MotionCurve curve) { surfaceTransition_ = curve; }
    const MotionCurve& surfaceTransition() const { return surfaceTransition_; }
    // `curve` is how the closed island moves to its new size (the panel controller's resize spring), none for a jump.
    void setCollapsedSize(Size value, MotionCurve curve = MotionCurve::none());
    const MotionCurve& collapsedSizeCurve() const { return collapsedSizeCurve_; }
    void setExpandedSize(Size value);
    // Factories cannot be compared: every set announces a change.
    void setCompactLeading(CompactViewFactory factory);
    void setCompactTrailing(CompactViewFactory factory);
    void setIslandSegments(std::vector<IslandSegment> value);
    void setFelpo(KeloFelpoLayout value);
    void setIsland(IslandActivityModel* island);
    void setCoverTint(const CoverTintInputs& value);

    // Plain callbacks, set by the coordinator right after it creates the controller.
    std::function<void()> onTapCollapsed;
    std::function<void()> onHideNow;
    std::function<void()> onClosePanel;
    std::function<void()> onOpenSettings;

signals:
    void expandedChanged();
    void contentMountedChanged();
    void contentVisibleChanged();
    void compactVisibleChanged();
    void styleChanged();
    void topInsetChanged();
    void opacityChanged();
    void surfaceStyleChanged();
    void closedSurfaceChanged();
    void collapsedSizeChanged();
    void expandedSizeChanged();
    void compactLeadingChanged();
    void compactTrailingChanged();
    void islandSegmentsChanged();
    void felpoChanged();
    void islandChanged();
    void coverTintChanged();
    // After any of the above.
    void changed();

private:
    bool expanded_ = false;
    bool contentMounted_ = false;
    bool contentVisible_ = false;
    bool compactVisible_ = true;
    ShellStyle style_ = ShellStyle::pill;
    double topInset_ = 10;
    double opacity_ = 1.0;
    SurfaceStylePreference surfaceStyle_ = SurfaceStylePreference::automatic;
    ClosedSurfacePreference closedSurface_ = ClosedSurfacePreference::solidBlack;
    Size collapsedSize_{200, 32};
    MotionCurve collapsedSizeCurve_;
    MotionCurve surfaceTransition_;
    Size expandedSize_{540, 340};
    CompactViewFactory compactLeading_;
    CompactViewFactory compactTrailing_;
    CoverTintInputs coverTint_;
    IslandCompactState compact_;
};

}  // namespace kelo
