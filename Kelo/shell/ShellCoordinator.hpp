/*
 * Declares the notch shell's coordinator and the environment it is built from. The coordinator
 * owns one panel controller per active screen key and a single open/closed state (phase_, origin_,
 * expandedKey_), so at most one panel is open at a time. Active screens are held as index-aligned
 * vectors of keys and screens, and a wider pair covers every screen for diagnostics. Delayed work
 * is tracked by WorkItem generation counters, where cancelling bumps the counter so callbacks that
 * captured the old value do nothing.
 */
#pragma once

#include "core/shell/ActivationZone.hpp"
#include "core/shell/KeloHoverSuppression.hpp"
#include "core/shell/PanelPhase.hpp"
#include "core/shell/PillDiagnostics.hpp"
#include "core/support/Date.hpp"
#include "Kelo/platform/FrontmostApplication.hpp"
#include "Kelo/platform/GlobalPointerMonitor.hpp"
#include "Kelo/shell/ScreenPanelControlling.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QObject>
#include <QPointer>
#include <set>
#include <string>
#include <vector>

namespace kelo {

class DesktopEvents;
class DiagnosticsLog;
class FullScreenMonitor;
class IslandActivityModel;
class KeloScreens;
class MissionControlMonitor;
class ModuleRegistry;
class Scheduler;
class ScreenIdentity;
class ShellPreferencesModel;
class ShellUIState;
struct KeloScreen;

// What the coordinator is built from besides the three shared models: the
// screens, the clock, the desktop services and the panel factory.
struct ShellCoordinatorEnvironment {
    // The referenced services must outlive the coordinator, and the two pointer monitors are
    // owned. The std::function members are not set here and are assigned afterwards; an empty
    // mouseLocation makes the coordinator use a default Point.
    ShellCoordinatorEnvironment(Scheduler& scheduler, DiagnosticsLog& log, KeloScreens& screens,
                                ScreenIdentity& identity, DesktopEvents& events, FullScreenMonitor& fullScreen,
                                MissionControlMonitor& missionControl, std::shared_ptr<FrontmostApplication> frontmost,
                                std::unique_ptr<GlobalPointerMonitor> zoneMonitor,
                                std::unique_ptr<GlobalPointerMonitor> openPanelMonitor)
        : scheduler(scheduler),
          log(log),
          screens(screens),
          identity(identity),
          events(events),
          fullScreen(fullScreen),
          missionControl(missionControl),
          frontmost(std::move(frontmost)),
          zoneMonitor(std::move(zoneMonitor)),
          openPanelMonitor(std::move(openPanelMonitor)) {}

    Scheduler& scheduler;
    DiagnosticsLog& log;
    KeloScreens& screens;
    ScreenIdentity& identity;
    DesktopEvents& events;
    FullScreenMonitor& fullScreen;
    MissionControlMonitor& missionControl;
    // May be null; the coordinator checks it before capturing or activating an application.
    std::shared_ptr<FrontmostApplication> frontmost;
    // The zone monitor (always on) and the monitor of an open panel.
    std::unique_ptr<GlobalPointerMonitor> zoneMonitor;
    std::unique_ptr<GlobalPointerMonitor> openPanelMonitor;
    // The pointer, in the y-up screen space.
    std::function<Point()> mouseLocation;
    // Builds the panel controller for a screen key, given the island activity model.
    std::function<std::unique_ptr<ScreenPanelControlling>(const std::string& key, IslandActivityModel* island)>
        makeController;
    // Registers the handler of the toggle shortcut; empty in tests that do not need it.
    std::function<void(std::function<void()>)> installToggleShortcut;
    std::function<bool()> felpoAssetsAvailable;
    std::function<bool()> reduceMotion;
    // Gives the keyboard to Kelo itself (the plan B of keyboard mode).
    std::function<void()> activateSelf;
    // Timestamps the hover records; it defaults to currentDate and can be replaced.
    DateClock clock = currentDate;
};

// The notch shell's owner: one panel controller per active screen and one
// open/closed state machine for all of them (at most one panel open). Opens
// on hover, click, the global shortcut and module shortcuts; closes on exit,
// outside clicks, Esc, key loss and the explicit commands; hides for the user,
// for full-screen applications and fades for Mission Control. Main thread only.
class ShellCoordinator final : public QObject, public ShellCoordinating {
    Q_OBJECT
public:
    // The last hover per screen key, written by recordHover and read by hoverText. mouseScreenName
    // falls back to a fixed text when the mouse was on no screen.
    struct HoverRecord {
        Date time;
        Point mouse;
        std::string mouseScreenName;
        std::string source;
    };

    ShellCoordinator(ShellPreferencesModel& prefsModel, ModuleRegistry& registry, ShellUIState& ui,
                     ShellCoordinatorEnvironment environment, QObject* parent = nullptr);
    ~ShellCoordinator() override;

    // ShellCoordinating
    void start() override;
    PanelPhase phase() const override { return phase_; }
    bool userHidden() const override { return userHidden_; }
    void setUserHidden(bool hidden) override;
    void toggleFromShortcut() override;
    // Carries no phase guard; collapse() is the entry that checks the panel is open.
    void finishCollapse(bool restoreFocus) override;
    void openTab(const ModuleID& id) override;
    void rebuildScreens() override;
    void updateFullScreenMonitoring() override;
    void applyCompact() override;
    void setContentDragHold(bool held) override;
    bool contentDragHeld() const { return contentDragHeld_; }
    std::vector<std::string> screenDebugLines() const override;
    std::string pillDiagnosticsText() const override;
    std::string displayDiagnosticLine() const override;
    std::vector<DiagnosticsSection> missionControlSections() const override;

