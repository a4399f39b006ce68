#pragma once

#include "Kelo/platform/GlobalHotKeys.hpp"
#include "Kelo/platform/LoginItemService.hpp"
#include "Kelo/platform/StatusItem.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"

#include <map>
#include <string>
#include <vector>

namespace kelo {

// Test doubles of the platform services and the shell the delegate talks to.

class FakeStatusItem final : public StatusItem {
public:
    explicit FakeStatusItem(bool available = true) : available_(available) {}
    bool isAvailable() const override { return available_; }
    void setIcon(const QIcon& icon) override {
        this->icon = icon;
        ++iconSets;
    }
    void setTitle(const QString& title) override { this->title = title; }
    void setToolTip(const QString& tooltip) override { this->tooltip = tooltip; }
    void setMenu(QMenu* menu) override { this->menu = menu; }
    void show() override { shown = true; }

    QIcon icon;
    QString title, tooltip;
    QMenu* menu = nullptr;
    bool shown = false;
    int iconSets = 0;

private:
    bool available_;
};

class FakeHotKeys final : public GlobalHotKeys {
public:
    GrabResult grab(const std::string& name, const KeyCombo& combo, std::function<void()> onKeyDown) override {
        if (held.count(name)) return GrabResult::heldByAnotherClient;
        grabs[name] = combo;
        handlers[name] = std::move(onKeyDown);
        return GrabResult::grabbed;
    }
    void release(const std::string& name) override {
        grabs.erase(name);
        handlers.erase(name);
    }
    void press(const std::string& name) {
        if (handlers.count(name) && handlers[name]) handlers[name]();
    }

    std::map<std::string, KeyCombo> grabs;
    std::map<std::string, std::function<void()>> handlers;
    std::map<std::string, bool> held;  // names another program holds
};

class FakeLoginItemService final : public LoginItemService {
public:
    Status status() const override { return current; }
    Expected<Unit, std::string> registerApp() override {
        ++registrations;
        if (registerFailure) return Unexpected{*registerFailure};
        current = statusAfterRegister;
        return Unit{};
    }
    Expected<Unit, std::string> unregisterApp() override {
        ++unregistrations;
        if (unregisterFailure) return Unexpected{*unregisterFailure};
        current = Status::notRegistered;
        return Unit{};
    }

    Status current = Status::notRegistered;
    Status statusAfterRegister = Status::enabled;
    std::optional<std::string> registerFailure, unregisterFailure;
    int registrations = 0, unregistrations = 0;
};

class FakeCoordinator final : public ShellCoordinating {
public:
    void start() override { calls.push_back("start"); }
    PanelPhase phase() const override { return currentPhase; }
    bool userHidden() const override { return hidden; }
    void setUserHidden(bool value) override {
        hidden = value;
        calls.push_back(value ? "hide" : "show");
    }
    void toggleFromShortcut() override {
        calls.push_back("toggle");
        currentPhase = currentPhase == PanelPhase::expanded ? PanelPhase::collapsed : PanelPhase::expanded;
    }
    void finishCollapse(bool restoreFocus) override {
        calls.push_back(restoreFocus ? "collapse+focus" : "collapse");
        currentPhase = PanelPhase::collapsed;
    }
    void openTab(const ModuleID& id) override { calls.push_back("openTab " + id.rawValue); }
    void collapse(const std::string& reason, bool) override { calls.push_back("collapse " + reason); }
    void setIsland(IslandActivityModel* model) override {
        island = model;
        calls.push_back("setIsland");
    }
    IslandActivityModel* island = nullptr;
    void rebuildScreens() override { calls.push_back("rebuildScreens"); }
    void updateFullScreenMonitoring() override { calls.push_back("updateFullScreenMonitoring"); }
    void applyCompact() override { calls.push_back("applyCompact"); }
    std::vector<std::string> screenDebugLines() const override { return {"tela de teste"}; }
    std::string pillDiagnosticsText() const override { return "pílula ok"; }
    std::string displayDiagnosticLine() const override { return "telas: todas"; }
    std::vector<DiagnosticsSection> missionControlSections() const override { return {}; }

    PanelPhase currentPhase = PanelPhase::collapsed;
    bool hidden = false;
    std::vector<std::string> calls;
};

}  // namespace kelo
