#pragma once

#include "core/island/IslandSegment.hpp"
#include "core/island/KeloFelpoLayout.hpp"

#include <QObject>
#include <QPointer>
#include <vector>

namespace kelo {

class IslandActivityModel;

// What the closed pill's compact view draws: the visible segments, the
// mascot's layout and the activity model they read. The shell writes it for
// each screen; the island only reads it. Main thread only.
class IslandCompactState final : public QObject {
    Q_OBJECT
public:
    explicit IslandCompactState(IslandActivityModel* island = nullptr, QObject* parent = nullptr);

    const std::vector<IslandSegment>& segments() const { return segments_; }
    const KeloFelpoLayout& felpo() const { return felpo_; }
    IslandActivityModel* island() const;

    // Each announces only a change.
    void setSegments(std::vector<IslandSegment> value);
    void setFelpo(KeloFelpoLayout value);
    void setIsland(IslandActivityModel* island);

signals:
    void segmentsChanged();
    void felpoChanged();
    void islandChanged();

private:
    std::vector<IslandSegment> segments_;
    KeloFelpoLayout felpo_ = KeloFelpoLayout::disabled();
    QPointer<IslandActivityModel> island_;
};

}  // namespace kelo
