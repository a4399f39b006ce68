#pragma once

#include "Kelo/modules/KeloModule.hpp"

namespace kelo {

class CursorModel;

// The Cursor usage tab ("cursor"): held back, registered only under
// `kelo --held-back-modules`. The model outlives the module's callers.
class CursorModule final : public KeloModule {
public:
    static ModuleDescriptor makeDescriptor();

    explicit CursorModule(CursorModel& model) : descriptor_(makeDescriptor()), model_(model) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    // The automatic reading starts and stops with the module.
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    CursorModel& model() { return model_; }

private:
    ModuleDescriptor descriptor_;
    CursorModel& model_;
};

}  // namespace kelo
