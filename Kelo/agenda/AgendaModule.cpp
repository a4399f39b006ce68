/*
 * Exposes AgendaModel as a module: a fixed descriptor, a tab view over the shared model,
 * activation mapped to start() and stop(), and the model's diagnostic text as the summary.
 */
#include "Kelo/agenda/AgendaModule.hpp"

#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/agenda/AgendaTabView.hpp"

namespace kelo {

ModuleDescriptor AgendaModule::makeDescriptor() {
    return {"agenda", "Agenda", "calendar", {PermissionKind::calendar()}, false, CardSize::medium};
}

QWidget* AgendaModule::makeTabView(QWidget* parent) {
    return new AgendaTabView(model_, parent);
}

void AgendaModule::setActive(bool active) {
    if (active) {
        model_.start();
    } else {
        model_.stop();
    }
}

std::string AgendaModule::diagnosticSummary() const {
    return model_.diagnosticText();
}

}  // namespace kelo
