#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/modules/ModuleID.hpp"
#include "core/shell/PanelPhase.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/split/SplitTrayAppearance.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kelo {

class IslandActivityModel;
struct KeloScreen;

// One active screen as the shell sees it: its identity (also the key of its
// style override), its name, whether it has a camera housing, the style it
// shows and whether it falls back to the top-centre bar, with its debug line.
struct ScreenInfo {
    std::string key;
    std::string name;
    bool hasNotch = false;
    ShellStyle style = ShellStyle::notch;
    bool isNotchFallback = false;
    std::string debugLine;
};

// What the delegate, the menus and the diagnostics report ask of the notch
// shell's coordinator. The coordinator implements it; tests use a fake.
class ShellCoordinating {
public:
    virtual ~ShellCoordinating() = default;

    virtual void start() = 0;
    virtual PanelPhase phase() const = 0;
    virtual bool userHidden() const = 0;
    virtual void setUserHidden(bool hidden) = 0;
    // Closes an open panel, or opens one on the screen under the pointer.
    virtual void toggleFromShortcut() = 0;
    virtual void finishCollapse(bool restoreFocus) = 0;
    // Closes an open panel on the delegate's behalf, logging "painel fechado (<reason>)".
    virtual void collapse(const std::string& reason, bool restoreFocus) = 0;
    // The island activity model whose changes rebuild the screens.
    virtual void setIsland(IslandActivityModel* island) = 0;
    virtual void openTab(const ModuleID& id) = 0;
    virtual void rebuildScreens() = 0;
    virtual void updateFullScreenMonitoring() = 0;
    virtual void applyCompact() = 0;
    // A drag out of the open panel's content (a clipboard row) holds the panel:
    // while held, no exit delay, outside click or loss of the keyboard closes it,
    // so its content stays mounted; releasing runs the ordinary exit check once.
    virtual void setContentDragHold(bool held) = 0;

    // The split screen's side. The tray's look on a screen: the screen's
    // style, the surface preferences and, while its panel shows, the island's
    // frame. No side effects.
    virtual SplitTrayAppearance splitAppearance(const KeloScreen& screen) const = 0;
    // Another application's window is being dragged (true) or no longer is:
    // hover does not open a panel meanwhile, and an open one closes.
    virtual void windowDragChanged(bool active, const std::string& reason) = 0;
    // A drag step: the hover suppression's last activity moves to now, never backwards.
    virtual void touchHoverSuppression() = 0;

    // Diagnostics: a line per screen, the pill diagnosis, the display-targeting
    // line and the sections of the Mission Control monitor.
    virtual std::vector<std::string> screenDebugLines() const = 0;
    virtual std::string pillDiagnosticsText() const = 0;
    virtual std::string displayDiagnosticLine() const = 0;
    virtual std::vector<DiagnosticsSection> missionControlSections() const = 0;

    // The debug page's side: the active screens in the shell's order, the
    // panels built anew, and a five-second test pill on the screen `screenKey`
    // (false when that screen has no panel).
    virtual std::vector<ScreenInfo> screenInfos() const = 0;
    virtual void recreatePanels() = 0;
    virtual bool showTestPill(const std::string& screenKey) = 0;

    std::function<void()> onOpenSettings;
    std::function<void()> onPanelOpened;
    std::function<void()> onPanelClosed;
};

}  // namespace kelo
