#pragma once

#include "Kelo/modules/KeloModule.hpp"

#include <functional>
#include <memory>

namespace kelo {

class NotesModel;

// The Notes tab: hands out the tab's view and passes the switch and the
// diagnostics line on to the application's one notes model. Never bids for
// the closed island.
class NotesModule final : public KeloModule, public std::enable_shared_from_this<NotesModule> {
public:
    // `model` outlives the module (the application owns both).
    explicit NotesModule(NotesModel& model);

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    // On: the model reads its folder; off: the open note is committed.
    void setActive(bool active) override;
    std::string diagnosticSummary() const override;

    NotesModel& model() const { return model_; }

    // The footer's settings button; set by the application before registering.
    std::function<void()> onOpenSettings;

private:
    ModuleDescriptor descriptor_;
    NotesModel& model_;
};

}  // namespace kelo
