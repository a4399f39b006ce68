#include "Kelo/shell/ScreenContentState.hpp"

#include "Kelo/island/IslandActivityModel.hpp"

namespace kelo {

namespace {

// Assigns and announces when the value differs.
template <typename T, typename Signal>
void publish(ScreenContentState* state, T& field, T value, Signal signal) {
    if (field == value) return;
    field = std::move(value);
    emit(state->*signal)();
    emit state->changed();
}

}  // namespace

ScreenContentState::ScreenContentState(IslandActivityModel* island, QObject* parent)
    : QObject(parent),
      island_(island) {}

void ScreenContentState::setExpanded(bool v) {
    publish(this, expanded_, v, &ScreenContentState::expandedChanged);
}
void ScreenContentState::setContentMounted(bool v) {
    publish(this, contentMounted_, v, &ScreenContentState::contentMountedChanged);
}
void ScreenContentState::setContentVisible(bool v) {
    publish(this, contentVisible_, v, &ScreenContentState::contentVisibleChanged);
}
void ScreenContentState::setCompactVisible(bool v) {
    publish(this, compactVisible_, v, &ScreenContentState::compactVisibleChanged);
}
void ScreenContentState::setStyle(ShellStyle v) {
    publish(this, style_, v, &ScreenContentState::styleChanged);
}
void ScreenContentState::setTopInset(double v) {
    publish(this, topInset_, v, &ScreenContentState::topInsetChanged);
}
void ScreenContentState::setOpacity(double v) {
    publish(this, opacity_, v, &ScreenContentState::opacityChanged);
}
void ScreenContentState::setSurfaceStyle(SurfaceStylePreference v) {
    publish(this, surfaceStyle_, v, &ScreenContentState::surfaceStyleChanged);
}
void ScreenContentState::setClosedSurface(ClosedSurfacePreference v) {
    publish(this, closedSurface_, v, &ScreenContentState::closedSurfaceChanged);
}
void ScreenContentState::setCollapsedSize(Size v, MotionCurve curve) {
    collapsedSizeCurve_ = curve;
    publish(this, collapsedSize_, v, &ScreenContentState::collapsedSizeChanged);
}
void ScreenContentState::setExpandedSize(Size v) {
    publish(this, expandedSize_, v, &ScreenContentState::expandedSizeChanged);
}
void ScreenContentState::setIslandSegments(std::vector<IslandSegment> v) {
    publish(this, islandSegments_, std::move(v), &ScreenContentState::islandSegmentsChanged);
}
void ScreenContentState::setFelpo(KeloFelpoLayout v) {
    publish(this, felpo_, std::move(v), &ScreenContentState::felpoChanged);
}

void ScreenContentState::setCompactLeading(CompactViewFactory factory) {
    compactLeading_ = std::move(factory);
    emit compactLeadingChanged();
    emit changed();
}

void ScreenContentState::setCompactTrailing(CompactViewFactory factory) {
    compactTrailing_ = std::move(factory);
    emit compactTrailingChanged();
    emit changed();
}

IslandActivityModel* ScreenContentState::island() const {
    return island_;
}

void ScreenContentState::setIsland(IslandActivityModel* island) {
    if (island_ == island) return;
    island_ = island;
    emit islandChanged();
    emit changed();
}

}  // namespace kelo
