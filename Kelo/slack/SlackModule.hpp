#pragma once

#include "Kelo/modules/KeloModule.hpp"

#include <functional>

namespace kelo {

class SlackModel;

// The Slack tab ("slack"): held back, registered only under
// `kelo --held-back-modules`. While on, the model listens to the launcher
// counters and checks every 3 s. The model outlives the module's callers.
class SlackModule final : public KeloModule {
public:
    static ModuleDescriptor makeDescriptor();

    explicit SlackModule(SlackModel& model) : descriptor_(makeDescriptor()), model_(model) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    SlackModel& model() { return model_; }
    // "Reiniciar o Kelo"; the tab offers it only when set.
    std::function<void()> relaunch;

private:
    ModuleDescriptor descriptor_;
    SlackModel& model_;
};

}  // namespace kelo
