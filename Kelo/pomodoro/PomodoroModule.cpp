#include "Kelo/pomodoro/PomodoroModule.hpp"

#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/pomodoro/PomodoroTabView.hpp"

namespace kelo {

ModuleDescriptor PomodoroModule::makeDescriptor() {
    // No permission: notifications are asked for when the timer starts.
    return {"pomodoro", "Pomodoro", "timer", {}, false, CardSize::medium};
}

QWidget* PomodoroModule::makeTabView(QWidget* parent) {
    return new PomodoroTabView(model_, parent);
}

void PomodoroModule::setActive(bool active) {
    model_.setModuleActive(active);
}

std::string PomodoroModule::diagnosticSummary() const {
    return model_.diagnosticText();
}

}  // namespace kelo
