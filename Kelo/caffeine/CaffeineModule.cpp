#include "Kelo/caffeine/CaffeineModule.hpp"

#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/caffeine/CaffeineTabView.hpp"

namespace kelo {

ModuleDescriptor CaffeineModule::makeDescriptor() {
    // No permission: it only asks the system not to sleep.
    return {"cafeina", "Cafeína", "cup.and.saucer.fill", {}, false, CardSize::small};
}

QWidget* CaffeineModule::makeTabView(QWidget* parent) {
    return new CaffeineTabView(model_, parent);
}

void CaffeineModule::setActive(bool active) {
    model_.setModuleEnabled(active);
}

std::string CaffeineModule::diagnosticSummary() const {
    return model_.controller().diagnosticText();
}

}  // namespace kelo
