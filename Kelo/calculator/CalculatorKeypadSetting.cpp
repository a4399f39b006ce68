/*
 * Reads the show-keypad choice from the defaults store and writes it back, notifying listeners
 * only when the value flips.
 */
#include "Kelo/calculator/CalculatorKeypadSetting.hpp"

#include "core/calculator/CalculatorKeypad.hpp"
#include "core/settings/Defaults.hpp"

namespace kelo {

CalculatorKeypadSetting::CalculatorKeypadSetting(Defaults& defaults, QObject* parent)
    : QObject(parent),
      defaults_(defaults) {}

bool CalculatorKeypadSetting::wanted() const {
    return CalculatorKeypadPreference::isVisible(defaults_);
}

void CalculatorKeypadSetting::setWanted(bool wanted) {
    const bool before = this->wanted();
    // The value is written even when it is unchanged, but changed is emitted only on a real flip.
    defaults_.set(CalculatorKeypadPreference::showKeypadKey, wanted);
    if (before != wanted) emit changed();
}

}  // namespace kelo
