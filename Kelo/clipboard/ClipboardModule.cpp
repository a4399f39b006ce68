#include "Kelo/clipboard/ClipboardModule.hpp"

#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/kit/EmptyStateView.hpp"

namespace kelo {

ClipboardModule::ClipboardModule(ClipboardModel& model) : descriptor_(ModuleDescriptors::clipboard()), model_(model) {}

QWidget* ClipboardModule::makeTabView(QWidget* parent) {
    // The history works already; its tab view comes next.
    return new EmptyStateView(descriptor_.systemImage, descriptor_.title,
                              "Ainda não implementado. Previsto para uma próxima versão.", std::nullopt, nullptr,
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
