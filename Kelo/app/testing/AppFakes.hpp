/*
 * Fake shell coordinator that records each call as a short word in `calls` and keeps just enough
 * state (phase, hidden flag, island, screens) for the delegate's reads to give consistent answers.
 * Tests set `screens`, `appearance`, `pillText` and `testPillAnswer` to steer the delegate, then
 * compare `calls` with the expected order; `onStart` lets a fixture log start into a shared event
 * list.
 */
#pragma once

#include "Kelo/platform/testing/FakeHotKeys.hpp"
#include "Kelo/platform/testing/FakeLoginItemService.hpp"
#include "Kelo/platform/testing/FakeStatusItem.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Test doubles of the shell the delegate talks to, with the platform fakes it needs.

class FakeCoordinator final : public ShellCoordinating {
public:
    void start() override {
        calls.push_back("start");
        if (onStart) onStart();
    }
    PanelPhase phase() const override { return currentPhase; }
    bool userHidden() const override { return hidden; }
    // Records "hide" for true and "show" for false, then the new value is what userHidden()
    // answers.
    void setUserHidden(bool value) override {
        hidden = value;
        calls.push_back(value ? "hide" : "show");
    }
    // Flips between expanded and collapsed; any other phase becomes expanded.
    void toggleFromShortcut() override {
        calls.push_back("toggle");
        currentPhase = currentPhase == PanelPhase::expanded ? PanelPhase::collapsed : PanelPhase::expanded;
    }
    // Always ends collapsed; the word tells whether focus was to be restored.
    void finishCollapse(bool restoreFocus) override {
        calls.push_back(restoreFocus ? "collapse+focus" : "collapse");
        currentPhase = PanelPhase::collapsed;
    }
    void openTab(const ModuleID& id) override { calls.push_back("openTab " + id.rawValue); }
    // The bool argument is not recorded, only the reason.
    void collapse(const std::string& reason, bool) override { calls.push_back("collapse " + reason); }
    void setIsland(IslandActivityModel* model) override {
        island = model;
        calls.push_back("setIsland");
    }
    IslandActivityModel* island = nullptr;
    void rebuildScreens() override { calls.push_back("rebuildScreens"); }
    void updateFullScreenMonitoring() override { calls.push_back("updateFullScreenMonitoring"); }
    void applyCompact() override { calls.push_back("applyCompact"); }
    void setContentDragHold(bool held) override { calls.push_back(held ? "hold" : "release"); }
    SplitTrayAppearance splitAppearance(const KeloScreen&) const override { return appearance; }
    void windowDragChanged(bool active, const std::string& reason) override {
        calls.push_back(std::string(active ? "drag on " : "drag off ") + reason);
    }
    void touchHoverSuppression() override { calls.push_back("touchHoverSuppression"); }
    SplitTrayAppearance appearance;
    std::vector<std::string> screenDebugLines() const override { return {"tela de teste"}; }
    // Counts reads through a mutable counter, so tests can check whether the diagnostics asked for
    // the pill text.
    std::string pillDiagnosticsText() const override {
        ++pillTextReads;
        return pillText;
    }
    std::string pillText = "pílula ok";
    mutable int pillTextReads = 0;
    std::string displayDiagnosticLine() const override { return "telas: todas"; }
    std::vector<DiagnosticsSection> missionControlSections() const override { return {}; }
    std::vector<ScreenInfo> screenInfos() const override { return screens; }
    void recreatePanels() override { calls.push_back("recreatePanels"); }
    // True for a listed screen unless `testPillAnswer` says otherwise.
    bool showTestPill(const std::string& screenKey) override {
        calls.push_back("testPill " + screenKey);
        if (testPillAnswer) return *testPillAnswer;
        for (const ScreenInfo& screen : screens) {
            if (screen.key == screenKey) return true;
        }
        return false;
    }
    std::vector<ScreenInfo> screens;
    std::optional<bool> testPillAnswer;

    // Starts collapsed, so the first toggle expands.
    PanelPhase currentPhase = PanelPhase::collapsed;
    bool hidden = false;
    std::function<void()> onStart;
    std::vector<std::string> calls;
};

}  // namespace kelo
