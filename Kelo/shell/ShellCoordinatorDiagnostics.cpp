// The coordinator's diagnostics: the hover records, the screen lines and the
// per-screen pill report of the settings window's debug page and the
// diagnostics report, and the screen frames the Mission Control monitor reads.
#include "Kelo/shell/ShellCoordinator.hpp"

#include "core/island/IslandGeometry.hpp"
#include "core/shell/FullScreenDetector.hpp"
#include "core/shell/KeloDisplayTargeting.hpp"
#include "core/shell/PillGuard.hpp"
#include "core/shell/ScreenDebugFormatter.hpp"
#include "core/shell/ShellModeResolver.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"

#include <algorithm>

namespace kelo {

namespace {

// Whole points, cut toward zero as an integer conversion does: 959.6 reads 959.
std::string integerText(double v) {
    // When checkedInt64 yields no value, the formatter's missing marker is shown instead of a
    // number.
    const auto i = checkedInt64(v);
    return i ? text::formatInteger(*i) : std::string(ScreenDebugFormatter::missing);
}

}  // namespace

// The key's position in orderedKeys_ selects the screen at the same index. It gives nothing for an
// inactive key or when the two vectors are out of step.
std::optional<Rect> ShellCoordinator::screenFrame(const std::string& key) const {
    const auto it = std::find(orderedKeys_.begin(), orderedKeys_.end(), key);
    if (it == orderedKeys_.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(it - orderedKeys_.begin());
    if (index >= currentScreens_.size()) return std::nullopt;
    return currentScreens_[index].frame;
}

// Converts each usable screen frame with ScreenCoordinateConverter::cgRect, using the first
// screen's height as the primary height. No screens gives an empty list.
std::vector<Rect> ShellCoordinator::cgScreenFrames() const {
    const auto screens = env_.screens.usable("mission-control", false);
    std::vector<Rect> frames;
    if (screens.empty()) return frames;
    const double primaryHeight = screens.front().frame.height();
    for (const auto& screen : screens) frames.push_back(ScreenCoordinateConverter::cgRect(screen.frame, primaryHeight));
    return frames;
}

// Overwrites the key's previous record. The screen name comes from the active screen containing
// the mouse, or a fixed text when it is on none.
void ShellCoordinator::recordHover(const std::string& key, const std::string& source) {
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    std::vector<Rect> frames;
    for (const auto& screen : currentScreens_) frames.push_back(screen.frame);
    const auto index = ScreenLocator::index(mouse, frames);
    const std::string name =
        index ? currentScreens_[static_cast<std::size_t>(*index)].localizedName : std::string("fora de qualquer tela");
    lastHovers_[key] = {env_.clock(), mouse, name, source};
}

// Formats the time as HH:mm:ss and the coordinates as whole points cut toward zero, so a mouse at
// (959.6, 1080.2) reads (959, 1080).
std::string ShellCoordinator::hoverText(const std::string& key) const {
    auto it = lastHovers_.find(key);
    if (it == lastHovers_.end()) return "nenhum hover registrado";
    const auto& h = it->second;
    return text::formatDate(h.time, "HH:mm:ss") + " — mouse (" + integerText(h.mouse.x) + ", " +
           integerText(h.mouse.y) + ") na tela " + h.mouseScreenName + ", via " + h.source;
}

// Builds one entry per screen in allScreens_, including screens with no panel, which report
// panelExists false. The style is resolved per screen from its metrics, key and preferences, and
// ScreenDebugFormatter renders the snapshot as the debug line.
std::vector<ScreenInfo> ShellCoordinator::screenInfos() const {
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

// Builds the per-screen pill report. Blockers come from PillGuard, plus one when a shown window
// lies outside its screen. An inactive screen's reason is inserted first, since it explains the
// rest.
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
            // The X server reports no occlusion; the report says it is unknown.
            d.occlusionVisible.reset();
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
        // The pill's top sits half the menu bar height minus half the pill height from the edge,
        // floored at 0. On a screen with a safe-area top it is raised to at least that inset plus
        // 4. For example, a 24 pt bar and a 20 pt pill give 2; a 32 pt inset gives 36. With no
        // panel, the pill height counts as 0.
        double gap = std::max(reading.height / 2 - (target ? target->collapsedFrame().height() : 0) / 2, 0.0);
        if (metrics.safeAreaTop > 0 && gap <= metrics.safeAreaTop + 4) gap = metrics.safeAreaTop + 4;
        d.menuBarText = ScreenDebugFormatter::number(reading.height) + " pt (fonte: " + reading.source +
                        "); topo da cápsula a " + ScreenDebugFormatter::number(gap) + " pt da borda";
        all.push_back(std::move(d));
    }
    return all;
}

// Puts the display line first, then each screen's formatted lines, or one fallback sentence when
// there are no screens, all joined with newlines.
std::string ShellCoordinator::pillDiagnosticsText() const {
    std::vector<std::string> lines{displayDiagnosticLine()};
    const auto all = pillDiagnostics();
    if (all.empty()) lines.push_back("Nenhuma tela encontrada em NSScreen.screens.");
    for (const auto& d : all) {
        for (auto& line : PillDiagnosticsFormatter::lines(d)) lines.push_back(std::move(line));
    }
    return text::join(lines, "\n");
}

// Unique keys are derived from the usable screens, turned into descriptors and judged against the
// display preference.
std::string ShellCoordinator::displayDiagnosticLine() const {
    const auto screens = env_.screens.usable("ajustes", false);
    const auto keys = env_.identity.uniqueKeys(screens);
    return KeloDisplayTargetResolver::diagnosticLine(env_.identity.descriptors(screens, keys),
                                                     prefs().displayPreference());
}

// Delegates to the Mission Control monitor.
std::vector<DiagnosticsSection> ShellCoordinator::missionControlSections() const {
    return env_.missionControl.diagnosticSections();
}

}  // namespace kelo
