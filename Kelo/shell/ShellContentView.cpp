/*
 * Draws one screen's shell inside the panel window and follows its ScreenContentState. A
 * KeloSurface spanning the view paints an outline whose size blends the animated closed size and
 * the open size by the expand_ progress. Above it sit the closed layer (the pill's compact view
 * and paws, or the notch's side views) and, only while content is mounted, an open layer with the
 * tab strip, the settings button and hand-placed tab views. State signals animate
 * KeloAnimatedValues, and their changes run relayout, which places every layer and then hands the
 * outline to the KeloPanel unless its inputs are unchanged.
 */
#include "Kelo/shell/ShellContentView.hpp"

#include "core/home/HomeGridInsets.hpp"
#include "core/island/NotchGeometry.hpp"
#include "core/modules/ModuleDescriptor.hpp"
#include "core/modules/ModuleLayout.hpp"
#include "core/shell/DensePanelMetrics.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "core/shell/PanelOpacity.hpp"
#include "Kelo/island/IslandCompactView.hpp"
#include "Kelo/island/KeloFelpoView.hpp"
#include "Kelo/island/MusicCoverTintLayers.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/MotionOpacity.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/NotchShapes.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/shell/TabBarView.hpp"

#include <algorithm>
#include <cmath>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kelo {

namespace {

using PanelMotionTiming::lerp;

QRect toRect(const QRectF& r) {
    return r.toAlignedRect();
}

// The closed island: its whole rectangle takes a click.
class ClosedLayer final : public QWidget {
public:
    explicit ClosedLayer(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

protected:
    // The tap fires only on a left-button release that is still inside the island, so a press
    // dragged out and released elsewhere does nothing. An empty callback is skipped.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

}  // namespace

ShellContentView::ShellContentView(ScreenContentState& state, ShellUIState& ui, ModuleRegistry& registry,
                                   QWidget* parent)
    : QWidget(parent),
      state_(state),
      ui_(ui),
      registry_(registry) {
    // Created first because the tints and outline queries use surface_, and widgets created later
    // stack above it.
    surface_ = new KeloSurface(nullptr, this);
    closedLayer_ = new ClosedLayer(
        [this] {
            // The tap is forwarded only when the state's callback is set.
            if (state_.onTapCollapsed) state_.onTapCollapsed();
        },
        this);
    new QHBoxLayout(closedLayer_);
    // Zero margins, so the closed content fills the island rectangle.
    closedLayer_->layout()->setContentsMargins(0, 0, 0, 0);
    // The tint sits under the closed content, cut to the island's outline.
    pillTint_ = new MusicCoverTintPillLayer(closedLayer_);
    // The tint uses the surface's own path, so the tint and the surface are cut alike.
    pillTint_->setShape([this](const QRectF& bounds) { return surface_->shapePath(bounds); });

    // While values animate together, their frames share one layout pass; a value
    // that settles or jumps lays out at once.
    for (KeloAnimatedValue* v : {&expand_, &content_, &compact_, &collapsedWidth_, &collapsedHeight_}) {
        // Each handler captures its own value so it can ask whether that value is still running.
        // scheduleRelayout keeps at most one queued call waiting.
        v->onChange = [this, v] {
            if (v->isRunning()) {
                scheduleRelayout();
            } else {
                relayout();
            }
        };
    }
    // The tab values only move and fade the tab views; they never touch the outline.
    for (KeloAnimatedValue* v : {&tabIn_, &tabOut_}) v->onChange = [this] { placeTabViews(); };
    // Seeded without animation from the state as it is now, so a view built while the panel is
    // open starts at the right sizes and opacities.
    collapsedWidth_.setImmediately(state_.collapsedSize().width);
    collapsedHeight_.setImmediately(state_.collapsedSize().height);
    expand_.setImmediately(state_.expanded() ? 1 : 0);
    content_.setImmediately(state_.contentVisible() ? 1 : 0);
    compact_.setImmediately(state_.compactVisible() ? 1 : 0);

    connect(&state_, &ScreenContentState::expandedChanged, this, [this] {
        const bool open = state_.expanded();
        const auto spring =
            open ? MotionCurve::spring(PanelMotionTiming::openResponse, PanelMotionTiming::openDamping)
                 : MotionCurve::spring(PanelMotionTiming::closeResponse, PanelMotionTiming::closeDamping);
        // Under Reduce Motion the value jumps straight to 0 or 1. Otherwise opening and closing
        // use their own spring constants.
        expand_.animateTo(open ? 1 : 0, reduceMotion() ? MotionCurve::none() : spring);
        // The surface's look changes with the outline (closed black, open material) on the same spring.
        surface_->setTransition(reduceMotion() ? MotionCurve::none() : spring);
        styleOrSurfaceChanged();
    });
    connect(&state_, &ScreenContentState::contentVisibleChanged, this, [this] {
        const bool visible = state_.contentVisible();
        // Entrance eases out over 0.2 s, or 0.1 s under Reduce Motion through curve(). Exit eases
        // in over the exit duration in both cases, because curve() is not applied there.
        content_.animateTo(visible ? 1 : 0, visible ? curve(MotionCurve::easeOut(0.2), 0.1)
                                                    : MotionCurve::easeIn(PanelMotionTiming::contentExitDuration));
        relayout();
    });
    connect(&state_, &ScreenContentState::compactVisibleChanged, this, [this] {
        const bool visible = state_.compactVisible();
        // Compact views enter over 0.15 s and leave over 0.08 s. Under Reduce Motion both take 0.1
        // s.
        compact_.animateTo(visible ? 1 : 0,
                           visible ? curve(MotionCurve::easeOut(0.15), 0.1) : curve(MotionCurve::easeIn(0.08), 0.1));
        KeloEnvironment::setIslandCompactVisible(closedLayer_, visible);
        relayout();
    });
    connect(&state_, &ScreenContentState::collapsedSizeChanged, this, [this] {
        // The paws get the new size at once, while the island's width and height animate with the
        // state's curve.
        if (paws_) paws_->setFelpoLayout(state_.felpo(), state_.collapsedSize());
        const MotionCurve c = reduceMotion() ? MotionCurve::none() : state_.collapsedSizeCurve();
        collapsedWidth_.animateTo(state_.collapsedSize().width, c);
        collapsedHeight_.animateTo(state_.collapsedSize().height, c);
        styleOrSurfaceChanged();
    });
    connect(&state_, &ScreenContentState::contentMountedChanged, this, &ShellContentView::mountChanged);
    connect(&state_, &ScreenContentState::styleChanged, this, [this] {
        rebuildClosedFace();
        styleOrSurfaceChanged();
    });
    // These only change the look, so they share one restyle handler.
    for (auto signal : {&ScreenContentState::opacityChanged, &ScreenContentState::expandedSizeChanged,
                        &ScreenContentState::topInsetChanged}) {
        connect(&state_, signal, this, &ShellContentView::styleOrSurfaceChanged);
    }
    // A change of surface preference cross-fades as the controller asks (0.18 s, 0.1 s with Reduce Motion).
    for (auto signal : {&ScreenContentState::surfaceStyleChanged, &ScreenContentState::closedSurfaceChanged}) {
        connect(&state_, signal, this, [this] {
            surface_->setTransition(state_.surfaceTransition());
            styleOrSurfaceChanged();
        });
    }
    connect(&state_, &ScreenContentState::compactLeadingChanged, this, &ShellContentView::rebuildCompactViews);
    connect(&state_, &ScreenContentState::compactTrailingChanged, this, &ShellContentView::rebuildCompactViews);
    connect(&state_, &ScreenContentState::felpoChanged, this, &ShellContentView::rebuildClosedFace);
    connect(&state_, &ScreenContentState::coverTintChanged, this, &ShellContentView::updateTintLayers);
    // Both rebuild the tab strip and the tab view. rebuildExpandedContent returns at once while
    // nothing is mounted.
    connect(&ui_, &ShellUIState::selectedTabChanged, this, &ShellContentView::rebuildExpandedContent);
    connect(&registry_, &ModuleRegistry::revisionChanged, this, &ShellContentView::rebuildExpandedContent);

    KeloEnvironment::setIslandCompactVisible(closedLayer_, state_.compactVisible());
    // The closed face is built first, then mounting runs (it may build the open layer and its
    // content), then the look is applied, which lays all of it out again.
    rebuildClosedFace();
    mountChanged();
    styleOrSurfaceChanged();
}

bool ShellContentView::reduceMotion() const {
    return KeloEnvironment::reduceMotion(this);
}

// Keeps the curve's kind and replaces only its duration under Reduce Motion. For example,
// easeOut(0.15) with 0.1 becomes a 0.1 s ease-out.
MotionCurve ShellContentView::curve(MotionCurve normal, double reducedDuration) const {
    if (!reduceMotion()) return normal;
    MotionCurve reduced = normal;
    reduced.duration = reducedDuration;
    return reduced;
}

void ShellContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void ShellContentView::rebuildClosedFace() {
    // Bumping the revision makes updateWindowOutline send a new outline even when the shape
    // rectangle is unchanged.
    shapeRevision_++;
    // The pill draws its segments and mascot; the notch its module's views beside the housing.
    QLayout* layout = closedLayer_->layout();
    // Each item is taken out of the layout before its widget is deleted later, so the layout holds
    // no pointer to a widget that is about to go.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // Cleared so that rebuildCompactViews does nothing while the pill face is shown.
    compactRow_ = nullptr;
    if (state_.style() == ShellStyle::pill) {
        layout->addWidget(new IslandCompactView(state_.compact(), closedLayer_));
        if (state_.felpo().hasPawOverhang()) {
            // The paws view is made once and then kept; later faces only hide it, show it or give
            // it a new layout. It is a child of this view, not of the closed layer, so it can
            // reach below the island's rectangle.
            if (!paws_) paws_ = new KeloFelpoPawsView(state_.felpo(), state_.collapsedSize(), this);
            paws_->setFelpoLayout(state_.felpo(), state_.collapsedSize());
            // Mouse events pass through the paws.
            paws_->setAttribute(Qt::WA_TransparentForMouseEvents);
            paws_->show();
        } else if (paws_) {
            paws_->hide();
        }
    } else {
        if (paws_) paws_->hide();
        compactRow_ = new QWidget(closedLayer_);
        auto* row = new QHBoxLayout(compactRow_);
        // On each side, the notch's side views start inside the closed notch's top corner radius.
        const double padding = NotchGeometry::radii(ShellStyle::notch, false).top;
        row->setContentsMargins(static_cast<int>(padding), 0, static_cast<int>(padding), 0);
        row->setSpacing(0);
        layout->addWidget(compactRow_);
        rebuildCompactViews();
    }
    KeloEnvironment::setIslandCompactVisible(closedLayer_, state_.compactVisible());
    // Keeps the tint beneath the compact content that was just added.
    pillTint_->lower();
    relayout();
}

void ShellContentView::rebuildCompactViews() {
    if (!compactRow_) return;
    auto* row = static_cast<QHBoxLayout*>(compactRow_->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (const auto& leading = state_.compactLeading()) row->addWidget(leading(compactRow_), 0, Qt::AlignVCenter);
    // The stretch pushes the trailing view to the right edge. A side whose factory is empty is
    // left out.
    row->addStretch(1);
    if (const auto& trailing = state_.compactTrailing()) row->addWidget(trailing(compactRow_), 0, Qt::AlignVCenter);
    KeloEnvironment::setIslandCompactVisible(closedLayer_, state_.compactVisible());
}

void ShellContentView::mountChanged() {
    // Unmounting deletes the open layer later and nulls every pointer to its children, which go
    // with it. shownTab_ and shownRevision_ are reset, so the next mount builds its view again;
    // with no current view, that rebuild does not animate a tab change.
    if (!state_.contentMounted()) {
        // Unmounting removes the tab's view from the tree.
        if (expandedLayer_) expandedLayer_->deleteLater();
        expandedLayer_ = nullptr;
        panelTint_ = nullptr;
        tabBar_ = nullptr;
        settingsButton_ = nullptr;
        contentArea_ = nullptr;
        currentContent_ = nullptr;
        outgoingContent_ = nullptr;
        shownTab_.reset();
        shownRevision_ = -1;
        relayout();
        return;
    }
    // A repeated mount signal leaves the existing layer as it is.
    if (expandedLayer_) return;
    expandedLayer_ = new QWidget(this);
    // Everything drawn on the open panel is white on the dark surface.
    QPalette palette = expandedLayer_->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, Qt::white);
    expandedLayer_->setPalette(palette);
    auto* column = new QVBoxLayout(expandedLayer_);
    column->setSpacing(0);
    auto* strip = new QHBoxLayout();
    strip->setSpacing(4);
    tabBar_ = new TabBarView(expandedLayer_);
    // Choosing a tab only updates the UI state. The selectedTabChanged connection then rebuilds
    // the content.
    tabBar_->onSelect = [this](const ModuleID& id) { ui_.setSelectedTab(id); };
    settingsButton_ = new KeloIconButton("gearshape", 30, KeloIconButton::Look::surface, expandedLayer_);
    settingsButton_->setSymbolPointSize(12);
    settingsButton_->setSymbolColor(KeloColor::secondary());
    settingsButton_->setSymbolWeight(SymbolImage::Weight::semibold);
    settingsButton_->setToolTip("Ajustes");
    settingsButton_->setAccessibleName("Ajustes");
    connect(settingsButton_, &QAbstractButton::clicked, this, [this] {
        if (state_.onOpenSettings) state_.onOpenSettings();
    });
    settingsButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right-click menu runs modally at the click point. Each action calls its close or hide
    // callback only when that callback is set.
    connect(settingsButton_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction("Fechar painel", [this] {
            if (state_.onClosePanel) state_.onClosePanel();
        });
        menu.addAction("Ocultar agora", [this] {
            if (state_.onHideNow) state_.onHideNow();
        });
        menu.exec(settingsButton_->mapToGlobal(at));
    });
    strip->addWidget(tabBar_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    strip->addStretch(1);
    strip->addWidget(settingsButton_, 0, Qt::AlignVCenter);
    column->addLayout(strip);
    // The tab views are placed by hand: a tab change moves and fades them.
    contentArea_ = new QWidget(expandedLayer_);
    // No layout manages the tab views, so the filter places them again whenever the content area
    // is resized.
    contentArea_->installEventFilter(this);
    column->addWidget(contentArea_, 1);
    // The tint lies under everything the open panel shows, cut to its outline.
    panelTint_ = new MusicCoverTintPanelLayer(expandedLayer_);
    panelTint_->setShape([this](const QRectF& bounds) { return surface_->shapePath(bounds); });
    // Lowered under the tab strip and the content area, which were created before it.
    panelTint_->lower();
    expandedLayer_->show();
    rebuildExpandedContent();
    relayout();
}

// The home tab takes its side and bottom insets from the home grid; other tabs take them from the
// dense metrics. Room for tabs is the open width minus the strip insets minus 34, with a floor of
// 60. For example, 520 wide with insets of 16 gives 520 − 16 − 16 − 34 = 454, and 100 wide gives
// 60.
ShellContentView::Insets ShellContentView::insets(const std::optional<ModuleID>& selected) const {
    const NotchRadii radii = NotchGeometry::radii(state_.style(), true);
    Insets insets;
    if (selected && *selected == KeloModuleAvailability::homeID) {
        // Ears are the notch style's; the pill has none.
        const NotchInsets home = HomeGridInsets::panelInsets(radii, 0, state_.style() != ShellStyle::pill);
        insets.contentSide = home.leading;
        insets.contentBottom = home.bottom;
    } else {
        insets.contentSide = DensePanelMetrics::contentSide(radii);
        insets.contentBottom = DensePanelMetrics::bottomInset;
    }
    const auto strip = DensePanelMetrics::tabStripInsets(radii, 2);
    insets.stripLeading = strip.leading;
    insets.stripTrailing = strip.trailing;
    insets.tabsAvailable = std::max(state_.expandedSize().width - strip.leading - strip.trailing - 34, 60.0);
    return insets;
}

void ShellContentView::rebuildExpandedContent() {
    if (!expandedLayer_) return;
    const auto tabs = registry_.tabs();
    std::vector<ModuleID> ids;
    for (const auto& m : tabs) ids.push_back(m->descriptor().id);
    // The stored selection is resolved against the current tab ids, so the result may differ from
    // what the UI state holds.
    const auto selected = TabBarLayout::resolveSelection(ui_.selectedTab(), ids);

    std::vector<TabBarEntry> entries;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const auto& d = tabs[i]->descriptor();
        // An entry's last field is the shortcut text when its index has a label, and empty
        // otherwise.
        const auto label = TabBarLayout::shortcutLabel(static_cast<int>(i));
        entries.push_back({d.id, d.title, d.systemImage, label ? "Atalho " + *label : std::string()});
    }
    const Insets in = insets(selected);
    tabBar_->setTabs(entries, selected, in.tabsAvailable, reduceMotion());
    auto* column = static_cast<QVBoxLayout*>(expandedLayer_->layout());
    // A negative top inset is treated as 0.
    column->setContentsMargins(0, static_cast<int>(std::max(state_.topInset(), 0.0)), 0, 0);
    column->itemAt(0)->layout()->setContentsMargins(static_cast<int>(in.stripLeading), 8,
                                                    static_cast<int>(in.stripTrailing), 8);
    contentInsets_ = QMargins(static_cast<int>(in.contentSide), 8, static_cast<int>(in.contentSide),
                              static_cast<int>(in.contentBottom));

