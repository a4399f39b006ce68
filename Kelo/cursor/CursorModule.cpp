#include "Kelo/cursor/CursorModule.hpp"

#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/cursor/CursorTabView.hpp"

namespace kelo {

ModuleDescriptor CursorModule::makeDescriptor() {
    // Opt-in: off until the user switches it on; it asks no permission of the desktop.
    return {"cursor", "Cursor", "gauge", {}, false, CardSize::medium};
}

QWidget* CursorModule::makeTabView(QWidget* parent) {
    return new CursorTabView(model_, parent);
}

void CursorModule::setActive(bool active) {
    model_.setModuleActive(active);
    model_.restartTimer();
}

std::string CursorModule::diagnosticSummary() const {
    return model_.diagnosticText();
}

}  // namespace kelo
