/*
 * Builds the Modules settings card: a help label anchored to the module-list option, then a host
 * widget with one row per configurable module in registry order. Each row has an enable switch and
 * up/down arrows. Every control writes straight to the registry. Each revisionChanged signal
 * throws the host away and builds a new one, so the rows and rows() follow the registry's latest
 * state instead of being patched in place.
 */
#include "Kelo/settings/ModulesSettingsView.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/settings/SettingsControls.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kelo {

ModulesSettingsView::ModulesSettingsView(ModuleRegistry& registry, QWidget* parent)
    : QWidget(parent),
      registry_(registry) {
    setObjectName("modulesTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* help = new KeloSettingsHelp(helpText, this);
    keloSettingsAnchor(help, KeloSettingsOptionID::moduleList);
    column->addWidget(help);
    // The first build runs directly here, and the connection below covers every later publish.
    rebuild();
    connect(&registry_, &ModuleRegistry::revisionChanged, this, &ModulesSettingsView::rebuild);
}

KeloSettingsPage* ModulesSettingsView::makePage(ModuleRegistry& registry) {
    auto* page = new KeloSettingsPage;
    page->setObjectName("modulesPage");
    page->add(new KeloSettingsCard(std::string(cardTitle), new ModulesSettingsView(registry)));
    return page;
}

void ModulesSettingsView::rebuild() {
    // A press may be what made the registry publish: the old rows go after it returns.
    if (rowsHost_) {
        rowsHost_->hide();
        // The old host leaves the column so the new host, appended at the end, lands right after
        // the help label. hide() keeps the old rows off screen until the deferred delete runs.
        layout()->removeWidget(rowsHost_);
        rowsHost_->deleteLater();
    }
    // The stored pointers belong to the host just scheduled for deletion, so they are dropped
    // before the new rows go in.
    rows_.clear();
    rowsHost_ = new QWidget(this);
    auto* column = new QVBoxLayout(rowsHost_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    const auto modules = registry_.configurableInOrder();
    const int count = static_cast<int>(modules.size());
    for (int index = 0; index < count; ++index) {
        const ModuleDescriptor& descriptor = modules[static_cast<std::size_t>(index)]->descriptor();
        auto* line = new QWidget(rowsHost_);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        Row controls;
        controls.toggle = new SettingsSwitch(QString::fromStdString(descriptor.title), descriptor.systemImage, line);
        controls.toggle->display(registry_.isEnabled(descriptor.id));
        // The id is copied out of the descriptor so the switch's lambda holds no reference into
        // this loop's data.
        const ModuleID id = descriptor.id;
        connect(controls.toggle, &QAbstractButton::toggled, this,
                [this, id](bool on) { registry_.setEnabled(on, id); });
        row->addWidget(controls.toggle, 0, Qt::AlignVCenter);
        row->addStretch(1);
        controls.up = settingsArrowButton("chevron.up", "Mover para cima", line);
        controls.down = settingsArrowButton("chevron.down", "Mover para baixo", line);
        // The first row cannot go up and the last cannot go down. With a single module, both
        // arrows are off.
        controls.up->setEnabled(index > 0);
        controls.down->setEnabled(index + 1 < count);
        // index is captured as it is now. It stays right only because every move republishes and
        // rebuilds these rows. Down passes index + 2: the tests trace move({0}, 2) turning Música,
        // Clipboard into Clipboard, Música, so the target is a slot counted in the list before the
        // row is taken out.
        connect(controls.up, &QAbstractButton::clicked, this, [this, index] { registry_.move({index}, index - 1); });
        connect(controls.down, &QAbstractButton::clicked, this, [this, index] { registry_.move({index}, index + 2); });
        row->addWidget(controls.up, 0, Qt::AlignVCenter);
        row->addWidget(controls.down, 0, Qt::AlignVCenter);
        column->addWidget(line);
        rows_.push_back(controls);
    }
    // layout() is the QVBoxLayout made in the constructor, so the cast holds.
    static_cast<QVBoxLayout*>(layout())->addWidget(rowsHost_);
}

}  // namespace kelo
