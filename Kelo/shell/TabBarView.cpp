/*
 * Lays out one chip per tab in a fixed-size strip inside a scroll area with hidden scrollbars, and
 * trims the bar to the smaller of the strip and the room given. setTabs stores the state, rebuilds
 * chips only when tabs or the motion flag change, then defers a reveal of the selected chip. Chip
 * mouse events pass through the bar's event filter: a press on the selected chip plus enough
 * movement starts a slide of a painted capsule, and the release picks the nearest tab.
 */
#include "Kelo/shell/TabBarView.hpp"

#include "core/shell/PanelMotionTiming.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/TabChip.hpp"
#include "Kelo/support/QtScheduler.hpp"

#include <cmath>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace kelo {

namespace {
constexpr int kStripHeight = 30;
constexpr int kTabSpacing = 4;
constexpr int kTabPadding = 2;
}  // namespace

// The row of chips over the rail, with the sliding capsule behind them.
class TabBarView::Strip final : public QWidget {
public:
    explicit Strip(TabBarView* bar) : QWidget(bar), bar_(bar) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(kTabPadding, kTabPadding, kTabPadding, kTabPadding);
        layout->setSpacing(kTabSpacing);
        // The strip takes exactly its layout's size, so its width grows with each added chip and
        // the bar can follow it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto rendering = KeloEnvironment::rendering(this);
        const bool reduceTransparency = KeloEnvironment::reduceTransparency(this);
        KeloSurfacePainter::paintTabRail(p, QRectF(rect()), rendering, reduceTransparency);
        // The capsule that slides with the pointer, taking the width of the chip under it.
        if (!bar_->dragCenter_ || !bar_->selected_) return;
        TabChip* selectedChip = bar_->chip(*bar_->selected_);
        if (!selectedChip) return;
        // The capsule width comes from the frames under the current center, with the selected
        // chip's width passed as the last argument.
        const double w = TabDragMath::widthUnder(*bar_->dragCenter_, bar_->orderedFrames(), selectedChip->width());
        QRectF pill(*bar_->dragCenter_ - w / 2, selectedChip->y(), w, selectedChip->height());
        // While a slide is active and motion is allowed the capsule grows 6% about its center,
        // e.g. 80 × 26 becomes 84.8 × 27.56.
        if (bar_->dragging_ && !bar_->reduceMotion_) {
            const QPointF c = pill.center();
            pill = QRectF(0, 0, pill.width() * 1.06, pill.height() * 1.06);
            pill.moveCenter(c);
        }
        KeloSurfacePainter::paintTabDragPill(p, pill, rendering, reduceTransparency);
    }

private:
    TabBarView* bar_;
};

TabBarView::TabBarView(QWidget* parent) : QWidget(parent) {
    setAccessibleName("Abas");
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    KeloScrollBars::apply(scroll_);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    strip_ = new Strip(this);
    scroll_->setWidget(strip_);
    // setWidget turns background filling on; the rail paints its own.
    strip_->setAutoFillBackground(false);
    // The bar watches the strip's resizes so it can refit its own width.
    strip_->installEventFilter(this);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    selector_ = new KeloTabSelectorNamespace(strip_);
    selector_->lower();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    setFixedHeight(kStripHeight + 2 * kTabPadding);
}

QSize TabBarView::sizeHint() const {
    const int width = static_cast<int>(std::min<double>(strip_->sizeHint().width(), std::max(available_, 0.0)));
    return {width, kStripHeight + 2 * kTabPadding};
}

void TabBarView::setTabs(std::vector<TabBarEntry> tabs, std::optional<ModuleID> selected, double available,
                         bool reduceMotion) {
    // A motion change also rebuilds, since each chip takes the motion flag and the selector when
    // it is made.
    const bool tabsChanged = tabs != tabs_ || reduceMotion != reduceMotion_;
    const bool selectionChanged = selected != selected_;
    const bool firstShow = chips_.empty();
    tabs_ = std::move(tabs);
    selected_ = std::move(selected);
    reduceMotion_ = reduceMotion;
    available_ = std::isfinite(available) ? available : 0;
    if (tabsChanged) {
        rebuildChips();
    } else if (selectionChanged) {
        // Same tabs, new selection: chips are kept and only their selected state flips, matched
        // through the id stored on each.
        for (auto& chip : chips_) {
            if (chip)
                chip->setSelected(chip->property("keloTabID").toString().toStdString() ==
                                  (selected_ ? selected_->rawValue : std::string()));
        }
    }
    // As wide as the chips, up to the room the panel leaves.
    strip_->layout()->activate();
    strip_->adjustSize();
    fitToStrip();
    // Reveal once laid out.
    const bool animated = selectionChanged && !tabsChanged && !firstShow;
    // The zero-delay timer runs after pending layout work; only a selection change on the same,
    // already shown tabs scrolls as animated.
    QTimer::singleShot(0, this, [this, animated] { reveal(animated); });
}

void TabBarView::rebuildChips() {
    // Old chips are deleted later, not at once; chips_ is cleared now so lookups only see the new
    // ones.
    for (auto& chip : chips_) {
        if (chip) chip->deleteLater();
    }
    chips_.clear();
    for (const auto& entry : tabs_) {
        const bool isSelected = selected_ && *selected_ == entry.id;
        const ModuleID id = entry.id;
        // Chips get the shared selector only when motion is allowed; the flag before the callback
        // is true only while no capsule is showing. A click reports the chip's id even when it is
        // already selected.
        auto* chip = new TabChip(
            entry.title, entry.symbol, isSelected, reduceMotion_ ? nullptr : selector_, reduceMotion_, !dragCenter_,
            [this, id] {
                if (onSelect) onSelect(id);
            },
            strip_);
        chip->setProperty("keloTabID", QString::fromStdString(entry.id.rawValue));
        chip->setAccessibleName(QString::fromStdString(entry.title));
        chip->setAccessibleDescription(QString::fromStdString(entry.shortcutHint));
        chip->installEventFilter(this);
        strip_->row()->addWidget(chip);
        chips_.emplace_back(chip);
    }
    strip_->adjustSize();
}

