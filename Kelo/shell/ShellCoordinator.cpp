#include "Kelo/shell/ShellCoordinator.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/island/IslandGeometry.hpp"
#include "core/island/KeloFelpoMetrics.hpp"
#include "core/island/KeloFelpoPlanner.hpp"
#include "core/island/NotchGeometry.hpp"
#include "core/island/VirtualNotch.hpp"
#include "core/modules/ModuleLayout.hpp"
#include "core/shell/FullScreenDetector.hpp"
#include "core/shell/KeloDisplayTargeting.hpp"
#include "core/shell/PanelBehavior.hpp"
#include "core/shell/PanelGeometry.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "core/shell/PillGuard.hpp"
#include "core/shell/ScreenDebugFormatter.hpp"
#include "core/shell/ShellModeResolver.hpp"
#include "core/shell/TabBarLayout.hpp"
#include "core/support/NumericCast.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/shell/KeloPanelThreadGuard.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

std::string describeRect(const Rect& r) {
    using text::formatDoubleDescription;
    return "(" + formatDoubleDescription(r.minX()) + ", " + formatDoubleDescription(r.minY()) + ", " +
           formatDoubleDescription(r.width()) + ", " + formatDoubleDescription(r.height()) + ")";
}

Rect grown(const Rect& r, double by) {
    return Rect(r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by);
}

std::string integerText(double v) {
    const auto i = roundedInt64(v);
    return i ? text::formatInteger(*i) : std::string(ScreenDebugFormatter::missing);
}

}  // namespace

ShellCoordinator::ShellCoordinator(ShellPreferencesModel& prefsModel, ModuleRegistry& registry, ShellUIState& ui,
                                   ShellCoordinatorEnvironment environment, QObject* parent)
    : QObject(parent),
      prefsModel_(prefsModel),
      registry_(registry),
      ui_(ui),
      env_(std::move(environment)) {}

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

ScreenPanelControlling* ShellCoordinator::controller(const std::string& key) const {
    auto it = controllers_.find(key);
    return it == controllers_.end() ? nullptr : it->second.get();
}

int ShellCoordinator::recreateCount(const std::string& key) const {
    auto it = recreateCounts_.find(key);
    return it == recreateCounts_.end() ? 0 : it->second;
}

// ---- Open and close --------------------------------------------------------

void ShellCoordinator::expand(const std::string& key, OpenOrigin origin) {
    ScreenPanelControlling* target = controller(key);
    if (!target) return;
    if (missionControlActive_) {
        log("abertura ignorada: Mission Control aberto");
        return;
    }
    if (phase_ == PanelPhase::expanded) {
        if (expandedKey_ == key) return;
        log("painel fechado (outra tela)");
        finishCollapse(true);
    }
    cancel(closeItem_);
    cancel(pendingOpen_);
    if (!keepSelectionOnNextExpand_ && registry_.module(KeloModuleAvailability::homeID)) {
        ui_.setSelectedTab(KeloModuleAvailability::homeID);
    }
    keepSelectionOnNextExpand_ = false;
    phase_ = PanelPhase::expanded;
    origin_ = origin;
    expandedKey_ = key;
    previousApp_ = env_.frontmost ? env_.frontmost->frontmost() : std::nullopt;
    target->setExpanded(true);
    updateVisibility();
    installOpenPanelMonitor();
    log("painel aberto (" + PanelBehavior::originWord(origin) + ")");
    if (onPanelOpened) onPanelOpened();
    if (PanelBehavior::shouldTakeKeyOnExpand(origin)) enterKeyboardMode(*target);
}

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
    origin_ = OpenOrigin::hover;
    updateVisibility();
    if (restoreFocus && (wasKey || didActivateSelf_) && previousApp_ && env_.frontmost &&
        !FrontmostApplication::sameIdentifier(previousApp_->identifier, env_.frontmost->ownIdentifier())) {
        env_.frontmost->activate(*previousApp_);
    }
    didActivateSelf_ = false;
    previousApp_.reset();
}

void ShellCoordinator::collapse(const std::string& reason, bool restoreFocus) {
    if (phase_ != PanelPhase::expanded) return;
    log("painel fechado (" + reason + ")" + (restoreFocus ? "" : ", sem devolver o foco"));
    finishCollapse(restoreFocus);
}