    // A tab change replaces the view; the same tab keeps it.
    if (currentContent_ && selected == shownTab_ && registry_.revision() == shownRevision_) {
        // The same tab at the same registry revision keeps its view and is only placed again, so
        // restyles do not rebuild tab views.
        placeTabViews();
        return;
    }
    // A change of tab (not the first view of an opening) moves the old view out and the new one in.
    const bool animate = currentContent_ && selected != shownTab_;
    // Only one view can be leaving at a time, so one still fading from an earlier change is
    // dropped at once.
    if (outgoingContent_) outgoingContent_->deleteLater();
    outgoingContent_ = nullptr;
    if (currentContent_) {
        if (animate) {
            outgoingContent_ = currentContent_;
        } else {
            currentContent_->hide();
            currentContent_->deleteLater();
        }
    }
    shownTab_ = selected;
    shownRevision_ = registry_.revision();
    updateTintLayers();
    QWidget* view = nullptr;
    if (selected) {
        // With no selection, no such module, or no view from the module, the empty-state view is
        // shown instead.
        if (auto module = registry_.module(*selected)) view = module->makeTabView(nullptr);
    }
    if (view) {
        currentContent_ = new KeloOverflowScroll(view, contentArea_);
    } else {
        currentContent_ =
            new EmptyStateView("square.stack.3d.up.slash", "Nenhum módulo ligado",
                               "Abra os Ajustes (engrenagem \u2699\uFE0E na barra de abas) para ligar algum.",
                               std::nullopt, nullptr, contentArea_);
    }
    currentContent_->show();
    const MotionCurve tabCurve =
        reduceMotion() ? MotionCurve::easeOut(PanelMotionTiming::reducedDuration)
                       : MotionCurve::spring(PanelMotionTiming::tabResponse, PanelMotionTiming::tabDamping);
    // Both values restart from 0, so the old view leaves while the new one enters. Without
    // animation both sit at 1, which leaves the new view in place and no outgoing view.
    if (animate) {
        tabOut_.setImmediately(0);
        tabOut_.animateTo(1, tabCurve);
        tabIn_.setImmediately(0);
        tabIn_.animateTo(1, tabCurve);
    } else {
        tabIn_.setImmediately(1);
        tabOut_.setImmediately(1);
    }
    placeTabViews();
}

void ShellContentView::placeTabViews() {
    if (!contentArea_) return;
    const QRect area = contentArea_->rect().marginsRemoved(contentInsets_);
    // Insertion and removal: 4 points lower and transparent at their far end; opacity only under Reduce Motion.
    const double travel = reduceMotion() ? 0 : PanelMotionTiming::tabOffset;
    if (currentContent_) {
        const double in = std::clamp(tabIn_.value(), 0.0, 1.0);
        currentContent_->setGeometry(area.translated(0, static_cast<int>(std::lround(travel * (1 - in)))));
        setMotionOpacity(currentContent_, in);
    }
    if (outgoingContent_) {
        const double out = std::clamp(tabOut_.value(), 0.0, 1.0);
        // The leaving view is deleted only once its value has settled at 1.
        if (!tabOut_.isRunning() && out >= 1) {
            outgoingContent_->hide();
            outgoingContent_->deleteLater();
            outgoingContent_ = nullptr;
        } else {
            outgoingContent_->setGeometry(area.translated(0, static_cast<int>(std::lround(travel * out))));
            setMotionOpacity(outgoingContent_, 1 - out);
            // Lowered so the incoming view stays on top.
            outgoingContent_->lower();
        }
    }
}

bool ShellContentView::eventFilter(QObject* watched, QEvent* event) {
    // The base handler's result is returned, so the resize still reaches the content area.
    if (watched == contentArea_ && event->type() == QEvent::Resize) placeTabViews();
    return QWidget::eventFilter(watched, event);
}

// For example, closed 200 × 32, open 520 × 380 and p = 0.5 give 360 × 206, centred horizontally at
// the top edge. Sizes are clamped at 0 should p fall far enough below 0.
QRectF ShellContentView::outlineRect() const {
    const double p = expand_.value();
    const Size expanded = state_.expandedSize();
    const double w = std::max(lerp(collapsedWidth_.value(), expanded.width, p), 0.0);
    const double h = std::max(lerp(collapsedHeight_.value(), expanded.height, p), 0.0);
    return QRectF((width() - w) / 2, 0, w, h);
}

void ShellContentView::styleOrSurfaceChanged() {
    const ShellStyle style = state_.style();
    if (style == ShellStyle::pill) {
        surface_->setShape([](const QRectF& r) { return AdaptiveCapsuleShape{26}.path(r); });
        surface_->setTopBand(0);
    } else {
        const double collapsedHeight = state_.collapsedSize().height;
        const double expandedHeight = state_.expandedSize().height;
        // The heights are copied into the shape function, so a new size takes effect only through
        // another call here; the size signals make that call.
        surface_->setShape([style, collapsedHeight, expandedHeight](const QRectF& r) {
            return ProgressNotchShape{style, collapsedHeight, expandedHeight}.path(r);
        });
        surface_->setTopBand(PanelOpacity::solidTopBand(collapsedHeight, 16));
    }
    surface_->setPreference(state_.surfaceStyle());
    surface_->setClosedPreference(state_.closedSurface());
    surface_->setExpanded(state_.expanded());
    surface_->setUserOpacity(PanelOpacity::effective(state_.opacity(), style, state_.expanded()));
    shapeRevision_++;
    updateTintLayers();
    // Rebuilt because the tab insets and the top margin depend on the style, the open size and the
    // top inset.
    if (expandedLayer_) rebuildExpandedContent();
    relayout();
}

void ShellContentView::scheduleRelayout() {
    // Only one queued relayout waits at a time. If a direct relayout runs first it clears the
    // flag, and the queued call then does nothing.
    if (relayoutPending_) return;
    relayoutPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (relayoutPending_) relayout();
        },
        Qt::QueuedConnection);
}

