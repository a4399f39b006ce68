/*
 * Holds the updater state shown in Settings and the row that displays it. KeloUpdater::shared is
 * one heap object that is never deleted; its setters emit changed only when a value really
 * changes, while checkForUpdates clears any found version and always emits. KeloUpdateCheckRow
 * connects to changed and redraws its button and "Nova versão" label from the updater each time.
 */
#include "Kelo/app/KeloUpdater.hpp"

#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelo {

KeloUpdater& KeloUpdater::shared() {
    static KeloUpdater* updater = new KeloUpdater();  // lives for the process
    return *updater;
}

void KeloUpdater::setCanCheckForUpdates(bool value) {
    // No signal for an unchanged value, so the row does not refresh needlessly.
    if (value == canCheckForUpdates_) return;
    canCheckForUpdates_ = value;
    emit changed();
}

void KeloUpdater::checkForUpdates() {
    // Emits even when nothing was pending, so the row refreshes on every click.
    pendingUpdateVersion_.reset();
    emit changed();
}

void KeloUpdater::setPendingUpdateVersion(std::optional<std::string> version) {
    if (version == pendingUpdateVersion_) return;
    pendingUpdateVersion_ = std::move(version);
    emit changed();
}

std::string KeloUpdateCheckRow::versionText(std::string_view version, std::string_view build) {
    // An empty part becomes "?": version "" with build "34" gives "Versão ? (34)".
    const auto part = [](std::string_view text) { return text.empty() ? std::string("?") : std::string(text); };
    return "Versão " + part(version) + " (" + part(build) + ")";
}

std::string KeloUpdateCheckRow::versionText() {
    return versionText(BuildInfo::version, BuildInfo::build);
}

KeloUpdateCheckRow::KeloUpdateCheckRow(KeloUpdater& updater, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = keloSettingsButton("Procurar atualizações", this);
    button->setObjectName("checkForUpdates");
    connect(button, &QPushButton::clicked, &updater, &KeloUpdater::checkForUpdates);
    layout->addWidget(button);
    layout->addWidget(settingsCaption(QString::fromStdString(versionText()), KeloColor::secondary(), this));
    auto* found = settingsCaption({}, KeloColor::accentText(), this);
    found->setObjectName("pendingUpdate");
    layout->addWidget(found);
    auto* reason = settingsCaption(KeloUpdater::unavailableReason, KeloColor::secondary(), this);
    reason->setWordWrap(true);
    layout->addWidget(reason, 1);
    // The updater is captured by reference; shared() is never deleted, so it outlives any row.
    const auto refresh = [button, found, &updater] {
        button->setEnabled(updater.canCheckForUpdates());
        const auto& pending = updater.pendingUpdateVersion();
        found->setText(pending ? QString::fromStdString("Nova versão " + *pending + " disponível") : QString());
        found->setVisible(pending.has_value());
    };
    // The row is the connection's context, so the connection ends when the row is destroyed.
    connect(&updater, &KeloUpdater::changed, this, refresh);
    // Run once now so the first state shows before any change arrives.
    refresh();
}

}  // namespace kelo
