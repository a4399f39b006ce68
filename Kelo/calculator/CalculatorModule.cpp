/*
 * Builds the calculator module around one shared model and a keypad setting stored in the given
 * defaults. Activation and diagnostics pass straight to the model.
 */
#include "Kelo/calculator/CalculatorModule.hpp"

#include "Kelo/calculator/CalculatorTabView.hpp"

namespace kelo {

CalculatorModule::CalculatorModule(std::shared_ptr<CalculatorModel> model, Defaults& defaults)
    : descriptor_(ModuleDescriptors::calculator()),
      model_(std::move(model)),
      keypadSetting_(std::make_unique<CalculatorKeypadSetting>(defaults)) {}

std::shared_ptr<CalculatorModule> CalculatorModule::make(Defaults& defaults) {
    return std::make_shared<CalculatorModule>(std::make_shared<CalculatorModel>(), defaults);
}

QWidget* CalculatorModule::makeTabView(QWidget* parent) {
    // Each call makes a new view over the same model and setting, so every view of the module
    // stays in step.
    return new CalculatorTabView(*model_, *keypadSetting_, parent);
}

void CalculatorModule::setActive(bool active) {
    model_->setActive(active);
    if (!active) model_->setInput({});
}

std::string CalculatorModule::diagnosticSummary() const {
    return model_->diagnosticText();
}

}  // namespace kelo
