#pragma once

#include "Kelo/modules/KeloModule.hpp"

#include <functional>
#include <memory>

namespace kelo {

class ClipboardModel;

// The Clipboard tab: switches the one clipboard model on and off and gives the
// diagnostics its line. Never bids for the closed island.
class ClipboardModule final : public KeloModule {
public:
    explicit ClipboardModule(ClipboardModel& model);

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    // On: model.activate(); off: model.deactivate().
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    ClipboardModel& model() const { return model_; }

    // Set by the owner: opens the settings window (the tab's "Ajustes do Clipboard…").
    std::function<void()> onOpenSettings;

private:
    ModuleDescriptor descriptor_;
    ClipboardModel& model_;
    // Held weakly by the tab views' settings action.
    std::shared_ptr<ClipboardModule*> self_;
};

}  // namespace kelo
