/*
 * Holds the compact view's inputs: the segments, the mascot layout and the activity model. Each
 * setter emits its matching signal only when the new value differs, so listeners such as the
 * compact view rebuild only on real changes.
 */
#include "Kelo/island/IslandCompactState.hpp"

#include "Kelo/island/IslandActivityModel.hpp"

namespace kelo {

IslandCompactState::IslandCompactState(IslandActivityModel* island, QObject* parent)
    : QObject(parent),
      island_(island) {}

IslandActivityModel* IslandCompactState::island() const {
    return island_;
}

void IslandCompactState::setSegments(std::vector<IslandSegment> value) {
    if (segments_ == value) return;
    segments_ = std::move(value);
    emit segmentsChanged();
}

void IslandCompactState::setFelpo(KeloFelpoLayout value) {
    if (felpo_ == value) return;
    felpo_ = std::move(value);
    emit felpoChanged();
}

void IslandCompactState::setIsland(IslandActivityModel* island) {
    // A QPointer reads as null once its model is gone, so setting null after that returns here
    // without a signal.
    if (island_ == island) return;
    island_ = island;
    emit islandChanged();
}

}  // namespace kelo