    // Public, though only the event handlers and showTestPill call it in the shown code.
    void expand(const std::string& key, OpenOrigin origin);
    void collapse(const std::string& reason, bool restoreFocus) override;
    bool showTestPill(const std::string& screenKey) override;
    void windowDragChanged(bool active, const std::string& reason) override;
    SplitTrayAppearance splitAppearance(const KeloScreen& screen) const override;
    void touchHoverSuppression() override;
    void recreatePanels() override;
    void setIsland(IslandActivityModel* island) override;

    std::vector<ScreenInfo> screenInfos() const override;
    std::vector<PillScreenDiagnostics> pillDiagnostics() const;

    // Event entry points (wired to the panels and monitors; public for tests).
    void mouseEntered(const std::string& key);
    void mouseExited(const std::string& key);
    void zoneMouseEvent(bool isClick);
    void hoverExitCheck();
    void outsideClick();
    void missionControlChanged(bool active);
    void refreshFullScreen();
    void selectTab(int digit);
    void stepTab(bool forward);

    OpenOrigin origin() const { return origin_; }
    const std::optional<std::string>& expandedKey() const { return expandedKey_; }
    const std::vector<std::string>& orderedKeys() const { return orderedKeys_; }
    // Null for a key with no panel.
    ScreenPanelControlling* controller(const std::string& key) const;
    const std::set<std::string>& fullScreenKeys() const { return fullScreenKeys_; }
    bool missionControlActive() const { return missionControlActive_; }
    KeloHoverSuppression& hoverSuppression() { return hoverSuppression_; }
    const std::map<std::string, ActivationZone>& zones() const { return zones_; }
    int recreateCount(const std::string& key) const;

private:
    // A cancellable delayed task. pending says one is queued, and generation identifies which
    // queued callback is still current.
    struct WorkItem {
        int generation = 0;
        bool pending = false;
    };

    const ShellPreferences& prefs() const;
    double uptime() const;
    ScreenPanelControlling& controllerFor(const std::string& key);
    void discardController(const std::string& key);
    void wire(ScreenPanelControlling& controller, const std::string& key);
    void updateVisibility();
    void applyMissionControl(bool animated);
    void scheduleHoverExpand(const std::string& key);
    void scheduleCollapseAfterExit(ScreenPanelControlling& controller);
    // Both fields matter. For example, a close queued at generation 2 captures 2; cancel makes it
    // 3 and a new close sets pending again. The old callback sees 2 ≠ 3 and returns instead of
    // acting on the new close's pending flag.
    void cancel(WorkItem& item) {
        item.pending = false;
        ++item.generation;
    }
    bool isMouseOnCollapsedPill(const std::string& key) const;
    bool hoverAllowed();
    void expireHoverSuppressionIfNeeded(double now);
    void startSuppressionWatchdog();
    void scheduleSuppressionTick(int generation);
    void enterKeyboardMode(ScreenPanelControlling& controller);
    void installOpenPanelMonitor();
    void removeOpenPanelMonitor();
    std::optional<std::string> keyForMouseScreen() const;
    void screensChanged();
    void scheduleVerify(const std::string& reason);
    void verifyPlacements(const std::string& reason);
    void recordHover(const std::string& key, const std::string& source);
    std::string hoverText(const std::string& key) const;
    std::optional<Rect> screenFrame(const std::string& key) const;
    std::vector<Rect> cgScreenFrames() const;
    void log(const std::string& message);

    ShellPreferencesModel& prefsModel_;
    ModuleRegistry& registry_;
    ShellUIState& ui_;
    ShellCoordinatorEnvironment env_;

    // One owned controller per active screen key, ordered by key rather than by screen.
    std::map<std::string, std::unique_ptr<ScreenPanelControlling>> controllers_;
    // Index-aligned with currentScreens_: key i belongs to screen i, which keyForMouseScreen and
    // screenFrame rely on.
    std::vector<std::string> orderedKeys_;
    std::vector<KeloScreen> currentScreens_;
    // Every usable screen and its key, including screens without a panel. The diagnostics walk
    // these up to the shorter length.
    std::vector<std::string> allKeys_;
    std::vector<KeloScreen> allScreens_;
    std::optional<std::set<std::string>> lastActiveKeys_;
    std::string lastDisplayLine_;
    std::map<std::string, ActivationZone> zones_;
    // Remembers whether the mouse was inside each zone, so zoneMouseEvent can tell a fresh entry
    // from staying inside.
    std::map<std::string, ZoneEntryTracker> zoneTrackers_;
    bool logNextScreens_ = true;
    std::map<std::string, int> recreateCounts_;
    std::map<std::string, HoverRecord> lastHovers_;
    QPointer<IslandActivityModel> island_;

    PanelPhase phase_ = PanelPhase::collapsed;
    OpenOrigin origin_ = OpenOrigin::hover;
    // Holds a key only while the phase is expanded.
    std::optional<std::string> expandedKey_;
    bool userHidden_ = false;
    // A one-shot flag from openTab that stops expand from selecting the home tab.
    bool keepSelectionOnNextExpand_ = false;
    bool missionControlActive_ = false;
    std::set<std::string> fullScreenKeys_;
    WorkItem closeItem_, pendingOpen_, screenDebounce_, verifyItem_, testItem_, suppressionTimer_;
    // The application that was frontmost when the panel opened, cleared on every collapse.
    std::optional<RunningApplication> previousApp_;
    // Set when keyboard mode had to activate the app, so the next collapse returns focus even if
    // the panel lost key.
    bool didActivateSelf_ = false;
    double suppressResignUntil_ = 0;
    // The first two values match the 0.3 s cooldown and the 10 s safety timeout named in the log
    // texts.
    KeloHoverSuppression hoverSuppression_{0.3, 10, 3};
    bool started_ = false;
    bool contentDragHeld_ = false;
};

}  // namespace kelo
