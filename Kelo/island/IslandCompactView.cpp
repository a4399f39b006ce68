/*
 * Lays out the closed pill's segment views and mascot from an IslandCompactState and animates
 * segments in and out. Any state signal calls rebuild, which keeps the views whose segment is
 * still wanted and starts a fade-out for the rest. It then creates fading-in views for new
 * segments and creates, updates or deletes the mascot view. relayout then positions the row, and
 * it also runs on every resize. Leaving views stay children until their fade ends but are no
 * longer in segments_, so layout ignores them.
 */
#include "Kelo/island/IslandCompactView.hpp"

#include "core/island/IslandGeometry.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/island/IslandCompactState.hpp"
#include "Kelo/island/IslandSegmentViews.hpp"
#include "Kelo/island/KeloFelpoView.hpp"
#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include <QGraphicsEffect>
#include <QPainter>
#include <QtMath>

namespace kelo {

namespace {

// Fades a widget (and everything in it) and scales it about its leading edge.
class ScaleFadeEffect final : public QGraphicsEffect {
public:
    // fromScale is the scale at progress 0, and progress 1 draws at full size and opacity.
    ScaleFadeEffect(double fromScale, QObject* parent) : QGraphicsEffect(parent), fromScale_(fromScale) {}

    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        // The scale is a linear blend: with fromScale 0.85 and progress 0.5 it is 0.925.
        const double scale = fromScale_ + (1 - fromScale_) * progress_;
        const QRectF bounds = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
        painter->save();
        painter->setOpacity(painter->opacity() * progress_);
        // Scaling about the middle of the left edge keeps the leading edge fixed while the widget
        // grows rightward.
        painter->translate(bounds.left(), bounds.center().y());
        painter->scale(scale, scale);
        painter->translate(-bounds.left(), -bounds.center().y());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double fromScale_;
    double progress_ = 0;
};

}  // namespace

IslandCompactView::IslandCompactView(IslandCompactState& state, QWidget* parent) : QWidget(parent), state_(&state) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&state, &IslandCompactState::segmentsChanged, this, &IslandCompactView::rebuild);
    connect(&state, &IslandCompactState::felpoChanged, this, &IslandCompactView::rebuild);
    connect(&state, &IslandCompactState::islandChanged, this, &IslandCompactView::rebuild);
    rebuild();
}

std::vector<IslandSegmentView*> IslandCompactView::segmentViews() const {
    std::vector<IslandSegmentView*> views;
    for (const auto& [segment, view] : segments_) {
        if (view) views.push_back(view);
    }
    return views;
}

void IslandCompactView::rebuild() {
    // The state is held by QPointer, so once it is destroyed rebuilds and layouts do nothing.
    if (!state_) return;
    const KeloFelpoLayout& layout = state_->felpo();
    const bool withFelpo = layout.mode != KeloFelpoMode::disabled;
    IslandActivityModel* island = state_->island();

    // A new island model or a change of mascot mode rebuilds every segment view.
    const bool reset = withFelpo != withFelpo_ || island_ != island;
    withFelpo_ = withFelpo;
    island_ = island;

    std::vector<std::pair<IslandSegment, QPointer<IslandSegmentView>>> kept;
    for (auto& [segment, view] : segments_) {
        const auto& wanted = state_->segments();
        // Without a reset, a view stays only if its segment is still in the wanted list.
        const bool stays = !reset && std::find(wanted.begin(), wanted.end(), segment) != wanted.end();
        if (stays) {
            kept.emplace_back(segment, view);
        } else if (view) {
            transition(view, false);
        }
    }
    std::vector<std::pair<IslandSegment, QPointer<IslandSegmentView>>> next;
    for (IslandSegment segment : state_->segments()) {
        auto found = std::find_if(kept.begin(), kept.end(), [segment](const auto& p) { return p.first == segment; });
        // A kept entry whose view has already been deleted (its QPointer null) is replaced by a
        // fresh view.
        if (found != kept.end() && found->second) {
            next.push_back(*found);
            continue;
        }
        // Views are visited in wanted order, so next, and therefore the laid-out row, follows the
        // state's order.
        auto* view = new IslandSegmentView(segment, island, withFelpo, this);
        view->show();
        next.emplace_back(segment, view);
        transition(view, true);
    }
    segments_ = std::move(next);

    if (withFelpo) {
        if (felpo_ == nullptr) {
            felpo_ = new KeloFelpoView(layout, this);
            felpo_->show();
        } else {
            felpo_->setFelpoLayout(layout);
        }
        felpo_->raise();  // the mascot stands above the row
    } else if (felpo_ != nullptr) {
        // The mascot view is deleted at once, with no fade, when the mode becomes disabled.
        delete felpo_;
        felpo_ = nullptr;
    }
    relayout();
}

