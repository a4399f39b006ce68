/*
 * Drives one screen's panel window: it owns the KeloPanel, its ShellContentView and a
 * ScreenContentState, and turns frames, style and preferences into window frames and state
 * updates. apply() takes new layouts, and setExpanded() runs the open and close sequences. Delayed
 * steps go through the Scheduler and check frameToken_ or motionToken_, so a step left over from
 * an earlier transition does nothing once a newer one has started. Mouse ignoring combines the
 * Mission Control flag with a temporary flag used while a window shrinks. Frame changes are
 * reposted to the main thread when called from elsewhere.
 */
#include "Kelo/shell/ScreenPanelController.hpp"

#include "core/island/KeloFelpoMetrics.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/platform/WindowInput.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ShellContentView.hpp"
#include "Kelo/support/KeloPanelThreadGuard.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include <cmath>
#include <limits>
#include <QPointer>
#include <QVBoxLayout>

namespace kelo {

ScreenPanelController::ScreenPanelController(std::string screenKey, ShellUIState& ui, ModuleRegistry& registry,
                                             IslandActivityModel* island, Scheduler& scheduler,
                                             std::function<bool()> reduceMotion, QObject* parent)
    : QObject(parent),
      screenKey_(std::move(screenKey)),
      state_(island),
      scheduler_(scheduler),
      reduceMotion_(std::move(reduceMotion)),
      panel_(std::make_unique<KeloPanel>()) {
    content_ = new ShellContentView(state_, ui, registry, panel_->container());
    // Without a compositor nothing behind the panel can show through: draw the solid look.
    KeloEnvironment::setReduceTransparency(content_, !WindowInput::compositorRunning());
    auto* layout = new QVBoxLayout(panel_->container());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);

    // Each panel callback holds a QPointer, so a callback fired after the controller is gone does
    // nothing; it forwards only when the matching hook is set.
    QPointer<ScreenPanelController> self(this);
    panel_->container()->onEnter = [self] {
        if (self && self->onMouseEntered) self->onMouseEntered();
    };
    panel_->container()->onExit = [self] {
        if (self && self->onMouseExited) self->onMouseExited();
    };
    panel_->onCommandDigit = [self](int digit) {
        if (self && self->onDigit) self->onDigit(digit);
    };
    panel_->onTabStep = [self](bool forward) {
        if (self && self->onTabStep) self->onTabStep(forward);
    };
    panel_->onEscape = [self] {
        if (self && self->onEscape) self->onEscape();
    };
    panel_->onResignKey = [self] {
        if (self && self->onResignKey) self->onResignKey();
    };
    // The animated opacity starts at 1, fully shown, and every step is written to the panel's
    // alpha.
    alpha_ = std::make_unique<KeloAnimatedValue>(1);
    alpha_->onChange = [self] {
        if (self) self->panel_->setAlphaValue(self->alpha_->value());
    };
}

ScreenPanelController::~ScreenPanelController() {
    // Hides the window before the panel is destroyed along with the controller.
    panel_->orderOut();
}

Rect ScreenPanelController::collapsedWindowFrame() const {
    return KeloFelpoMetrics::collapsedWindowFrame(collapsedFrame_, pawExtra_, -std::numeric_limits<double>::max());
}

Rect ScreenPanelController::currentWindowFrame() const {
    // The expanded frame is used as it is; the collapsed one is enlarged by the paw extra through
    // KeloFelpoMetrics.
    return isExpanded_ ? expandedFrame_ : collapsedWindowFrame();
}

void ScreenPanelController::setPanelFrame(const Rect& frame) {
    // Off the main thread the call is posted to the main executor and runs later; the QPointer
    // drops it if the controller is destroyed before then.
    if (!KeloMainThread::check("ScreenPanelController.setPanelFrame")) {
        QPointer<ScreenPanelController> self(this);
        QtMainExecutor::shared().post([self, frame] {
            if (self) self->setPanelFrame(frame);
        });
        return;
    }
    panel_->setFrame(frame);
    // The inert strip depends on the panel's height, so it is recomputed after every frame change.
    syncInertStrip();
}

void ScreenPanelController::syncInertStrip() {
    const double h = panel_->frame().height();
    const double c = collapsedFrame_.height();
    const double e = pawExtra_;
    // With collapsed height c = 32 and paw extra e = 10, a window h = 42 high gives a strip of 10;
    // an expanded window h = 340 exceeds 42.5 and gives 0, as does any e of 0.
    const double strip = (e > 0 && h <= c + e + 0.5) ? std::max(h - c, 0.0) : 0;
    panel_->container()->setInertBottomStrip(strip);
}

void ScreenPanelController::applyMouseIgnoring() {
    panel_->setIgnoresMouseEvents(isMissionControlHidden_ || wantsIgnoreMouse_);
}

