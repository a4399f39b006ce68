/*
 * Test module whose overrides only record or echo what a test sets: tab views are plain labels
 * with the descriptor's title, counted in `tabViewsMade`, and each setActive argument is appended
 * in order to `activeCalls`.
 */
#pragma once

#include "Kelo/modules/KeloModule.hpp"

#include <QLabel>
#include <vector>

namespace kelo {

// A stand-in module for tests: records setActive calls and bids what it is told.
class FakeModule final : public KeloModule {
public:
    explicit FakeModule(ModuleDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override {
        ++tabViewsMade;
        return new QLabel(QString::fromStdString(descriptor_.title), parent);
    }
    void setActive(bool active) override { activeCalls.push_back(active); }
    std::string diagnosticSummary() const override { return summary; }
    // The compact state is whatever a test put in `bid`; left empty, the module makes no bid.
    std::optional<CompactState> compactState() const override { return bid; }

    std::vector<bool> activeCalls;
    std::optional<CompactState> bid;
    std::string summary = "fake";
    int tabViewsMade = 0;

private:
    ModuleDescriptor descriptor_;
};

}  // namespace kelo
