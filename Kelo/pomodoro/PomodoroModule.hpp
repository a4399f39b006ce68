#pragma once

#include "Kelo/modules/KeloModule.hpp"

namespace kelo {

class PomodoroModel;

// The Pomodoro tab ("pomodoro"): held back, registered only under
// `kelo --held-back-modules`. The model outlives the module's callers.
class PomodoroModule final : public KeloModule {
public:
    static ModuleDescriptor makeDescriptor();

    explicit PomodoroModule(PomodoroModel& model) : descriptor_(makeDescriptor()), model_(model) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    PomodoroModel& model() { return model_; }

private:
    ModuleDescriptor descriptor_;
    PomodoroModel& model_;
};

}  // namespace kelo
