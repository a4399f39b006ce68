#pragma once

#include "Kelo/kit/KeloSettingsCard.hpp"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kelo {

class SettingsBackupController;

// The "Backup dos ajustes" card: the help (the settings search's `backup`
// option), export and import buttons, the status line, and the preview of a
// pending import with its changes, warnings and the two answers. It follows
// the controller and never changes a setting itself.
class BackupSettingsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxChangesHeight = 130;

    explicit BackupSettingsSection(SettingsBackupController& backup, QWidget* parent = nullptr);

    KeloSettingsCard* card() const { return card_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* importButton() const { return import_; }
    QLabel* statusLabel() const { return status_; }
    // Null while no import waits.
    QWidget* previewBlock() const { return preview_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void refreshStatus();
    void refreshPreview();

    SettingsBackupController& backup_;
    KeloSettingsCard* card_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* preview_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kelo
