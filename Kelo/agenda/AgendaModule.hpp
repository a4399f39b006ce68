#pragma once

#include "Kelo/modules/KeloModule.hpp"

namespace kelo {

class AgendaModel;

// The Agenda tab ("agenda"): held back, registered only under
// `kelo --held-back-modules`. The model outlives the module's callers.
class AgendaModule final : public KeloModule {
public:
    static ModuleDescriptor makeDescriptor();

    explicit AgendaModule(AgendaModel& model) : descriptor_(makeDescriptor()), model_(model) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    AgendaModel& model() { return model_; }

private:
    ModuleDescriptor descriptor_;
    AgendaModel& model_;
};

}  // namespace kelo