void ShellContentView::relayout() {
    relayoutPending_ = false;
    const QRectF outline = outlineRect();
    // The surface spans the view and draws the outline where it is now: a moving
    // outline repaints its rim, not all the open content lying on it. An
    // unchanged one needs no paint unless its look changed (its setters ask).
    if (surface_->geometry() != rect()) surface_->setGeometry(rect());
    surface_->setShapeRect(toRect(outline));

    const Size collapsed{collapsedWidth_.value(), collapsedHeight_.value()};
    // The closed layer follows only the animated closed size, centred at the top, whatever the
    // open progress.
    const QRectF closed((width() - collapsed.width) / 2, 0, collapsed.width, collapsed.height);
    closedLayer_->setGeometry(toRect(closed));
    pillTint_->setGeometry(QRect(QPoint(0, 0), closedLayer_->size()));
    // It stops taking clicks as soon as the compact view is asked to hide, even while it still
    // fades out, and it is hidden entirely once its opacity is 0.001 or less.
    closedLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, !state_.compactVisible());
    setMotionOpacity(closedLayer_, compact_.value());
    closedLayer_->setVisible(compact_.value() > 0.001);
    if (paws_ && paws_->isVisibleTo(this)) {
        // The paws view is the capsule plus the strip below it: its own size, not the capsule's.
        paws_->move(toRect(closed).topLeft());
        setMotionOpacity(paws_, compact_.value());
        // Above the closed island, below the open layer. (Raising a widget that is
        // not on top repaints it whole: done only when the order is wrong.)
        if (expandedLayer_) {
            paws_->stackUnder(expandedLayer_);
        } else {
            paws_->raise();
        }
    }

    if (expandedLayer_) {
        const Size expanded = state_.expandedSize();
        const double c = content_.value();
        // For example, with an enter offset of 8 and content at 0.3, the layer sits floor(5.6) = 5
        // pixels lower. Under Reduce Motion it does not move.
        const double offset = reduceMotion() ? 0 : PanelMotionTiming::contentEnterOffset * (1 - c);
        // Moved by whole pixels at its resting size: an aligned rectangle at a fractional
        // offset is a pixel taller, and each such resize lays the tab out and renders its
        // fading picture again.
        const QRect rest = toRect(QRectF((width() - expanded.width) / 2, 0, expanded.width, expanded.height));
        expandedLayer_->setGeometry(rest.translated(0, static_cast<int>(std::floor(offset))));
        // While the panel opens or closes the content shows only on the surface:
        // with a compositor nothing else cuts what lies beyond the moving outline.
        std::optional<QRegion> clip;
        // The clip is worked out only while the open or close animation runs, and it is used only
        // when the surface's region leaves part of the open layer uncovered.
        if (expand_.isRunning()) {
            const QRegion onSurface = surface_->shapeRegion().translated(surface_->pos() - expandedLayer_->pos());
            if (!(QRegion(expandedLayer_->rect()) - onSurface).isEmpty()) clip = onSurface;
        }
        // The third argument is true only while the content fades out.
        setMotionOpacity(expandedLayer_, c, content_.isRunning() && content_.target() < c, clip);
        if (panelTint_) panelTint_->setGeometry(QRect(QPoint(0, 0), expandedLayer_->size()));
        // The open layer takes clicks only while its content is visible.
        expandedLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, !state_.contentVisible());
        // Raised on every pass, so it stays above the closed layer and the paws.
        expandedLayer_->raise();
    }
    // Runs last, after every geometry is final.
    updateWindowOutline();
}

