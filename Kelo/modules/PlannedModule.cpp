/*
 * Builds the tab views of the placeholder modules: each returns an EmptyStateView with an icon, a
 * title and a fixed message, parented to the caller's widget.
 */
#include "Kelo/modules/PlannedModule.hpp"

#include "Kelo/kit/EmptyStateView.hpp"

namespace kelo {

QWidget* PlannedModule::makeTabView(QWidget* parent) {
    // The message ends with `stage_`, so the tab names the stage the module is planned for.
    return new EmptyStateView(descriptor_.systemImage, descriptor_.title,
                              "Ainda não implementado. Previsto para " + stage_ + ".", std::nullopt, nullptr, parent);
}

QWidget* AboutModule::makeTabView(QWidget* parent) {
    return new EmptyStateView(
        "sparkles", "Kelo 0.1",
        "Música, Slack, Agenda, Clipboard e Notas já existem (ainda não testados no seu Mac; veja "
        "docs/NAO-CONFIRMADO.md).",
        std::nullopt, nullptr, parent);
}

}  // namespace kelo
