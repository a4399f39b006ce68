/*
 * Adapts the single ClipboardModel to the module interface. Switching the module on or off calls
 * activate() or deactivate(), the diagnostics line comes from the model, and each tab view gets a
 * settings action.
 */
#include "Kelo/clipboard/ClipboardModule.hpp"

#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"

namespace kelo {

ClipboardModule::ClipboardModule(ClipboardModel& model)
    : descriptor_(ModuleDescriptors::clipboard()),
      model_(model),
      self_(std::make_shared<ClipboardModule*>(this)) {}

QWidget* ClipboardModule::makeTabView(QWidget* parent) {
    // The settings action reaches the module's callback only while the module lives.
    return new ClipboardTabView(
        model_,
        [alive = std::weak_ptr<ClipboardModule*>(self_)] {
            const auto module = alive.lock();
            if (module && (*module)->onOpenSettings) (*module)->onOpenSettings();
        },
        parent);
}

void ClipboardModule::setActive(bool active) {
    if (active) {
        model_.activate();
    } else {
        model_.deactivate();
    }
}

std::string ClipboardModule::diagnosticSummary() const {
    return model_.diagnosticSummary();
}

}  // namespace kelo
