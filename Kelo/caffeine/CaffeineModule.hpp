#pragma once

#include "Kelo/modules/KeloModule.hpp"

namespace kelo {

class CaffeineModel;

// The Caffeine tab ("cafeina"): held back, registered only under
// `kelo --held-back-modules`. The model outlives the module's callers.
class CaffeineModule final : public KeloModule {
public:
    static ModuleDescriptor makeDescriptor();

    explicit CaffeineModule(CaffeineModel& model) : descriptor_(makeDescriptor()), model_(model) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    CaffeineModel& model() { return model_; }

private:
    ModuleDescriptor descriptor_;
    CaffeineModel& model_;
};

}  // namespace kelo
