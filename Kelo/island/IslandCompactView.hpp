#pragma once

#include "core/island/IslandSegment.hpp"

#include <map>
#include <QPointer>
#include <QWidget>

namespace kelo {

class KeloFelpoView;
class IslandSegmentView;
class IslandCompactState;

// The closed pill's content on a pill-style screen, drawn from the screen's
// content state: the visible segments in a row (centred and padded by 14
// without the mascot; in the layout's content box, leading, with it) and the
// mascot above them. Segments come and go with a fade (the music segment also
// grows from 0.85 at its leading edge) over 0.18 s, 0.1 s with Reduce Motion.
class IslandCompactView final : public QWidget {
    Q_OBJECT
public:
    explicit IslandCompactView(IslandCompactState& state, QWidget* parent = nullptr);

    // The segment views in order, not counting those fading out.
    std::vector<IslandSegmentView*> segmentViews() const;
    // Null while the mascot layout is disabled.
    KeloFelpoView* felpoView() const { return felpo_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void relayout();
    void transition(IslandSegmentView* view, bool appearing);

    QPointer<IslandCompactState> state_;
    std::vector<std::pair<IslandSegment, QPointer<IslandSegmentView>>> segments_;
    QPointer<QObject> island_;
    bool withFelpo_ = false;
    KeloFelpoView* felpo_ = nullptr;
};

}  // namespace kelo