void ScreenPanelController::apply(const PanelFrames& frames, ShellStyle style, double topInset,
                                  const ShellPreferences& preferences, const std::vector<IslandSegment>& islandSegments,
                                  const KeloFelpoLayout& felpo) {
    if (!KeloMainThread::check("ScreenPanelController.apply")) {
        QPointer<ScreenPanelController> self(this);
        QtMainExecutor::shared().post([=] {
            if (self) self->apply(frames, style, topInset, preferences, islandSegments, felpo);
        });
        return;
    }
    // Taken before the frames are replaced, so w0 is the old collapsed window frame.
    const Rect w0 = collapsedWindowFrame();
    const ShellStyle previousStyle = state_.style();
    const bool motionReduced = reduceMotion();
    // Differences of up to 0.5 are ignored, and an empty w0, as before any frame has been set,
    // never counts as a change.
    const bool sizeChanged = !w0.isEmpty() && (std::fabs(w0.width() - frames.collapsed.width()) > 0.5 ||
                                               std::fabs(w0.height() - frames.collapsed.height()) > 0.5);
    // Only a shown, collapsed panel with the same style, an earlier apply and motion allowed
    // animates its resize; every other case jumps.
    const bool animate =
        sizeChanged && hasApplied_ && isShown_ && !isExpanded_ && style == previousStyle && !motionReduced;

    collapsedFrame_ = frames.collapsed;
    // Only the pill style reserves the extra height below for the paw.
    pawExtra_ = style == ShellStyle::pill ? felpo.windowExtraBottom() : 0;
    expandedFrame_ = frames.expanded;

    state_.setStyle(style);
    updateShadow();
    state_.setTopInset(topInset);
    state_.setOpacity(preferences.backgroundOpacity);
    // A changed surface preference cross-fades; the first apply and unchanged values do not animate.
    const bool surfacesUnchanged =
        state_.surfaceStyle() == preferences.surfaceStyle && state_.closedSurface() == preferences.closedSurface;
    // The first apply, or one with both surface preferences unchanged, sets no transition;
    // otherwise it cross-fades, with the shorter duration when motion is reduced.
    state_.setSurfaceTransition(!hasApplied_ || surfacesUnchanged
                                    ? MotionCurve::none()
                                    : MotionCurve::easeInOut(motionReduced ? PanelMotionTiming::reducedDuration
                                                                           : PanelMotionTiming::crossfadeDuration));
    state_.setSurfaceStyle(preferences.surfaceStyle);
    state_.setClosedSurface(preferences.closedSurface);
    state_.setExpandedSize(Size{frames.expanded.width(), frames.expanded.height()});
    hasApplied_ = true;

    if (animate) {
        // A new frame token voids any delayed frame change still pending from an earlier apply or
        // close.
        const int token = ++frameToken_;
        // The window first covers both the old and the new collapsed frames, so the island can
        // spring between the two sizes without being clipped.
        setPanelFrame(w0.unionWith(collapsedWindowFrame()));
        state_.setIslandSegments(islandSegments);
        state_.setFelpo(felpo);
        state_.setCollapsedSize(
            Size{frames.collapsed.width(), frames.collapsed.height()},
            MotionCurve::spring(PanelMotionTiming::resizeResponse, PanelMotionTiming::resizeDamping));
        QPointer<ScreenPanelController> self(this);
        // After the resize delay the window shrinks to the new frame, unless a newer frame change
        // has started or the panel has expanded in the meantime.
        scheduler_.after(PanelMotionTiming::resizeWindowDelay, [self, token] {
            if (!self || self->frameToken_ != token || self->isExpanded_) return;
            self->setPanelFrame(self->collapsedWindowFrame());
            self->wantsIgnoreMouse_ = false;
            self->panel_->setIgnoresMouseEvents(self->isMissionControlHidden_);
        });
    } else {
        state_.setIslandSegments(islandSegments);
        state_.setFelpo(felpo);
        state_.setCollapsedSize(Size{frames.collapsed.width(), frames.collapsed.height()});
        setPanelFrame(currentWindowFrame());
    }
    scheduleShadowRefresh();
}

