#include "Kelo/app/KeloUpdater.hpp"

#include "Kelo/app/BuildInfo.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelo {

KeloUpdater& KeloUpdater::shared() {
    static KeloUpdater* updater = new KeloUpdater();  // lives for the process
    return *updater;
}

void KeloUpdater::setCanCheckForUpdates(bool value) {
    if (value == canCheckForUpdates_) return;
    canCheckForUpdates_ = value;
    emit changed();
}

void KeloUpdater::checkForUpdates() {
    pendingUpdateVersion_.reset();
    emit changed();
}

std::string KeloUpdateCheckRow::versionText() {
    return std::string("Versão ") + BuildInfo::version + " (" + BuildInfo::build + ")";
}

KeloUpdateCheckRow::KeloUpdateCheckRow(KeloUpdater& updater, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton("Procurar atualizações", this);
    button->setEnabled(updater.canCheckForUpdates());
    connect(button, &QPushButton::clicked, &updater, &KeloUpdater::checkForUpdates);
    connect(&updater, &KeloUpdater::changed, button,
            [button, &updater] { button->setEnabled(updater.canCheckForUpdates()); });
    layout->addWidget(button);
    auto* version = new QLabel(QString::fromStdString(versionText()), this);
    layout->addWidget(version);
    auto* reason = new QLabel(KeloUpdater::unavailableReason, this);
    reason->setWordWrap(true);
    layout->addWidget(reason, 1);
}

}  // namespace kelo