void ShellCoordinator::toggleFromShortcut() {
    if (phase_ == PanelPhase::expanded) {
        log("painel fechado (atalho)");
        finishCollapse(true);
        return;
    }
    if (auto key = keyForMouseScreen()) expand(*key, OpenOrigin::shortcut);
}

void ShellCoordinator::mouseEntered(const std::string& key) {
    recordHover(key, "janela da pílula");
    hoverSuppression_.noteFreshEntry(uptime());
    cancel(closeItem_);
    if (prefs().openTrigger == OpenTrigger::hover && phase_ == PanelPhase::collapsed) scheduleHoverExpand(key);
}

void ShellCoordinator::scheduleHoverExpand(const std::string& key) {
    ScreenPanelControlling* target = controller(key);
    if (!target || missionControlActive_) return;
    if (!hoverAllowed()) {
        log("hover ignorado: arrasto de janela do split (ou cooldown/rearme)");
        return;
    }
    target->prepareExpandedContent();
    cancel(pendingOpen_);
    pendingOpen_.pending = true;
    const int generation = pendingOpen_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(PanelMotionTiming::hoverOpenDelay, [self, key, generation] {
        if (!self || self->pendingOpen_.generation != generation || !self->pendingOpen_.pending) return;
        self->pendingOpen_.pending = false;
        if (self->phase_ == PanelPhase::collapsed && !self->missionControlActive_ && self->hoverAllowed() &&
            self->isMouseOnCollapsedPill(key)) {
            self->expand(key, OpenOrigin::hover);
        }
    });
}

bool ShellCoordinator::isMouseOnCollapsedPill(const std::string& key) const {
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    if (auto zone = zones_.find(key); zone != zones_.end() && zone->second.contains(mouse)) return true;
    const ScreenPanelControlling* target = controller(key);
    return target && grown(target->currentWindowFrame(), 2).contains(mouse);
}

bool ShellCoordinator::hoverAllowed() {
    const double now = uptime();
    expireHoverSuppressionIfNeeded(now);
    return hoverSuppression_.allowsHover(now);
}

void ShellCoordinator::zoneMouseEvent(bool isClick) {
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    const OpenTrigger trigger = prefs().openTrigger;
    const double now = uptime();
    const bool neededRearm = hoverSuppression_.needsRearm;
    if (!isClick) hoverSuppression_.noteMouse(mouse, now);
    const bool rearmed = neededRearm && !hoverSuppression_.needsRearm;

    for (const std::string& key : orderedKeys_) {
        auto zone = zones_.find(key);
        if (zone == zones_.end()) continue;
        auto tracker = zoneTrackers_.find(key);
        const bool wasOutside = tracker == zoneTrackers_.end() || !tracker->second.inside;
        const bool inside = zone->second.contains(mouse);
        zoneTrackers_[key].inside = inside;

        ScreenPanelControlling* target = controller(key);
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
        keepSelectionOnNextExpand_ = true;
        expand(*key, OpenOrigin::shortcut);
    }
}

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

bool ShellCoordinator::showTestPill(const std::string& screenKey) {
    if (!controller(screenKey)) rebuildScreens();
    if (!controller(screenKey)) {
        log("pílula de teste: não há painel para a tela escolhida (fora de \"Mostrar em\" ou desconectada)");
        return false;
    }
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
        if (self->origin_ == OpenOrigin::test && self->phase_ == PanelPhase::expanded) {
            self->log("painel fechado (fim do teste de 5 s)");
            self->finishCollapse(true);
        }
    });
    return true;
}

void ShellCoordinator::setUserHidden(bool hidden) {
    if (hidden && phase_ == PanelPhase::expanded) {
        log("painel fechado (ocultar agora)");
        finishCollapse(true);
    }
    userHidden_ = hidden;
    log(hidden ? "ocultada pelo usuário" : "mostrada de novo");
    updateVisibility();
}

void ShellCoordinator::mouseExited(const std::string& key) {
    if (expandedKey_ != key) return;
    ScreenPanelControlling* open = controller(key);
    if (!open) return;
    if (PanelBehavior::shouldCollapseOnMouseExit(prefs().openTrigger, phase_, origin_, open->isKey())) {
        scheduleCollapseAfterExit(*open);
    }
}

