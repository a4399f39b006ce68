#pragma once

#include "core/modules/ModuleID.hpp"
#include "core/support/Date.hpp"
#include "Kelo/modules/KeloModule.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kelo {

class ClipboardModel;
class HomePlayerTint;
class KeloShortcutStore;
class ModuleRegistry;
class MusicModel;

// What the Home tab reaches besides the models it summarises: the program's
// one shortcut store and player tint, the accessibility card, and the way
// links leave the program.
struct HomeServices {
    KeloShortcutStore& shortcuts;
    HomePlayerTint& tint;
    // The card above the tiles; none: no card.
    std::function<QWidget*(QWidget* parent)> makeAccessibilityCard;
    // Hands an http(s) link to the desktop's default browser.
    std::function<void(const std::string& url)> openLink;
    DateClock clock = currentDate;
};

// The Home tab ("Início"): always enabled, always first. It has no state of
// its own: every tab view it makes reads the music, clipboard and registry
// models and the shared services. Never bids for the closed island.
class HomeModule final : public KeloModule {
public:
    HomeModule(MusicModel& music, ClipboardModel& clipboard, ModuleRegistry& registry, HomeServices services);

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    // Home has no timers or observers of its own.
    void setActive(bool) override {}
    // "Home: 2 atalho(s) ativo(s)": the built-ins that open, whatever the user added.
    std::string diagnosticSummary() const override;

    // Set by the owner: the add-shortcut tile, and a tile opening another module.
    std::function<void()> onAddShortcut;
    std::function<void(const ModuleID& id)> onSelectTab;

private:
    ModuleDescriptor descriptor_;
    MusicModel& music_;
    ClipboardModel& clipboard_;
    ModuleRegistry& registry_;
    HomeServices services_;
    // Held weakly by the tab views' callbacks.
    std::shared_ptr<HomeModule*> self_;
};

}  // namespace kelo
