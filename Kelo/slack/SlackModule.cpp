#include "Kelo/slack/SlackModule.hpp"

#include "core/slack/SlackBusTexts.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/slack/SlackModel.hpp"
#include "Kelo/slack/SlackTabView.hpp"

namespace kelo {

ModuleDescriptor SlackModule::makeDescriptor() {
    // No permission: it reads what programs publish on the session bus.
    return {"slack", "Slack", "bubble.left.and.bubble.right", {}, false, CardSize::medium};
}

QWidget* SlackModule::makeTabView(QWidget* parent) {
    return new SlackTabView(model_, relaunch, parent);
}

void SlackModule::setActive(bool active) {
    if (active) {
        model_.start();
    } else {
        model_.stop();
    }
}

std::string SlackModule::diagnosticSummary() const {
    return std::string(model_.isPolling() ? "lendo os contadores a cada 3 s" : "desligado") +
           "; estado: " + SlackBusTexts::plainState(model_.state()) + "; " + model_.accessibilityDiagnosticText() +
           "\n      " + text::join(model_.stepByStepLines(), "\n      ");
}

}  // namespace kelo