void ShellCoordinator::scheduleCollapseAfterExit(ScreenPanelControlling& target) {
    cancel(closeItem_);
    closeItem_.pending = true;
    const int generation = closeItem_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(PanelBehavior::exitDelay(target.style()), [self, generation] {
        if (!self || self->closeItem_.generation != generation || !self->closeItem_.pending) return;
        self->closeItem_.pending = false;
        if (self->phase_ == PanelPhase::expanded) {
            self->log("painel fechado (mouse saiu)");
            self->finishCollapse(true);
        }
    });
}

void ShellCoordinator::hoverExitCheck() {
    if (phase_ != PanelPhase::expanded || !expandedKey_) return;
    ScreenPanelControlling* open = controller(*expandedKey_);
    const auto frame = screenFrame(*expandedKey_);
    if (!open || !frame) return;
    if (!PanelBehavior::shouldCollapseOnMouseExit(prefs().openTrigger, phase_, origin_, open->isKey())) return;
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    const bool outside =
        IslandGeometry::isOutsideExpanded(mouse, open->expandedFrame(), *frame, IslandGeometry::exitSlack);
    if (outside && !closeItem_.pending) {
        scheduleCollapseAfterExit(*open);
    } else if (!outside && closeItem_.pending) {
        cancel(closeItem_);
    }
}

void ShellCoordinator::outsideClick() {
    if (PanelBehavior::shouldCollapseOnOutsideClick(prefs().openTrigger, phase_, origin_) &&
        phase_ == PanelPhase::expanded) {
        log("painel fechado (clique fora)");
        finishCollapse(true);
    }
}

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
    if (hoverSuppression_.isActive) {
        hoverSuppression_.end(now, env_.mouseLocation ? std::optional<Point>(env_.mouseLocation()) : std::nullopt);
        cancel(suppressionTimer_);
        keloDisplayLog.notice("hover liberado (cooldown 0,3 s): " + reason);
        log("hover liberado (" + reason + ")");
    }
}

void ShellCoordinator::startSuppressionWatchdog() {
    suppressionTimer_.pending = true;
    scheduleSuppressionTick(suppressionTimer_.generation);
}

void ShellCoordinator::scheduleSuppressionTick(int generation) {
    // A repeating 1 s watchdog: each tick schedules the next while the timer is the same one.
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(1.0, [self, generation] {
        if (!self || self->suppressionTimer_.generation != generation || !self->suppressionTimer_.pending) return;
        self->expireHoverSuppressionIfNeeded(self->uptime());
        if (self->suppressionTimer_.generation == generation && self->suppressionTimer_.pending) {
            self->scheduleSuppressionTick(generation);
        }
    });
}

void ShellCoordinator::expireHoverSuppressionIfNeeded(double now) {
    const auto mouse = env_.mouseLocation ? std::optional<Point>(env_.mouseLocation()) : std::nullopt;
    if (hoverSuppression_.expireIfNeeded(now, mouse)) {
        cancel(suppressionTimer_);
        keloDisplayLog.notice("hover liberado: timeout de segurança (10 s sem eventos do arrasto)");
        log("hover liberado (timeout de segurança)");
    }
}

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

void ShellCoordinator::selectTab(int digit) {
    const auto tabs = registry_.tabs();
    if (auto index = ModuleLayout::tabIndex(digit, static_cast<int>(tabs.size()))) {
        ui_.setSelectedTab(tabs[static_cast<std::size_t>(*index)]->descriptor().id);
    }
}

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

