// The coordinator's open and close: at most one panel open, opened on hover,
// click, the global shortcut and module shortcuts, closed on exit, outside
// clicks, Esc, key loss and the explicit commands; hidden for the user, for
// full-screen applications and faded for Mission Control. The screens live in
// ShellCoordinatorScreens.cpp, the diagnostics in ShellCoordinatorDiagnostics.cpp.
#include "Kelo/shell/ShellCoordinator.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/island/IslandGeometry.hpp"
#include "core/modules/ModuleLayout.hpp"
#include "core/shell/PanelBehavior.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "core/shell/TabBarLayout.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/ShellUIState.hpp"

#include <algorithm>

namespace kelo {

namespace {

// Returns r enlarged by `by` on every side, so the size grows by twice `by`; for example, a 100×30
// rect at (10, 20) grown by 2 becomes 104×34 at (8, 18). isMouseOnCollapsedPill uses it to give
// the pill's window frame a 2-point margin.
Rect grown(const Rect& r, double by) {
    return Rect(r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by);
}

}  // namespace

// Only stores references to the three shared models, which must outlive the coordinator, and moves
// the environment in. No monitor or screen is started here.
ShellCoordinator::ShellCoordinator(ShellPreferencesModel& prefsModel, ModuleRegistry& registry, ShellUIState& ui,
                                   ShellCoordinatorEnvironment environment, QObject* parent)
    : QObject(parent),
      prefsModel_(prefsModel),
      registry_(registry),
      ui_(ui),
      env_(std::move(environment)) {}

// Stops both pointer monitors when they exist, so neither keeps delivering events after the
// coordinator is destroyed.
ShellCoordinator::~ShellCoordinator() {
    if (env_.zoneMonitor) env_.zoneMonitor->stop();
    if (env_.openPanelMonitor) env_.openPanelMonitor->stop();
}

const ShellPreferences& ShellCoordinator::prefs() const {
    return prefsModel_.prefs();
}

double ShellCoordinator::uptime() const {
    return env_.scheduler.now();
}

void ShellCoordinator::log(const std::string& message) {
    env_.log.log("casca", message);
}

// Looks up the panel controller by screen key. It returns null for a key with no panel, and every
// caller in this file checks for that.
ScreenPanelControlling* ShellCoordinator::controller(const std::string& key) const {
    auto it = controllers_.find(key);
    return it == controllers_.end() ? nullptr : it->second.get();
}

// A key that was never recreated reads 0.
int ShellCoordinator::recreateCount(const std::string& key) const {
    auto it = recreateCounts_.find(key);
    return it == recreateCounts_.end() ? 0 : it->second;
}

// Opens the panel on one screen and is the only place in this file that sets the phase to
// expanded. It is ignored for an unknown key and while Mission Control is active.
void ShellCoordinator::expand(const std::string& key, OpenOrigin origin) {
    ScreenPanelControlling* target = controller(key);
    if (!target) return;
    if (missionControlActive_) {
        log("abertura ignorada: Mission Control aberto");
        return;
    }
    // Keeps at most one panel open. Opening again on the same screen does nothing, and a panel
    // open on another screen is closed first, with focus returned.
    if (phase_ == PanelPhase::expanded) {
        if (expandedKey_ == key) return;
        log("painel fechado (outra tela)");
        finishCollapse(true);
    }
    // Stale timers are dropped so that a delayed close cannot shut the panel just opened and a
    // delayed hover open cannot fire again.
    cancel(closeItem_);
    cancel(pendingOpen_);
    // Opening resets the selection to the home tab when that module exists, unless openTab asked
    // to keep its tab. The flag is consumed by this one open.
    if (!keepSelectionOnNextExpand_ && registry_.module(KeloModuleAvailability::homeID)) {
        ui_.setSelectedTab(KeloModuleAvailability::homeID);
    }
    keepSelectionOnNextExpand_ = false;
    phase_ = PanelPhase::expanded;
    origin_ = origin;
    expandedKey_ = key;
    // The frontmost application is captured before the panel can take the keyboard, so
    // finishCollapse can hand focus back to it.
    previousApp_ = env_.frontmost ? env_.frontmost->frontmost() : std::nullopt;
    target->setExpanded(true);
    // Must come after the phase and origin are set, because updateVisibility may force the opened
    // pill visible based on origin_.
    updateVisibility();
    installOpenPanelMonitor();
    log("painel aberto (" + PanelBehavior::originWord(origin) + ")");
    if (onPanelOpened) onPanelOpened();
    // PanelBehavior decides per origin whether the panel takes the keyboard at once.
    if (PanelBehavior::shouldTakeKeyOnExpand(origin)) enterKeyboardMode(*target);
}

// Tears down the open panel. It has no phase guard, so calling it while collapsed still runs
// onPanelClosed and resets the state; collapse() is the guarded entry. isKey is read before
// setExpanded(false), because the focus decision needs to know whether the panel held the
// keyboard.
void ShellCoordinator::finishCollapse(bool restoreFocus) {
    if (onPanelClosed) onPanelClosed();
    cancel(closeItem_);
    removeOpenPanelMonitor();
    bool wasKey = false;
    if (expandedKey_) {
        if (ScreenPanelControlling* open = controller(*expandedKey_)) {
            wasKey = open->isKey();
            open->setExpanded(false);
        }
    }
    phase_ = PanelPhase::collapsed;
    expandedKey_.reset();
    // hover is the resting origin, the same value the field starts with.
    origin_ = OpenOrigin::hover;
    updateVisibility();
    // Focus goes back only when asked, when the panel had the keyboard or the app activated
    // itself, and when the remembered application is not this app itself.
    if (restoreFocus && (wasKey || didActivateSelf_) && previousApp_ && env_.frontmost &&
        !FrontmostApplication::sameIdentifier(previousApp_->identifier, env_.frontmost->ownIdentifier())) {
        env_.frontmost->activate(*previousApp_);
    }
    didActivateSelf_ = false;
    previousApp_.reset();
}

// Does nothing unless a panel is open; the reason only feeds the log.
void ShellCoordinator::collapse(const std::string& reason, bool restoreFocus) {
    if (phase_ != PanelPhase::expanded) return;
    log("painel fechado (" + reason + ")" + (restoreFocus ? "" : ", sem devolver o foco"));
    finishCollapse(restoreFocus);
}

// Closes the open panel whatever screen it is on. Otherwise it opens on the screen under the
// mouse, or on the first active screen.
void ShellCoordinator::toggleFromShortcut() {
    if (phase_ == PanelPhase::expanded) {
        log("painel fechado (atalho)");
        finishCollapse(true);
        return;
    }
    if (auto key = keyForMouseScreen()) expand(*key, OpenOrigin::shortcut);
}

// Handles the pill window's own enter event. Cancelling closeItem_ means that coming back into the
// pill stops a pending close after an exit.
void ShellCoordinator::mouseEntered(const std::string& key) {
    recordHover(key, "janela da pílula");
    hoverSuppression_.noteFreshEntry(uptime());
    cancel(closeItem_);
    // A hover open is only scheduled with the hover trigger and while no panel is open.
    if (prefs().openTrigger == OpenTrigger::hover && phase_ == PanelPhase::collapsed) scheduleHoverExpand(key);
}

// Schedules a delayed open. The generation check inside the callback makes only the most recently
// scheduled open able to fire. For example, generation 4 is captured; a later cancel bumps it to
// 5, and the callback returns.
void ShellCoordinator::scheduleHoverExpand(const std::string& key) {
    ScreenPanelControlling* target = controller(key);
    if (!target || missionControlActive_) return;
    if (!hoverAllowed()) {
        log("hover ignorado: arrasto de janela do split (ou cooldown/rearme)");
        return;
    }
    // Called before the delay starts, once the controller exists and hover is allowed.
    target->prepareExpandedContent();
    cancel(pendingOpen_);
    pendingOpen_.pending = true;
    const int generation = pendingOpen_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(PanelMotionTiming::hoverOpenDelay, [self, key, generation] {
        if (!self || self->pendingOpen_.generation != generation || !self->pendingOpen_.pending) return;
        self->pendingOpen_.pending = false;
        // Every condition is checked again after the delay because Mission Control, a window drag
        // or the mouse may have changed in the meantime.
        if (self->phase_ == PanelPhase::collapsed && !self->missionControlActive_ && self->hoverAllowed() &&
            self->isMouseOnCollapsedPill(key)) {
            self->expand(key, OpenOrigin::hover);
        }
    });
}

// True when the mouse is inside the screen's activation zone or within 2 points of the pill's
// current window frame. When no mouseLocation source is set, the default Point is tested.
bool ShellCoordinator::isMouseOnCollapsedPill(const std::string& key) const {
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    if (auto zone = zones_.find(key); zone != zones_.end() && zone->second.contains(mouse)) return true;
    const ScreenPanelControlling* target = controller(key);
    return target && grown(target->currentWindowFrame(), 2).contains(mouse);
}

// Expires a stale suppression first, so a drag whose end was never reported cannot block hover
// past the safety timeout. This is why the method is not const.
bool ShellCoordinator::hoverAllowed() {
    const double now = uptime();
    expireHoverSuppressionIfNeeded(now);
    return hoverSuppression_.allowsHover(now);
}

// Handles global pointer moves and clicks against the activation zones of the active screens, in
// order, and stops at the first screen that opens or schedules an open.
void ShellCoordinator::zoneMouseEvent(bool isClick) {
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    const OpenTrigger trigger = prefs().openTrigger;
    const double now = uptime();
    // rearmed is true exactly when this move cleared the rearm requirement. Comparing before and
    // after noteMouse turns that into a one-time trigger.
    const bool neededRearm = hoverSuppression_.needsRearm;
    if (!isClick) hoverSuppression_.noteMouse(mouse, now);
    const bool rearmed = neededRearm && !hoverSuppression_.needsRearm;

    for (const std::string& key : orderedKeys_) {
        auto zone = zones_.find(key);
        if (zone == zones_.end()) continue;
        auto tracker = zoneTrackers_.find(key);
        // A screen with no tracker yet counts as outside, so the first event inside its zone is
        // treated as an entry.
        const bool wasOutside = tracker == zoneTrackers_.end() || !tracker->second.inside;
        const bool inside = zone->second.contains(mouse);
        zoneTrackers_[key].inside = inside;

        ScreenPanelControlling* target = controller(key);
        // The tracker is updated before this guard, so entries are tracked while a panel is open
        // but act only when all are collapsed and the pill is shown.
        if (phase_ != PanelPhase::collapsed || !target || !target->isShown()) continue;
        if (inside && isClick && PanelBehavior::shouldExpandOnClick(phase_)) {
            expand(key, OpenOrigin::click);
            return;
        }
        if (wasOutside && inside) {
            if (trigger != OpenTrigger::hover) continue;
            hoverSuppression_.noteFreshEntry(now);
            recordHover(key, "zona global do mouse");
            scheduleHoverExpand(key);
            return;
        }
        if (rearmed && inside && trigger == OpenTrigger::hover) {
            recordHover(key, "zona global (movimento após o arrasto)");
            scheduleHoverExpand(key);
            return;
        }
    }
}

// Handles a module shortcut. A disabled module is ignored. The same tab while open acts as a
// toggle and closes the panel. Another tab is selected and either shown in the open panel or
// opened on the mouse's screen.
void ShellCoordinator::openTab(const ModuleID& id) {
    if (!registry_.isEnabled(id)) {
        log("atalho de módulo ignorado: " + id.rawValue + " está desligado");
        return;
    }
    if (phase_ == PanelPhase::expanded && ui_.selectedTab() == id) {
        log("painel fechado (atalho do módulo)");
        finishCollapse(true);
        return;
    }
    ui_.setSelectedTab(id);
    if (phase_ == PanelPhase::expanded) return;
    if (auto key = keyForMouseScreen()) {
        // Set just before expand so it does not replace the tab with home. If no screen key
        // exists, the tab stays selected without an open.
        keepSelectionOnNextExpand_ = true;
        expand(*key, OpenOrigin::shortcut);
    }
}

// orderedKeys_ and currentScreens_ share indices, so the screen containing the mouse picks its
// key; a mouse on the second screen gives index 1 and orderedKeys_[1]. It falls back to the first
// key when the mouse is on no screen or the index runs past the keys, and gives nothing with no
// active screens.
std::optional<std::string> ShellCoordinator::keyForMouseScreen() const {
    if (orderedKeys_.empty()) return std::nullopt;
    std::vector<Rect> frames;
    for (const auto& screen : currentScreens_) frames.push_back(screen.frame);
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    if (auto index = ScreenLocator::index(mouse, frames); index && *index < static_cast<int>(orderedKeys_.size())) {
        return orderedKeys_[static_cast<std::size_t>(*index)];
    }
    return orderedKeys_.front();
}

// Rebuilds the screens once if the chosen key has no panel, then opens it with the test origin for
// 5 s. It returns true once a controller exists.
bool ShellCoordinator::showTestPill(const std::string& screenKey) {
    if (!controller(screenKey)) rebuildScreens();
    if (!controller(screenKey)) {
        log("pílula de teste: não há painel para a tela escolhida (fora de \"Mostrar em\" ou desconectada)");
        return false;
    }
    // An earlier test's timer is dropped so it cannot close this test early.
    cancel(testItem_);
    if (phase_ == PanelPhase::expanded) {
        log("painel fechado (pílula de teste)");
        finishCollapse(true);
    }
    expand(screenKey, OpenOrigin::test);
    testItem_.pending = true;
    const int generation = testItem_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(5.0, [self, generation] {
        if (!self || self->testItem_.generation != generation) return;
        self->testItem_.pending = false;
        // Closes only if the panel is still the test's. A panel reopened meanwhile by hover, click
        // or shortcut carries another origin and stays open.
        if (self->origin_ == OpenOrigin::test && self->phase_ == PanelPhase::expanded) {
            self->log("painel fechado (fim do teste de 5 s)");
            self->finishCollapse(true);
        }
    });
    return true;
}

// The panel is closed before hiding so no expanded panel remains in a hidden window. The log line
// is written even when the value does not change.
void ShellCoordinator::setUserHidden(bool hidden) {
    if (hidden && phase_ == PanelPhase::expanded) {
        log("painel fechado (ocultar agora)");
        finishCollapse(true);
    }
    userHidden_ = hidden;
    log(hidden ? "ocultada pelo usuário" : "mostrada de novo");
    updateVisibility();
}

// Only the open panel's own exit counts. PanelBehavior decides from the trigger, phase, origin and
// whether the panel holds the keyboard.
void ShellCoordinator::mouseExited(const std::string& key) {
    if (expandedKey_ != key) return;
    ScreenPanelControlling* open = controller(key);
    if (!open) return;
    if (PanelBehavior::shouldCollapseOnMouseExit(prefs().openTrigger, phase_, origin_, open->isKey())) {
        scheduleCollapseAfterExit(*open);
    }
}

// Cancels any pending close so at most one is queued, and queues none while a content drag is
// held. The delay depends on the panel's style.
void ShellCoordinator::scheduleCollapseAfterExit(ScreenPanelControlling& target) {
    cancel(closeItem_);
    if (contentDragHeld_) return;
    closeItem_.pending = true;
    const int generation = closeItem_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(PanelBehavior::exitDelay(target.style()), [self, generation] {
        if (!self || self->closeItem_.generation != generation || !self->closeItem_.pending) return;
        self->closeItem_.pending = false;
        // The drag hold is checked again, since a drag may have started during the delay.
        if (self->phase_ == PanelPhase::expanded && !self->contentDragHeld_) {
            self->log("painel fechado (mouse saiu)");
            self->finishCollapse(true);
        }
    });
}

// Runs on each pointer move outside Kelo's windows while a panel is open, and after a content drag
// ends. The outside test allows IslandGeometry::exitSlack around the expanded frame.
void ShellCoordinator::hoverExitCheck() {
    if (phase_ != PanelPhase::expanded || !expandedKey_ || contentDragHeld_) return;
    ScreenPanelControlling* open = controller(*expandedKey_);
    const auto frame = screenFrame(*expandedKey_);
    if (!open || !frame) return;
    if (!PanelBehavior::shouldCollapseOnMouseExit(prefs().openTrigger, phase_, origin_, open->isKey())) return;
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    const bool outside =
        IslandGeometry::isOutsideExpanded(mouse, open->expandedFrame(), *frame, IslandGeometry::exitSlack);
    // A close already queued is left alone rather than restarted on every move; coming back inside
    // cancels it.
    if (outside && !closeItem_.pending) {
        scheduleCollapseAfterExit(*open);
    } else if (!outside && closeItem_.pending) {
        cancel(closeItem_);
    }
}

// A click outside Kelo's windows while a panel is open. It is ignored during a content drag, and
// the close decision comes from PanelBehavior.
void ShellCoordinator::outsideClick() {
    if (contentDragHeld_) return;
    if (PanelBehavior::shouldCollapseOnOutsideClick(prefs().openTrigger, phase_, origin_) &&
        phase_ == PanelPhase::expanded) {
        log("painel fechado (clique fora)");
        finishCollapse(true);
    }
}

void ShellCoordinator::setContentDragHold(bool held) {
    if (held == contentDragHeld_) return;
    contentDragHeld_ = held;
    if (held) {
        // Whatever was about to close the panel waits for the drop.
        cancel(closeItem_);
        return;
    }
    // The pointer may have left the panel during the drag: judge it as after any move.
    hoverExitCheck();
}

// A split window drag starting suppresses hover, drops a pending open, closes the open panel and
// starts the watchdog. It is logged only on the transition into suppression, since drag updates
// repeat.
void ShellCoordinator::windowDragChanged(bool active, const std::string& reason) {
    const double now = uptime();
    if (active) {
        const bool wasActive = hoverSuppression_.isActive;
        hoverSuppression_.begin(now);
        if (!wasActive) {
            keloDisplayLog.notice("hover suprimido: " + reason);
            log("hover suprimido (" + reason + ")");
        }
        cancel(pendingOpen_);
        if (phase_ == PanelPhase::expanded) {
            log("painel fechado (arrasto de janela do split)");
            finishCollapse(true);
        }
        if (!suppressionTimer_.pending) startSuppressionWatchdog();
        return;
    }
    // An end is acted on only while suppression is active. The mouse position, when known, is
    // passed to end(), and the watchdog stops.
    if (hoverSuppression_.isActive) {
        hoverSuppression_.end(now, env_.mouseLocation ? std::optional<Point>(env_.mouseLocation()) : std::nullopt);
        cancel(suppressionTimer_);
        keloDisplayLog.notice("hover liberado (cooldown 0,3 s): " + reason);
        log("hover liberado (" + reason + ")");
    }
}

// Marks a drag event at the current uptime, which the safety timeout of 10 s without drag events
// is measured from.
void ShellCoordinator::touchHoverSuppression() {
    hoverSuppression_.touch(uptime());
}

void ShellCoordinator::startSuppressionWatchdog() {
    suppressionTimer_.pending = true;
    scheduleSuppressionTick(suppressionTimer_.generation);
}

// The generation is passed along unchanged, so a cancel of suppressionTimer_ stops the whole
// chain.
void ShellCoordinator::scheduleSuppressionTick(int generation) {
    // A repeating 1 s watchdog: each tick schedules the next while the timer is the same one.
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(1.0, [self, generation] {
        if (!self || self->suppressionTimer_.generation != generation || !self->suppressionTimer_.pending) return;
        self->expireHoverSuppressionIfNeeded(self->uptime());
        // expireHoverSuppressionIfNeeded may have cancelled the timer just now, so this is checked
        // again before the next tick is queued.
        if (self->suppressionTimer_.generation == generation && self->suppressionTimer_.pending) {
            self->scheduleSuppressionTick(generation);
        }
    });
}

// When suppression expires, the watchdog is stopped because there is nothing left to watch.
void ShellCoordinator::expireHoverSuppressionIfNeeded(double now) {
    const auto mouse = env_.mouseLocation ? std::optional<Point>(env_.mouseLocation()) : std::nullopt;
    if (hoverSuppression_.expireIfNeeded(now, mouse)) {
        cancel(suppressionTimer_);
        keloDisplayLog.notice("hover liberado: timeout de segurança (10 s sem eventos do arrasto)");
        log("hover liberado (timeout de segurança)");
    }
}

// Asks the panel for the keyboard and records a deadline 0.8 s ahead in suppressResignUntil_.
// After 0.15 s, if the panel is still open and still not key, it activates the app and tries
// again. didActivateSelf_ lets finishCollapse return focus to the previous application.
void ShellCoordinator::enterKeyboardMode(ScreenPanelControlling& target) {
    suppressResignUntil_ = uptime() + 0.8;
    target.makeKey();
    QPointer<ShellCoordinator> self(this);
    const std::string key = target.screenKey();
    env_.scheduler.after(0.15, [self, key] {
        if (!self || self->phase_ != PanelPhase::expanded) return;
        ScreenPanelControlling* open = self->controller(key);
        if (!open || open->isKey()) return;
        self->log("makeKey não bastou; ativando o app (plano B)");
        self->didActivateSelf_ = true;
        if (self->env_.activateSelf) self->env_.activateSelf();
        open->makeKey();
    });
}

// ModuleLayout::tabIndex maps the digit to a tab position; a digit it rejects changes nothing.
void ShellCoordinator::selectTab(int digit) {
    const auto tabs = registry_.tabs();
    if (auto index = ModuleLayout::tabIndex(digit, static_cast<int>(tabs.size()))) {
        ui_.setSelectedTab(tabs[static_cast<std::size_t>(*index)]->descriptor().id);
    }
}

// Moves the selection one tab forward or back. When the current selection does not resolve to a
// listed tab, neighbor gets an empty index, and no result means nothing changes.
void ShellCoordinator::stepTab(bool forward) {
    std::vector<ModuleID> ids;
    for (const auto& m : registry_.tabs()) ids.push_back(m->descriptor().id);
    const auto current = TabBarLayout::resolveSelection(ui_.selectedTab(), ids);
    std::optional<int> index;
    if (current) {
        const auto it = std::find(ids.begin(), ids.end(), *current);
        if (it != ids.end()) index = static_cast<int>(it - ids.begin());
    }
    if (auto next = TabBarLayout::neighbor(index, static_cast<int>(ids.size()), forward)) {
        ui_.setSelectedTab(ids[static_cast<std::size_t>(*next)]);
    }
}

// A pill is shown by PanelBehavior::isShellVisible from full-screen state, the user's hiding and
// whether it is forced. Only the open panel can be forced, and only for an origin that
// forcesVisible accepts.
void ShellCoordinator::updateVisibility() {
    bool anyShown = false;
    for (auto& [key, target] : controllers_) {
        const bool forced =
            expandedKey_ == key && phase_ == PanelPhase::expanded && PanelBehavior::forcesVisible(origin_);
        const bool visible = PanelBehavior::isShellVisible(prefs().hideInFullScreen, fullScreenKeys_.count(key) > 0,
                                                           userHidden_, forced);
        // setShown is called only when the state differs, avoiding redundant window work.
        if (visible != target->isShown()) target->setShown(visible);
        anyShown = anyShown || target->isShown();
    }
    // The Mission Control monitor runs only while some pill is shown. When none is, an active
    // Mission Control state is cleared and undone without animation.
    if (anyShown) {
        env_.missionControl.start();
    } else {
        env_.missionControl.stop();
        if (missionControlActive_) {
            missionControlActive_ = false;
            applyMissionControl(false);
        }
    }
}

// Mission Control opening drops pending opens and closes and closes the panel before the pills
// fade. Closing it only lifts the fade.
void ShellCoordinator::missionControlChanged(bool active) {
    missionControlActive_ = active;
    if (active) {
        cancel(pendingOpen_);
        cancel(closeItem_);
        if (phase_ == PanelPhase::expanded) {
            log("painel fechado (Mission Control)");
            finishCollapse(true);
        }
    }
    applyMissionControl(true);
}

// Only controllers whose hidden state differs from missionControlActive_ are changed.
void ShellCoordinator::applyMissionControl(bool animated) {
    for (auto& [key, target] : controllers_) {
        if (target->isMissionControlHidden() != missionControlActive_) {
            target->setMissionControlHidden(missionControlActive_, animated);
        }
    }
}

// Turning the preference on starts the monitor and reads the current state at once. Turning it off
// stops the monitor and clears the set, so pills hidden for full screen reappear.
void ShellCoordinator::updateFullScreenMonitoring() {
    if (prefs().hideInFullScreen) {
        env_.fullScreen.start();
        refreshFullScreen();
        return;
    }
    env_.fullScreen.stop();
    fullScreenKeys_.clear();
    updateVisibility();
}

// The early return for an unchanged set skips both the log line and the visibility pass.
void ShellCoordinator::refreshFullScreen() {
    if (!prefs().hideInFullScreen) return;
    auto keys = env_.fullScreen.fullScreenKeys(currentScreens_, orderedKeys_);
    if (keys == fullScreenKeys_) return;
    fullScreenKeys_ = std::move(keys);
    log("telas em tela cheia: " + std::to_string(fullScreenKeys_.size()));
    updateVisibility();
}

// Installs the handler only when a monitor exists and is not already running, so reopening keeps
// one handler. Move events go to hoverExitCheck and every other kind to outsideClick.
void ShellCoordinator::installOpenPanelMonitor() {
    auto& monitor = env_.openPanelMonitor;
    if (!monitor || monitor->isRunning()) return;
    QPointer<ShellCoordinator> self(this);
    monitor->onEvent = [self](const GlobalPointerMonitor::Event& event) {
        // Like the original's global monitor, events in Kelo's own windows do not count.
        if (!self || event.inOwnWindow) return;
        if (event.kind == GlobalPointerMonitor::EventKind::moved) {
            self->hoverExitCheck();
        } else {
            self->outsideClick();
        }
    };
    monitor->start();
}

// Called from every finishCollapse, so the open-panel monitor runs only while a panel is open.
void ShellCoordinator::removeOpenPanelMonitor() {
    if (env_.openPanelMonitor) env_.openPanelMonitor->stop();
}

}  // namespace kelo