QWidget* TabBarView::strip() const {
    return strip_;
}

TabChip* TabBarView::chip(const ModuleID& id) const {
    for (const auto& chip : chips_) {
        if (chip && chip->property("keloTabID").toString().toStdString() == id.rawValue) return chip;
    }
    return nullptr;
}

std::vector<TabFrame> TabBarView::orderedFrames() const {
    std::vector<TabFrame> frames;
    for (const auto& entry : tabs_) {
        const TabChip* c = chip(entry.id);
        frames.emplace_back(c ? c->x() : 0, c ? c->width() : 0);
    }
    return frames;
}

std::optional<TabFrame> TabBarView::selectedFrame() const {
    if (!selected_) return std::nullopt;
    const TabChip* c = chip(*selected_);
    if (!c) return std::nullopt;
    return TabFrame(c->x(), c->width());
}

void TabBarView::reveal(bool animated) {
    if (!selected_) return;
    // Does nothing without a selection or when the selected id isn't among the tabs; the first tab
    // is scrolled to only for an animated change.
    const auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& e) { return e.id == *selected_; });
    if (it == tabs_.end()) return;
    if (it == tabs_.begin() && !animated) return;
    if (TabChip* c = chip(*selected_)) scroll_->ensureWidgetVisible(c, 0, 0);
}

void TabBarView::fitToStrip() {
    // Bar width is the strip width capped by the room and never negative: a 700-wide strip with
    // 600 of room gives 600, and the rest scrolls.
    setFixedWidth(std::max(0, std::min(strip_->width(), static_cast<int>(std::max(available_, 0.0)))));
    updateGeometry();
}

bool TabBarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_) {
        // The strip sizes itself to its chips, sometimes only once shown.
        if (event->type() == QEvent::Resize) fitToStrip();
        return false;
    }
    auto* c = qobject_cast<TabChip*>(watched);
    if (!c) return false;
    const auto stripX = [&](QMouseEvent* e) { return c->mapTo(strip_, e->position().toPoint()).x() + 0.0; };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) pressX_ = stripX(e);
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!pressX_ || !(e->buttons() & Qt::LeftButton)) return false;
            const double x = stripX(e);
            // Until a slide starts, moves shorter than the minimum drag distance stay plain moves,
            // so a small jitter still ends as a click.
            if (!dragging_ && std::fabs(x - *pressX_) < TabDragMath::minimumDragDistance) return false;
            beginOrMoveSlide(x, *pressX_);
            // Moves are consumed only once a slide is active; if beginOrMoveSlide declined, the
            // chip still gets them.
            return dragging_;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            pressX_.reset();
            if (!dragging_) return false;
            endSlide(stripX(e));
            // The chip saw the press but not this consumed release, so its pressed state is
            // cleared by hand.
            c->setDown(false);
            return true;  // a slide is not a click
        }
        default:
            return false;
    }
}

void TabBarView::beginOrMoveSlide(double x, double startX) {
    if (!dragging_) {
        // A slide starts only when the press fell on the selected chip; otherwise the move is
        // ignored and pressX_ stays set, so each later move rechecks.
        if (!TabDragMath::startsOnSelected(startX, selectedFrame())) return;
        dragging_ = true;
        for (auto& chip : chips_) {
            if (chip) chip->setShowsSelector(false);
        }
    }
    const auto frames = orderedFrames();
    // The rail runs from the first chip's left edge to the last chip's right edge, or 0 to 0 with
    // no chips; the center is clamped inside it.
    const double railMin = frames.empty() ? 0 : frames.front().minX;
    const double railMax = frames.empty() ? 0 : frames.back().maxX();
    const double w = TabDragMath::widthUnder(x, frames, 0);
    dragCenter_ = TabDragMath::clampedCenter(x, w, railMin, railMax);
    strip_->update();
}

void TabBarView::endSlide(double pointerX) {
    dragging_ = false;
    // The capsule's last center decides the target; the pointer x is used only if no capsule was
    // set.
    const double x = dragCenter_.value_or(pointerX);
    const auto frames = orderedFrames();
    const auto index = TabDragMath::nearestIndex(x, frames);
    auto finish = [this] {
        dragCenter_.reset();
        for (auto& chip : chips_) {
            if (chip) chip->setShowsSelector(true);
        }
        strip_->update();
    };
    if (!index) {
        finish();
        return;
    }
    const ModuleID target = tabs_[static_cast<std::size_t>(*index)].id;
    const bool changes = !selected_ || *selected_ != target;
    if (reduceMotion_) {
        finish();
        if (changes && onSelect) onSelect(target);
        return;
    }
    // Without reduced motion the capsule snaps to the target chip's center and stays there while
    // onSelect runs.
    dragCenter_ = frames[static_cast<std::size_t>(*index)].midX();
    strip_->update();
    if (changes && onSelect) onSelect(target);
    // Each settle bumps the generation; the delayed finish runs only if the bar still exists, no
    // newer settle replaced it and no slide is in progress.
    const int generation = ++settleGeneration_;
    QPointer<TabBarView> self(this);
    QtScheduler::shared().after(0.3, [self, generation, finish] {
        if (self && self->settleGeneration_ == generation && !self->dragging_) finish();
    });
}

}  // namespace kelo