void ScreenPanelController::setExpanded(bool expanded) {
    isExpanded_ = expanded;
    updateShadow();
    // Both tokens change on every call, so delayed steps from the opposite transition see a newer
    // token and return.
    const int f = ++frameToken_;
    const int m = ++motionToken_;
    const bool motionReduced = reduceMotion();
    scheduleShadowRefresh();
    QPointer<ScreenPanelController> self(this);
    if (expanded) {
        wantsIgnoreMouse_ = false;
        applyMouseIgnoring();
        setPanelFrame(expandedFrame_);  // the outline grows inside the already large window
        state_.setContentMounted(true);
        state_.setCompactVisible(false);
        state_.setExpanded(true);
        // With reduced motion the content appears at once; otherwise it appears after the enter
        // delay, and only if the panel is still expanded.
        if (motionReduced) {
            state_.setContentVisible(true);
            return;
        }
        scheduler_.after(PanelMotionTiming::contentEnterDelay(false), [self, m] {
            if (self && self->motionToken_ == m && self->isExpanded_) self->state_.setContentVisible(true);
        });
        return;
    }
    state_.setContentVisible(false);
    state_.setExpanded(false);
    // The window ignores the mouse while it is still large and closing; the delayed frame change
    // below restores it.
    wantsIgnoreMouse_ = true;
    panel_->setIgnoresMouseEvents(true);
    // The compact view, the unmounting of the content and the window shrink each wait for their
    // own delay, and each checks that no newer transition has started.
    scheduler_.after(motionReduced ? 0 : PanelMotionTiming::compactEnterDelay(false), [self, m] {
        if (self && self->motionToken_ == m && !self->isExpanded_) self->state_.setCompactVisible(true);
    });
    scheduler_.after(PanelMotionTiming::contentUnmountDelay, [self, m] {
        if (self && self->motionToken_ == m && !self->isExpanded_) self->state_.setContentMounted(false);
    });
    // With reduced motion the window shrinks after a fixed 0.14 instead of the close delay.
    scheduler_.after(motionReduced ? 0.14 : PanelMotionTiming::closeWindowDelay, [self, f] {
        if (!self || self->frameToken_ != f || self->isExpanded_) return;
        self->setPanelFrame(self->collapsedWindowFrame());
        self->wantsIgnoreMouse_ = false;
        self->panel_->setIgnoresMouseEvents(self->isMissionControlHidden_);
    });
}

void ScreenPanelController::prepareExpandedContent() {
    // Mounts the content ahead of an expansion; does nothing if it is already expanded or mounted.
    if (isExpanded_ || state_.contentMounted()) return;
    state_.setContentMounted(true);
    const int m = motionToken_;
    QPointer<ScreenPanelController> self(this);
    // Unmounts again after 0.8 unless the panel expanded or any setExpanded call changed the
    // motion token in the meantime.
    scheduler_.after(0.8, [self, m] {
        if (self && self->motionToken_ == m && !self->isExpanded_ && !self->state_.expanded()) {
            self->state_.setContentMounted(false);
        }
    });
}

void ScreenPanelController::setMissionControlHidden(bool hidden, bool animated) {
    // Repeating the current value does nothing, so no fade restarts.
    if (hidden == isMissionControlHidden_) return;
    isMissionControlHidden_ = hidden;
    applyMouseIgnoring();
    // Fades over 0.12 only when asked to, when motion is not reduced and when the panel is shown;
    // otherwise the alpha changes at once.
    const bool fade = animated && !reduceMotion() && isShown_;
    alpha_->animateTo(hidden ? 0 : 1, fade ? MotionCurve::easeInOut(0.12) : MotionCurve::none());
}

void ScreenPanelController::updateShadow() {
    // A window shadow is wanted only for the expanded pill.
    panel_->setHasShadow(state_.style() == ShellStyle::pill && isExpanded_);
}

void ScreenPanelController::scheduleShadowRefresh() {
    // The original re-draws the window shadow through the open and close springs. Without a
    // compositor no window shadow is drawn here, so keeping the flag current is all there is to do.
    updateShadow();
}

void ScreenPanelController::reassert() {
    // Puts the panel back where the controller thinks it belongs, and in front only while shown.
    setPanelFrame(currentWindowFrame());
    if (isShown_) panel_->orderFront();
    scheduleShadowRefresh();
}

bool ScreenPanelController::panelIsInside(const Rect& screen) const {
    // The window system's own answer: a panel moved or resized behind our back is caught.
    const Rect w = panel_->windowSystemFrame().value_or(currentWindowFrame());
    // Allows 1 unit on each edge: on a screen ending at x = 1512, a panel ending at 1512.8 still
    // counts as inside.
    return w.minX() >= screen.minX() - 1 && w.maxX() <= screen.maxX() + 1 && w.minY() >= screen.minY() - 1 &&
           w.maxY() <= screen.maxY() + 1;
}

void ScreenPanelController::setShown(bool shown) {
    isShown_ = shown;
    if (!shown) {
        panel_->orderOut();
        return;
    }
    // The window is ordered in first and then given the current frame, which also recomputes the
    // inert strip.
    panel_->orderFront();
    setPanelFrame(currentWindowFrame());
}

bool ScreenPanelController::windowIsVisible() const {
    // Mapped and viewable as the X server sees it, where it can be asked.
    return panel_->windowSystemViewable().value_or(panel_->isVisible());
}
bool ScreenPanelController::isKey() const {
    return panel_->isKey();
}
void ScreenPanelController::makeKey() {
    panel_->makeKey();
}

int ScreenPanelController::windowLevel() const {
    return 27;
}

std::string ScreenPanelController::collectionBehaviourDescription() const {
    return panel_->collectionBehaviourDescription();
}

}  // namespace kelo