void IslandCompactView::transition(IslandSegmentView* view, bool appearing) {
    const bool reduceMotion = KeloEnvironment::reduceMotion(this);
    const double fromScale =
        view->segment() == IslandSegment::music && !reduceMotion ? PanelMotionTiming::musicSegmentScale : 1;
    // The effect and the animated value are parented to the view, so they go away with it.
    auto* effect = new ScaleFadeEffect(fromScale, view);
    effect->setProgress(appearing ? 0 : 1);
    view->setGraphicsEffect(effect);
    auto* progress = new KeloAnimatedValue(appearing ? 0 : 1, view);
    QPointer<IslandSegmentView> guard(view);
    // guard stops the callback from touching a view that was deleted before the animation
    // finished.
    progress->onChange = [guard, effect, progress, appearing] {
        if (!guard) return;
        effect->setProgress(progress->value());
        if (progress->isRunning()) return;
        if (appearing) {
            guard->setGraphicsEffect(nullptr);  // a finished entry draws directly again
            // The animation object is no longer needed once the entry has settled.
            progress->deleteLater();
        } else {
            // Deleting the leaving view also deletes its effect and animated value, which are its
            // children.
            guard->deleteLater();
        }
    };
    const double duration = reduceMotion ? PanelMotionTiming::reducedDuration : PanelMotionTiming::crossfadeDuration;
    progress->animateTo(appearing ? 1 : 0, MotionCurve::easeInOut(duration));
}

void IslandCompactView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void IslandCompactView::relayout() {
    if (!state_) return;
    const std::vector<IslandSegmentView*> views = segmentViews();
    const KeloFelpoLayout& layout = state_->felpo();
    double rowWidth = 0;
    for (IslandSegmentView* view : views) rowWidth += view->width();
    // The row width is the sum of the view widths plus one spacing between each neighbouring pair.
    if (!views.empty()) rowWidth += IslandGeometry::segmentSpacing * static_cast<double>(views.size() - 1);

    double x = 0;
    double rowHeight = height();
    if (withFelpo_) {
        // Leading in the content box, which starts at contentFrame.minX.
        x = layout.contentFrame.minX();
        rowHeight = layout.size.height;
        if (felpo_ != nullptr) felpo_->setGeometry(0, 0, qCeil(layout.size.width), qCeil(layout.size.height));
    } else {
        const double padding = views.empty() ? 0 : IslandGeometry::contentPadding;
        // The row plus padding on both sides is centred. For width 152 and a row of 124 (40 + 52 +
        // 16 + 2 × 8) with padding 14, x = (152 − 152) / 2 + 14 = 14.
        x = (width() - (rowWidth + 2 * padding)) / 2 + padding;
    }
    for (IslandSegmentView* view : views) {
        // Views keep their own width; only x and the height are set, rounded to whole pixels.
        view->setGeometry(qRound(x), 0, view->width(), qRound(rowHeight));
        x += view->width() + IslandGeometry::segmentSpacing;
    }
}

}  // namespace kelo
