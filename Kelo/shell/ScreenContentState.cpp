/*
 * Holds the published state of one screen's panel and announces changes through Qt signals. The
 * setters pass through publish(), which drops equal values and then emits the field's own signal
 * followed by changed(). Island segments, the felpo layout and the island model live in an
 * IslandCompactState, whose signals the constructor forwards as this object's own. The compact
 * view factories cannot be compared, so every set announces.
 */
#include "Kelo/shell/ScreenContentState.hpp"

namespace kelo {

namespace {

// Assigns and announces when the value differs.
template <typename T, typename Signal>
void publish(ScreenContentState* state, T& field, T value, Signal signal) {
    // Comparing first is what stops a repeated value, such as a second setExpanded(true), from
    // emitting anything.
    if (field == value) return;
    field = std::move(value);
    // Calls the signal through its member pointer; the specific signal goes out before changed(),
    // so listeners of changed() see every field already updated.
    emit(state->*signal)();
    emit state->changed();
}

}  // namespace

ScreenContentState::ScreenContentState(IslandActivityModel* island, QObject* parent)
    : QObject(parent),
      compact_(island) {
    // The compact state announces only changes; the panel hears them as its own.
    auto forward = [this](auto compactSignal, auto ownSignal) {
        connect(&compact_, compactSignal, this, [this, ownSignal] {
            emit(this->*ownSignal)();
            emit changed();
        });
    };
    forward(&IslandCompactState::segmentsChanged, &ScreenContentState::islandSegmentsChanged);
    forward(&IslandCompactState::felpoChanged, &ScreenContentState::felpoChanged);
    forward(&IslandCompactState::islandChanged, &ScreenContentState::islandChanged);
}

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
    // The curve is stored before publish() so listeners read the new curve along with the new
    // size; it is stored even when the size is equal and nothing is emitted.
    collapsedSizeCurve_ = curve;
    publish(this, collapsedSize_, v, &ScreenContentState::collapsedSizeChanged);
}
void ScreenContentState::setExpandedSize(Size v) {
    publish(this, expandedSize_, v, &ScreenContentState::expandedSizeChanged);
}
void ScreenContentState::setCoverTint(const CoverTintInputs& v) {
    publish(this, coverTint_, v, &ScreenContentState::coverTintChanged);
}
void ScreenContentState::setIslandSegments(std::vector<IslandSegment> v) {
    // Equal values are dropped and announcements are made by the compact state; they reach
    // listeners through the forwarding set up in the constructor.
    compact_.setSegments(std::move(v));
}
void ScreenContentState::setFelpo(KeloFelpoLayout v) {
    compact_.setFelpo(std::move(v));
}

void ScreenContentState::setCompactLeading(CompactViewFactory factory) {
    compactLeading_ = std::move(factory);
    // Emitted on every call, even with an identical factory, because std::function values cannot
    // be compared.
    emit compactLeadingChanged();
    emit changed();
}

void ScreenContentState::setCompactTrailing(CompactViewFactory factory) {
    compactTrailing_ = std::move(factory);
    emit compactTrailingChanged();
    emit changed();
}

void ScreenContentState::setIsland(IslandActivityModel* island) {
    compact_.setIsland(island);
}

}  // namespace kelo
