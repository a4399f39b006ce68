/*
 * Connects the Notes tab to the shared NotesModel: the view is built over it, the switch becomes
 * activate() or deactivate(), and the diagnostics line is the model's.
 */
#include "Kelo/notes/NotesModule.hpp"

#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesTabView.hpp"

namespace kelo {

NotesModule::NotesModule(NotesModel& model) : descriptor_(ModuleDescriptors::notes()), model_(model) {}

QWidget* NotesModule::makeTabView(QWidget* parent) {
    // The callback keeps no strong reference; once the module is gone, or if it is not owned by a
    // shared_ptr, lock() fails and the click does nothing.
    std::weak_ptr<NotesModule> weak = weak_from_this();
    return new NotesTabView(
        model_,
        [weak] {
            if (auto self = weak.lock(); self && self->onOpenSettings) self->onOpenSettings();
        },
        parent);
}

void NotesModule::setActive(bool active) {
    if (active) {
        model_.activate();
    } else {
        model_.deactivate();
    }
}

std::string NotesModule::diagnosticSummary() const {
    return model_.diagnosticSummary();
}

}  // namespace kelo