void ShellCoordinator::updateVisibility() {
    bool anyShown = false;
    for (auto& [key, target] : controllers_) {
        const bool forced =
            expandedKey_ == key && phase_ == PanelPhase::expanded && PanelBehavior::forcesVisible(origin_);
        const bool visible = PanelBehavior::isShellVisible(prefs().hideInFullScreen, fullScreenKeys_.count(key) > 0,
                                                           userHidden_, forced);
        if (visible != target->isShown()) target->setShown(visible);
        anyShown = anyShown || target->isShown();
    }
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

void ShellCoordinator::applyMissionControl(bool animated) {
    for (auto& [key, target] : controllers_) {
        if (target->isMissionControlHidden() != missionControlActive_) {
            target->setMissionControlHidden(missionControlActive_, animated);
        }
    }
}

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

void ShellCoordinator::refreshFullScreen() {
    if (!prefs().hideInFullScreen) return;
    auto keys = env_.fullScreen.fullScreenKeys(currentScreens_, orderedKeys_);
    if (keys == fullScreenKeys_) return;
    fullScreenKeys_ = std::move(keys);
    log("telas em tela cheia: " + std::to_string(fullScreenKeys_.size()));
    updateVisibility();
}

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

void ShellCoordinator::removeOpenPanelMonitor() {
    if (env_.openPanelMonitor) env_.openPanelMonitor->stop();
}

// ---- Screens, panels and wiring ---------------------------------------------

void ShellCoordinator::start() {
    if (started_) return;
    started_ = true;
    QPointer<ShellCoordinator> self(this);
    connect(&env_.events, &DesktopEvents::screensChanged, this, [self] {
        if (self) self->screensChanged();
    });
    connect(&env_.events, &DesktopEvents::workspaceChanged, this, [self] {
        if (!self) return;
        for (auto& [key, target] : self->controllers_) {
            if (!target->isShown()) continue;
            target->setShown(true);  // frame at the current window frame, ordered front
            target->scheduleShadowRefresh();
        }
        self->scheduleVerify("Space mudou");
    });
    connect(&env_.events, &DesktopEvents::didWake, this, [self] {
        if (!self) return;
        self->log("Mac acordou; reposicionando");
        self->rebuildScreens();
        self->scheduleVerify("Mac acordou");
    });
    env_.fullScreen.onChange = [self] {
        if (self) self->refreshFullScreen();
    };
    env_.missionControl.screenFramesProvider = [self] { return self ? self->cgScreenFrames() : std::vector<Rect>{}; };
    env_.missionControl.onChange = [self](bool active) {
        if (self) self->missionControlChanged(active);
    };
    rebuildScreens();
    updateFullScreenMonitoring();
    if (env_.zoneMonitor && !env_.zoneMonitor->isRunning()) {
        env_.zoneMonitor->onEvent = [self](const GlobalPointerMonitor::Event& event) {
            if (!self || event.inOwnWindow) return;
            if (event.kind == GlobalPointerMonitor::EventKind::moved) self->zoneMouseEvent(false);
            if (event.kind == GlobalPointerMonitor::EventKind::leftDown) self->zoneMouseEvent(true);
        };
        env_.zoneMonitor->start();
    }
    scheduleVerify("início");
    if (env_.installToggleShortcut) {
        env_.installToggleShortcut([self] {
            if (!self) return;
            if (self->phase_ == PanelPhase::expanded) {
                self->log("painel fechado (atalho)");
                self->finishCollapse(true);
                return;
            }
            if (auto key = self->keyForMouseScreen()) self->expand(*key, OpenOrigin::shortcut);
        });
    }
}

void ShellCoordinator::screensChanged() {
    cancel(screenDebounce_);
    screenDebounce_.pending = true;
    const int generation = screenDebounce_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(0.3, [self, generation] {
        if (!self || self->screenDebounce_.generation != generation || !self->screenDebounce_.pending) return;
        self->screenDebounce_.pending = false;
        self->log("telas mudaram; reposicionando");
        self->logNextScreens_ = true;
        self->rebuildScreens();
        self->scheduleVerify("telas mudaram");
    });
}

void ShellCoordinator::scheduleVerify(const std::string& reason) {
    cancel(verifyItem_);
    verifyItem_.pending = true;
    const int generation = verifyItem_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(0.6, [self, generation, reason] {
        if (!self || self->verifyItem_.generation != generation || !self->verifyItem_.pending) return;
        self->verifyItem_.pending = false;
        self->verifyPlacements(reason);
    });
}

void ShellCoordinator::verifyPlacements(const std::string& reason) {
    std::vector<std::string> misplaced;
    for (const auto& key : orderedKeys_) {
        ScreenPanelControlling* target = controller(key);
        const auto frame = screenFrame(key);
        if (!target || !target->isShown() || !frame) continue;
        if (!target->panelIsInside(*frame) || !target->windowIsVisible()) {
            log("verificação (" + reason + "): painel de uma tela fora do lugar ou invisível; reafirmando");
            target->reassert();
            if (!target->panelIsInside(*frame)) misplaced.push_back(key);
        }
    }
    if (misplaced.empty()) return;
    for (const auto& key : misplaced) discardController(key);
    rebuildScreens();
}

void ShellCoordinator::rebuildScreens() {
    if (!KeloMainThread::check("ShellCoordinator.rebuildScreens")) {
        QPointer<ShellCoordinator> self(this);
        QtMainExecutor::shared().post([self] {
            if (self) self->rebuildScreens();
        });
        return;
    }
    const ShellPreferences preferences = prefs();
    const bool logging = logNextScreens_;
    logNextScreens_ = false;
    const auto screens = env_.screens.usable("rebuild", logging);
    const auto keys = env_.identity.uniqueKeys(screens);
    const auto descriptors = env_.identity.descriptors(screens, keys);
    const auto decision = KeloDisplayTargetResolver::resolve(descriptors, preferences.displayPreference());

    std::vector<KeloScreen> active;
    std::vector<std::string> activeKeys;
    for (int index : decision.activeIndices) {
        if (index < 0 || index >= static_cast<int>(screens.size()) || index >= static_cast<int>(keys.size())) continue;
        active.push_back(screens[static_cast<std::size_t>(index)]);
        activeKeys.push_back(keys[static_cast<std::size_t>(index)]);
    }
    allScreens_ = screens;
    allKeys_ = keys;
    currentScreens_ = active;
    orderedKeys_ = activeKeys;

    const std::string displayLine =
        KeloDisplayTargetResolver::diagnosticLine(descriptors, preferences.displayPreference());
    if (displayLine != lastDisplayLine_) {
        lastDisplayLine_ = displayLine;
        log(displayLine);
    }

    const std::set<std::string> activeSet(activeKeys.begin(), activeKeys.end());
    for (auto it = controllers_.begin(); it != controllers_.end();) {
        if (activeSet.count(it->first)) {
            ++it;
            continue;
        }
        it->second->setShown(false);
        const bool wasOpen = expandedKey_ == it->first;
        auto gone = std::move(it->second);
        it = controllers_.erase(it);
        // Its screen went away: close without a "painel fechado" line.
        if (wasOpen) finishCollapse(true);
    }

    const auto compact = registry_.compactCandidate();
    const bool felpoAvailable = env_.felpoAssetsAvailable ? env_.felpoAssetsAvailable() : false;
    for (std::size_t i = 0; i < active.size(); ++i) {
        const std::string& key = activeKeys[i];
        ScreenPanelControlling& target = controllerFor(key);
        const ScreenMetrics metrics = KeloScreens::metrics(active[i]);
        const ShellStyle style = ShellModeResolver::style(metrics, key, preferences);
        PanelFrames frames;
        ActivationZone zone;
        std::vector<IslandSegment> segments;
        KeloFelpoLayout felpo = KeloFelpoLayout::disabled();
        if (style == ShellStyle::pill) {
            const IslandActivity activity = island_ ? island_->activity() : IslandActivity{};
            const bool felpoOn = KeloFelpoPlanner::isOn(preferences.felpoEnabled, felpoAvailable, true);
            segments = IslandGeometry::visibleSegments(activity, felpoOn);
            const auto island = IslandGeometry::frames(metrics, preferences.expandedSize(), segments, felpoOn);
            felpo = KeloFelpoPlanner::layout(KeloFelpoPlanner::mode(felpoOn, segments), segments,
                                             Size{island.collapsed.width(), island.collapsed.height()});
            frames = {island.collapsed, island.expanded};
            zone.rect = island.hoverZone;
        } else {
            const auto bodies = PanelGeometry::frames(style, metrics, preferences.expandedSize(), Size{180, 28},
                                                      compact ? compact->state.leadingWidth : 0,
                                                      compact ? compact->state.trailingWidth : 0);
            frames.collapsed = NotchGeometry::windowFrame(bodies.collapsed, 6, active[i].frame);
            frames.expanded = NotchGeometry::windowFrame(bodies.expanded, 19, active[i].frame);
            zone = ActivationZone::make(frames.collapsed, active[i].frame);
        }
        if (!VirtualNotch::isUsable(frames.collapsed, active[i].frame)) {
            log("frame recolhido inválido " + describeRect(frames.collapsed) + " na tela " + active[i].localizedName +
                "; usando notch virtual");
            frames.collapsed = VirtualNotch::rect(metrics);
            zone = ActivationZone::make(frames.collapsed, active[i].frame);
        }
        target.apply(frames, style, PanelGeometry::contentTopInset(style, metrics), preferences, segments, felpo);
        zones_[key] = zone;
        if (logging) {
            keloDisplayLog.notice("reancorado: tela " + active[i].localizedName +
                                  " modo=" + (style == ShellStyle::pill ? "pílula" : "notch") +
                                  " recolhido=" + describeRect(frames.collapsed));
        }
    }
    for (auto it = zones_.begin(); it != zones_.end();) {
        it = activeSet.count(it->first) ? std::next(it) : zones_.erase(it);
    }
    for (auto it = zoneTrackers_.begin(); it != zoneTrackers_.end();) {
        it = activeSet.count(it->first) ? std::next(it) : zoneTrackers_.erase(it);
    }
    if (lastActiveKeys_ && *lastActiveKeys_ != activeSet) {
        std::set<std::string> kept;
        for (const auto& key : fullScreenKeys_) {
            if (activeSet.count(key)) kept.insert(key);
        }
        fullScreenKeys_ = kept;
        refreshFullScreen();
    }
    lastActiveKeys_ = activeSet;
    applyCompact();
    updateVisibility();
}

ScreenPanelControlling& ShellCoordinator::controllerFor(const std::string& key) {
    if (ScreenPanelControlling* existing = controller(key)) return *existing;
    auto created = env_.makeController(key, island_);
    if (missionControlActive_) created->setMissionControlHidden(true, false);
    wire(*created, key);
    auto& stored = controllers_[key];
    stored = std::move(created);
    return *stored;
}

void ShellCoordinator::wire(ScreenPanelControlling& target, const std::string& key) {
    QPointer<ShellCoordinator> self(this);
    ScreenContentState& state = target.state();
    state.onTapCollapsed = [self, key] {
        if (self) self->expand(key, OpenOrigin::click);
    };
    state.onHideNow = [self] {
        if (self) self->setUserHidden(true);
    };
    state.onClosePanel = [self] {
        if (!self || self->phase_ != PanelPhase::expanded) return;
        self->log("painel fechado (engrenagem (menu de contexto))");
        self->finishCollapse(true);
    };
    state.onOpenSettings = [self] {
        if (self && self->onOpenSettings) self->onOpenSettings();
    };
    target.onMouseEntered = [self, key] {
        if (self) self->mouseEntered(key);
    };
    target.onMouseExited = [self, key] {
        if (self) self->mouseExited(key);
    };
    target.onResignKey = [self, key] {
        if (!self || self->phase_ != PanelPhase::expanded || self->expandedKey_ != key) return;
        if (self->uptime() < self->suppressResignUntil_) return;
        self->log("painel fechado (painel perdeu o teclado)");
        self->finishCollapse(true);
    };
    target.onEscape = [self] {
        if (!self || self->phase_ != PanelPhase::expanded) return;
        self->log("painel fechado (Esc)");
        self->finishCollapse(true);
    };
    target.onDigit = [self](int digit) {
        if (self) self->selectTab(digit);
    };
    target.onTabStep = [self](bool forward) {
        if (self) self->stepTab(forward);
    };
}

void ShellCoordinator::discardController(const std::string& key) {
    if (expandedKey_ == key) finishCollapse(true);
    auto it = controllers_.find(key);
    if (it != controllers_.end()) {
        it->second->setShown(false);
        controllers_.erase(it);
    }
    const int count = ++recreateCounts_[key];
    log("painel recriado (total " + std::to_string(count) + ")");
}

void ShellCoordinator::recreatePanels() {
    cancel(testItem_);
    std::vector<std::string> keys;
    for (const auto& [key, target] : controllers_) keys.push_back(key);
    for (const auto& key : keys) discardController(key);
    rebuildScreens();
    for (auto& [key, target] : controllers_) {
        if (!target->isShown()) continue;
        target->setShown(true);
        target->scheduleShadowRefresh();
    }
}

void ShellCoordinator::setIsland(IslandActivityModel* island) {
    island_ = island;
    if (island) {
        QPointer<ShellCoordinator> self(this);
        island->onActivityChanged = [self](const IslandActivity&) {
            if (self) self->rebuildScreens();
        };
    }
    for (auto& [key, target] : controllers_) target->setIsland(island);
}

void ShellCoordinator::applyCompact() {
    const auto compact = registry_.compactCandidate();
    for (auto& [key, target] : controllers_) {
        ScreenContentState& state = target->state();
        if (compact && compact->module) {
            std::weak_ptr<KeloModule> module = compact->module;
            state.setCompactTrailing([module](QWidget* parent) -> QWidget* {
                auto m = module.lock();
                return m ? m->makeCompactTrailingView(parent) : nullptr;
            });
            state.setCompactLeading([module](QWidget* parent) -> QWidget* {
                auto m = module.lock();
                return m ? m->makeCompactLeadingView(parent) : nullptr;
            });
        } else {
            state.setCompactTrailing(nullptr);
            state.setCompactLeading(nullptr);
        }
    }
}

// ---- Diagnostics --------------------------------------------------------------

std::optional<Rect> ShellCoordinator::screenFrame(const std::string& key) const {
    const auto it = std::find(orderedKeys_.begin(), orderedKeys_.end(), key);
    if (it == orderedKeys_.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(it - orderedKeys_.begin());
    if (index >= currentScreens_.size()) return std::nullopt;
    return currentScreens_[index].frame;
}

std::vector<Rect> ShellCoordinator::cgScreenFrames() const {
    const auto screens = env_.screens.usable("mission-control", false);
    std::vector<Rect> frames;
    if (screens.empty()) return frames;
    const double primaryHeight = screens.front().frame.height();
    for (const auto& screen : screens) frames.push_back(ScreenCoordinateConverter::cgRect(screen.frame, primaryHeight));
    return frames;
}

void ShellCoordinator::recordHover(const std::string& key, const std::string& source) {
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    std::vector<Rect> frames;
    for (const auto& screen : currentScreens_) frames.push_back(screen.frame);
    const auto index = ScreenLocator::index(mouse, frames);
    const std::string name =
        index ? currentScreens_[static_cast<std::size_t>(*index)].localizedName : std::string("fora de qualquer tela");
    lastHovers_[key] = {env_.clock(), mouse, name, source};
}

std::string ShellCoordinator::hoverText(const std::string& key) const {
    auto it = lastHovers_.find(key);
    if (it == lastHovers_.end()) return "nenhum hover registrado";
    const auto& h = it->second;
    return text::formatDate(h.time, "HH:mm:ss") + " — mouse (" + integerText(h.mouse.x) + ", " +
           integerText(h.mouse.y) + ") na tela " + h.mouseScreenName + ", via " + h.source;
}

std::vector<ShellCoordinator::ScreenInfo> ShellCoordinator::screenInfos() const {
    std::vector<ScreenInfo> infos;
    const ShellPreferences& preferences = prefs();
    for (std::size_t i = 0; i < allScreens_.size() && i < allKeys_.size(); ++i) {
        const KeloScreen& screen = allScreens_[i];
        const std::string& key = allKeys_[i];
        const ScreenMetrics metrics = KeloScreens::metrics(screen);
        const ShellStyle style = ShellModeResolver::style(metrics, key, preferences);
        const ScreenPanelControlling* target = controller(key);
        ScreenDebugSnapshot snapshot;
        snapshot.name = screen.localizedName;
        snapshot.frame = screen.frame;
        snapshot.visibleFrame = screen.visibleFrame;
        snapshot.safeAreaTop = metrics.safeAreaTop;
        snapshot.scale = screen.backingScaleFactor;
        snapshot.hasNotch = metrics.hasNotch();
        snapshot.effectiveStyle = style;
        snapshot.isNotchFallback = ShellModeResolver::isNotchFallback(style, metrics);
        snapshot.panelExists = target != nullptr;
        snapshot.panelShown = target && target->isShown();
        snapshot.panelVisible = target && target->windowIsVisible();
        if (target) snapshot.panelFrame = target->currentWindowFrame();
        if (auto zone = zones_.find(key); zone != zones_.end()) snapshot.zone = zone->second.rect;
        snapshot.hiddenByFullScreen = fullScreenKeys_.count(key) > 0;
        snapshot.hiddenByUser = userHidden_;
        infos.push_back({key, screen.localizedName, snapshot.hasNotch, style, snapshot.isNotchFallback,
                         ScreenDebugFormatter::line(snapshot)});
    }
    return infos;
}

std::vector<std::string> ShellCoordinator::screenDebugLines() const {
    std::vector<std::string> lines;
    for (const auto& info : screenInfos()) lines.push_back(info.debugLine);
    return lines;
}

std::vector<PillScreenDiagnostics> ShellCoordinator::pillDiagnostics() const {
    std::vector<PillScreenDiagnostics> all;
    const ShellPreferences& preferences = prefs();
    for (std::size_t i = 0; i < allScreens_.size() && i < allKeys_.size(); ++i) {
        const KeloScreen& screen = allScreens_[i];
        const std::string& key = allKeys_[i];
        const ScreenMetrics metrics = KeloScreens::metrics(screen);
        const ScreenPanelControlling* target = controller(key);
        const bool isActive = std::find(orderedKeys_.begin(), orderedKeys_.end(), key) != orderedKeys_.end();
        PillScreenDiagnostics d;
        d.displayID = ScreenIdentity::displayID(screen);
        d.name = screen.localizedName;
        d.frame = screen.frame;
        d.visibleFrame = screen.visibleFrame;
        d.safeInsetTop = screen.safeAreaInsets.top;
        d.safeInsetLeft = screen.safeAreaInsets.left;
        d.safeInsetBottom = screen.safeAreaInsets.bottom;
        d.safeInsetRight = screen.safeAreaInsets.right;
        d.scale = screen.backingScaleFactor;
        d.hasNotch = metrics.hasNotch();
        d.effectiveStyle = ShellModeResolver::style(metrics, key, preferences);
        d.styleReason = ShellModeResolver::reason(metrics, key, preferences).text();
        d.panelCreated = target != nullptr;
        if (target) {
            d.levelRaw = target->windowLevel();
            d.collectionBehavior = target->collectionBehaviourDescription();
            d.panelFrame = target->currentWindowFrame();
            d.collapsedFrame = target->collapsedFrame();
            d.expandedFrame = target->expandedFrame();
            d.orderedFront = target->isShown();
            d.windowVisible = target->windowIsVisible();
            d.occlusionVisible = target->windowIsVisible();
        } else {
            d.collectionBehavior = ScreenDebugFormatter::missing;
        }
        if (auto zone = zones_.find(key); zone != zones_.end()) d.hoverZone = zone->second.rect;
        d.lastHover = hoverText(key);
        d.recreateCount = recreateCount(key);
        PillGuardInput guard;
        guard.panelCreated = target != nullptr;
        if (target) guard.collapsedFrame = target->collapsedFrame();
        guard.screenFrame = screen.frame;
        guard.orderedFront = target && target->isShown();
        guard.hiddenByUser = userHidden_;
        guard.hiddenByFullScreen = fullScreenKeys_.count(key) > 0;
        guard.hideInFullScreenPref = preferences.hideInFullScreen;
        guard.hiddenByMissionControl = missionControlActive_;
        d.blockers = PillGuard::blockers(guard);
        if (target && target->isShown() && !target->panelIsInside(screen.frame)) {
            d.blockers.push_back("a janela NÃO está dentro do frame desta tela");
        }
        if (!isActive) d.blockers.insert(d.blockers.begin(), "tela fora de \"Mostrar em\" (sem painel de propósito)");
        const auto reading = IslandGeometry::menuBarReading(metrics);
        double gap = std::max(reading.height / 2 - (target ? target->collapsedFrame().height() : 0) / 2, 0.0);
        if (metrics.safeAreaTop > 0 && gap <= metrics.safeAreaTop + 4) gap = metrics.safeAreaTop + 4;
        d.menuBarText = ScreenDebugFormatter::number(reading.height) + " pt (fonte: " + reading.source +
                        "); topo da cápsula a " + ScreenDebugFormatter::number(gap) + " pt da borda";
        all.push_back(std::move(d));
    }
    return all;
}

std::string ShellCoordinator::pillDiagnosticsText() const {
    std::vector<std::string> lines{displayDiagnosticLine()};
    const auto all = pillDiagnostics();
    if (all.empty()) lines.push_back("Nenhuma tela encontrada em NSScreen.screens.");
    for (const auto& d : all) {
        for (auto& line : PillDiagnosticsFormatter::lines(d)) lines.push_back(std::move(line));
    }
    return text::join(lines, "\n");
}

std::string ShellCoordinator::displayDiagnosticLine() const {
    const auto screens = env_.screens.usable("ajustes", false);
    const auto keys = env_.identity.uniqueKeys(screens);
    return KeloDisplayTargetResolver::diagnosticLine(env_.identity.descriptors(screens, keys),
                                                     prefs().displayPreference());
}

std::vector<DiagnosticsSection> ShellCoordinator::missionControlSections() const {
    return env_.missionControl.diagnosticSections();
}

}  // namespace kelo