void ShellContentView::updateTintLayers() {
    const CoverTintInputs& tint = state_.coverTint();
    pillTint_->setInputs(tint, state_.surfaceStyle());
    if (panelTint_) {
        // The panel tint is also told whether the music tab is shown; the pill tint gets only the
        // cover inputs and the surface style.
        panelTint_->setInputs(tint, state_.surfaceStyle(), shownTab_ && *shownTab_ == ModuleDescriptors::music().id);
    }
}

QRegion ShellContentView::outlineRegion() const {
    // An empty shape rectangle gives an empty region. Otherwise the surface's region is shifted
    // into this view's coordinates.
    QRegion region = surface_->shapeRect().isEmpty() ? QRegion() : surface_->shapeRegion().translated(surface_->pos());
    // The paws hang below the pill while the closed content shows.
    if (paws_ && paws_->isVisibleTo(this) && compact_.value() > 0.5) {
        region += paws_->paintedRegion().translated(paws_->pos());
    }
    return region;
}

void ShellContentView::updateWindowOutline() {
    // Does nothing unless this view's window is a KeloPanel.
    auto* panel = qobject_cast<KeloPanel*>(window());
    if (!panel) return;
    const QPoint offset = mapTo(panel, QPoint(0, 0));
    const bool paws = paws_ && paws_->isVisibleTo(this) && compact_.value() > 0.5;
    // The key holds every input of the region: the shape rectangle, this view's offset in the
    // window, the paws' position (or (−1, −1) when they do not count), the shape revision, and
    // whether the surface renders other than solid. That last flag is also passed to the window as
    // its blur flag.
    const OutlineKey key{surface_->shapeRect(), offset, paws ? paws_->pos() : QPoint(-1, -1), shapeRevision_,
                         surface_->rendering() != SurfaceRendering::solid};
    // The same outline as last time costs nothing: no region, no request to the window system.
    if (key == lastOutline_) return;
    lastOutline_ = key;
    panel->setOutline(outlineRegion().translated(offset), key.blur);
}

}  // namespace kelo
