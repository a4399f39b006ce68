#pragma once

#include "Kelo/modules/KeloModule.hpp"

namespace kelo {

// A module that is planned but not built: its tab says so. Nothing registers
// one of these unless a module's own implementation is missing.
class PlannedModule final : public KeloModule {
public:
    PlannedModule(ModuleDescriptor descriptor, std::string stage)
        : descriptor_(std::move(descriptor)),
          stage_(std::move(stage)) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    void setActive(bool) override {}
    std::string diagnosticSummary() const override { return "sem detalhes"; }

    const std::string& stage() const { return stage_; }

private:
    ModuleDescriptor descriptor_;
    std::string stage_;
};

// The About page; held back in this version.
class AboutModule final : public KeloModule {
public:
    explicit AboutModule(ModuleDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    void setActive(bool) override {}
    std::string diagnosticSummary() const override { return "sem detalhes"; }

private:
    ModuleDescriptor descriptor_;
};

}  // namespace kelo
