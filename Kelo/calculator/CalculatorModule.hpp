#pragma once

#include "Kelo/calculator/CalculatorKeypadSetting.hpp"
#include "Kelo/calculator/CalculatorModel.hpp"
#include "Kelo/modules/KeloModule.hpp"

#include <memory>

namespace kelo {

class Defaults;

// The Calculator tab. Owns the one calculator model of the process; never
// bids for the closed island.
class CalculatorModule final : public KeloModule {
public:
    // `defaults` holds the keypad choice and must outlive the module (the app passes standardDefaults()).
    CalculatorModule(std::shared_ptr<CalculatorModel> model, Defaults& defaults);
    // A module with a new model.
    static std::shared_ptr<CalculatorModule> make(Defaults& defaults);

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    // Switching off empties the line; the history and the flash stay.
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    CalculatorModel& model() const { return *model_; }
    CalculatorKeypadSetting& keypadSetting() const { return *keypadSetting_; }

private:
    ModuleDescriptor descriptor_;
    std::shared_ptr<CalculatorModel> model_;
    std::unique_ptr<CalculatorKeypadSetting> keypadSetting_;
};

}  // namespace kelo
