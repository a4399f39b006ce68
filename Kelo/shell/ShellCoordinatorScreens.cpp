// The coordinator's screens: start and the desktop's notifications, the
// rebuild that gives every active screen its panel (placed by PanelPlacement),
// the delayed placement check, and the making, wiring and discarding of the
// per-screen controllers.
#include "Kelo/shell/ShellCoordinator.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/shell/KeloDisplayTargeting.hpp"
#include "core/shell/PanelPlacement.hpp"
#include "core/shell/ShellModeResolver.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/support/KeloPanelThreadGuard.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

namespace kelo {

// Runs only once, guarded by started_. It connects the desktop notifications and installs the
// monitor callbacks. The shortcut is installed before the first rebuildScreens. The zone monitor
// starts only after that rebuild, so controllers and zones already exist when the first pointer
// event arrives.
void ShellCoordinator::start() {
    if (started_) return;
    started_ = true;
    // The callbacks are stored in env_ objects that can outlive the coordinator. Each one checks
    // this QPointer, which becomes null once the coordinator is destroyed, before it touches any
    // member.
    QPointer<ShellCoordinator> self(this);
    connect(&env_.events, &DesktopEvents::screensChanged, this, [self] {
        if (self) self->screensChanged();
    });
    connect(&env_.events, &DesktopEvents::workspaceChanged, this, [self] {
        if (!self) return;
        // After a Space change, every panel that is already shown is shown again, which re-places
        // its frame, and its shadow is refreshed. Hidden panels stay hidden.
        for (auto& [key, target] : self->controllers_) {
            if (!target->isShown()) continue;
            target->setShown(true);  // frame at the current window frame, ordered front
            target->scheduleShadowRefresh();
        }
        // The placement check runs 0.6 s later through scheduleVerify, so the window server has
        // settled before frames are compared.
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
    // Once the coordinator is gone, the Mission Control monitor gets an empty list of frames
    // instead of a call on a dead object.
    env_.missionControl.screenFramesProvider = [self] { return self ? self->cgScreenFrames() : std::vector<Rect>{}; };
    env_.missionControl.onChange = [self](bool active) {
        if (self) self->missionControlChanged(active);
    };
    // The chord is grabbed before the island is placed, so by the time the
    // placement is logged a press already reaches us.
    if (env_.installToggleShortcut) {
        env_.installToggleShortcut([self] {
            if (!self) return;
            // The shortcut toggles the panel. While any panel is expanded, it closes whichever
            // screen holds it. Otherwise it opens on the screen under the pointer. If no screen is
            // under the pointer, nothing happens.
            if (self->phase_ == PanelPhase::expanded) {
                self->log("painel fechado (atalho)");
                self->finishCollapse(true);
                return;
            }
            if (auto key = self->keyForMouseScreen()) self->expand(*key, OpenOrigin::shortcut);
        });
    }
    rebuildScreens();
    updateFullScreenMonitoring();
    // The handler is installed and the monitor started only when it is not already running. Events
    // inside the shell's own windows are ignored. A move feeds the hover logic and a left press
    // feeds the click logic.
    if (env_.zoneMonitor && !env_.zoneMonitor->isRunning()) {
        env_.zoneMonitor->onEvent = [self](const GlobalPointerMonitor::Event& event) {
            if (!self || event.inOwnWindow) return;
            if (event.kind == GlobalPointerMonitor::EventKind::moved) self->zoneMouseEvent(false);
            if (event.kind == GlobalPointerMonitor::EventKind::leftDown) self->zoneMouseEvent(true);
        };
        env_.zoneMonitor->start();
    }
    scheduleVerify("início");
}

void ShellCoordinator::screensChanged() {
    // This is a debounce. Each call cancels the pending item and captures the current generation.
    // A callback runs only if the generation is unchanged and the item is still pending, so a
    // burst of notifications within 0.3 s ends in one rebuild. The test shows five signals giving
    // one apply.
    cancel(screenDebounce_);
    screenDebounce_.pending = true;
    const int generation = screenDebounce_.generation;
    QPointer<ShellCoordinator> self(this);
    env_.scheduler.after(0.3, [self, generation] {
        if (!self || self->screenDebounce_.generation != generation || !self->screenDebounce_.pending) return;
        self->screenDebounce_.pending = false;
        self->log("telas mudaram; reposicionando");
        // This flag asks the next rebuildScreens to log the screen list and each re-anchored
        // panel. rebuildScreens clears it when it reads it.
        self->logNextScreens_ = true;
        self->rebuildScreens();
        self->scheduleVerify("telas mudaram");
    });
}

// Uses the same generation-and-pending debounce as screensChanged, with a 0.6 s delay. A later
// call replaces both the timer and the reason passed to verifyPlacements.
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

// Panels that are not shown, or whose screen has no frame, are skipped. A panel outside its screen
// or not visible is reasserted first. Only a panel that is still outside after reassert is
// discarded. A panel that is inside but invisible is only reasserted.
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
    // Discarding before the rebuild makes controllerFor create fresh controllers for those keys.
    // The discard also bumps their recreate counts.
    for (const auto& key : misplaced) discardController(key);
    rebuildScreens();
}

void ShellCoordinator::rebuildScreens() {
    // When called off the main thread, it re-posts itself to the main executor and returns. The
    // rebuild body therefore only ever runs on the main thread.
    if (!KeloMainThread::check("ShellCoordinator.rebuildScreens")) {
        QPointer<ShellCoordinator> self(this);
        QtMainExecutor::shared().post([self] {
            if (self) self->rebuildScreens();
        });
        return;
    }
    const ShellPreferences preferences = prefs();
    // The logging request is read once and cleared at once, so only this rebuild logs verbosely.
    const bool logging = logNextScreens_;
    logNextScreens_ = false;
    const auto screens = env_.screens.usable("rebuild", logging);
    const auto keys = env_.identity.uniqueKeys(screens);
    const auto descriptors = env_.identity.descriptors(screens, keys);
    const auto decision = KeloDisplayTargetResolver::resolve(descriptors, preferences.displayPreference());

    std::vector<KeloScreen> active;
    std::vector<std::string> activeKeys;
    // An index outside either the screens or the keys vector is skipped. This keeps active and
    // activeKeys parallel, with entry i of each describing the same screen.
    for (int index : decision.activeIndices) {
        if (index < 0 || index >= static_cast<int>(screens.size()) || index >= static_cast<int>(keys.size())) continue;
        active.push_back(screens[static_cast<std::size_t>(index)]);
        activeKeys.push_back(keys[static_cast<std::size_t>(index)]);
    }
    // allScreens_ and allKeys_ hold every usable screen, which splitAppearance uses.
    // currentScreens_ and orderedKeys_ hold only the screens the display preference made active.
    allScreens_ = screens;
    allKeys_ = keys;
    currentScreens_ = active;
    orderedKeys_ = activeKeys;

    const std::string displayLine =
        KeloDisplayTargetResolver::diagnosticLine(descriptors, preferences.displayPreference());
    // The display line is logged only when it differs from the last one, so repeated rebuilds with
    // unchanged displays add nothing to the log.
    if (displayLine != lastDisplayLine_) {
        lastDisplayLine_ = displayLine;
        log(displayLine);
    }

    const std::set<std::string> activeSet(activeKeys.begin(), activeKeys.end());
    // Controllers for keys that are no longer active are hidden and erased. Moving the controller
    // into gone keeps it alive until the end of this iteration, after finishCollapse has run for a
    // panel that was open.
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

    // The compact module's leading and trailing widths take part in placement. With no candidate,
    // both widths are 0.
    const auto compact = registry_.compactCandidate();
    const bool felpoAvailable = env_.felpoAssetsAvailable ? env_.felpoAssetsAvailable() : false;
    for (std::size_t i = 0; i < active.size(); ++i) {
        const std::string& key = activeKeys[i];
        // Creates and wires a controller for any active screen that lacks one.
        ScreenPanelControlling& target = controllerFor(key);
        PanelPlacement::Input input;
        input.screen = KeloScreens::metrics(active[i]);
        input.style = ShellModeResolver::style(input.screen, key, preferences);
        input.expandedSize = preferences.expandedSize();
        input.activity = island_ ? island_->activity() : IslandActivity{};
        input.felpoEnabled = preferences.felpoEnabled;
        input.felpoAssetsAvailable = felpoAvailable;
        input.compactLeading = compact ? compact->state.leadingWidth : 0;
        input.compactTrailing = compact ? compact->state.trailingWidth : 0;
        const PanelPlacement::Plan plan = PanelPlacement::plan(input);
        // The planner rejected the collapsed frame it computed and fell back to a virtual notch.
        // The rejected rectangle is logged so the fallback can be traced.
        if (plan.rejectedCollapsed) {
            log("frame recolhido inválido " + describeRect(*plan.rejectedCollapsed) + " na tela " +
                active[i].localizedName + "; usando notch virtual");
        }
        target.apply(plan.frames, input.style, plan.topInset, preferences, plan.segments, plan.felpo);
        // The hover zone for each screen comes from the same plan as its frames, so zone checks
        // match the drawn panel.
        zones_[key] = plan.zone;
        if (logging) {
            keloDisplayLog.notice("reancorado: tela " + active[i].localizedName +
                                  " modo=" + (input.style == ShellStyle::pill ? "pílula" : "notch") +
                                  " recolhido=" + describeRect(plan.frames.collapsed));
        }
    }
    // Zones and zone trackers are pruned to the active keys, matching the controllers that were
    // erased above.
    for (auto it = zones_.begin(); it != zones_.end();) {
        it = activeSet.count(it->first) ? std::next(it) : zones_.erase(it);
    }
    for (auto it = zoneTrackers_.begin(); it != zoneTrackers_.end();) {
        it = activeSet.count(it->first) ? std::next(it) : zoneTrackers_.erase(it);
    }
    // lastActiveKeys_ is empty on the first rebuild, so this is skipped then. Later, when the
    // active set changes, full-screen keys for screens that left are dropped and full-screen state
    // is recomputed.
    if (lastActiveKeys_ && *lastActiveKeys_ != activeSet) {
        std::set<std::string> kept;
        for (const auto& key : fullScreenKeys_) {
            if (activeSet.count(key)) kept.insert(key);
        }
        fullScreenKeys_ = kept;
        refreshFullScreen();
    }
    lastActiveKeys_ = activeSet;
    // The compact views and visibility are applied after every active screen has its controller
    // and plan.
    applyCompact();
    updateVisibility();
}

// The default style follows the hardware notch. If the screen is listed in allScreens_, the
// resolver's style replaces it. The capsule frame is set only when that screen's panel is shown
// with a non-empty collapsed frame. An unlisted screen without a notch gets pill and no frame.
SplitTrayAppearance ShellCoordinator::splitAppearance(const KeloScreen& screen) const {
    const ShellPreferences& preferences = prefs();
    const ScreenMetrics metrics = KeloScreens::metrics(screen);
    SplitTrayAppearance appearance;
    appearance.style = metrics.hasNotch() ? ShellStyle::notch : ShellStyle::pill;
    for (std::size_t i = 0; i < allScreens_.size() && i < allKeys_.size(); ++i) {
        if (!(allScreens_[i] == screen)) continue;
        appearance.style = ShellModeResolver::style(metrics, allKeys_[i], preferences);
        const ScreenPanelControlling* target = controller(allKeys_[i]);
        if (target && target->isShown() && !target->collapsedFrame().isEmpty()) {
            appearance.capsuleFrame = target->collapsedFrame();
        }
        break;
    }
    appearance.surface = preferences.surfaceStyle;
    appearance.closedSurface = preferences.closedSurface;
    appearance.opacity = preferences.backgroundOpacity;
    return appearance;
}

ScreenPanelControlling& ShellCoordinator::controllerFor(const std::string& key) {
    // Returns an existing controller unchanged, so a rebuild only calls apply on it again.
    if (ScreenPanelControlling* existing = controller(key)) return *existing;
    auto created = env_.makeController(key, island_);
    // A controller created while Mission Control is active starts hidden without animation, like
    // the panels that were hidden when Mission Control began.
    if (missionControlActive_) created->setMissionControlHidden(true, false);
    wire(*created, key);
    auto& stored = controllers_[key];
    stored = std::move(created);
    return *stored;
}

// Each closure captures key by value, so events route to the screen that raised them. A resign of
// the keyboard closes only the expanded panel of that key, and not during the suppressResignUntil_
// grace or while a content drag holds the panel.
void ShellCoordinator::wire(ScreenPanelControlling& target, const std::string& key) {
    QPointer<ShellCoordinator> self(this);
    ScreenContentState& state = target.state();
    state.onTapCollapsed = [self, key] {
        if (self) self->expand(key, OpenOrigin::click);
    };
    state.onHideNow = [self] {
        if (self) self->setUserHidden(true);
    };
    // The menu's close and Escape act only while a panel is expanded. They close it whichever
    // screen it is on.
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
        if (self->uptime() < self->suppressResignUntil_ || self->contentDragHeld_) return;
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

// The open panel is collapsed first, while its controller still exists. The per-key count rises
// even when no controller was found. It persists across recreations, which is why the test expects
// a total of 2.
void ShellCoordinator::discardController(const std::string& key) {
    if (expandedKey_ == key) finishCollapse(true);
    auto it = controllers_.find(key);
    if (it != controllers_.end()) {
        it->second->setShown(false);
        controllers_.erase(it);
    }
    // The count is logged without the key, so the log line reports totals per screen only through
    // the counter's value.
    const int count = ++recreateCounts_[key];
    log("painel recriado (total " + std::to_string(count) + ")");
}

void ShellCoordinator::recreatePanels() {
    // The test pill's timer is cancelled, since its panel is about to be discarded.
    cancel(testItem_);
    // The keys are copied first because discardController erases from controllers_, which would
    // invalidate an iteration over the map itself.
    std::vector<std::string> keys;
    for (const auto& [key, target] : controllers_) keys.push_back(key);
    for (const auto& key : keys) discardController(key);
    rebuildScreens();
    // Panels rebuilt as shown are shown again and get a shadow refresh, as after a Space change.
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
        // A change in island activity is an input to PanelPlacement, so it triggers a full rebuild
        // rather than a local update.
        island->onActivityChanged = [self](const IslandActivity&) {
            if (self) self->rebuildScreens();
        };
    }
    for (auto& [key, target] : controllers_) target->setIsland(island);
}

// Each controller gets view factories for the current compact module, or null factories when there
// is no candidate or it has no module.
void ShellCoordinator::applyCompact() {
    const auto compact = registry_.compactCandidate();
    for (auto& [key, target] : controllers_) {
        ScreenContentState& state = target->state();
        if (compact && compact->module) {
            // The factories hold only a weak_ptr, so the panels never keep the module alive. Once
            // the module is gone, they return nullptr.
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

}  // namespace kelo
