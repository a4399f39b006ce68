#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelo {

class Defaults;
class KeloOneLineLabel;
class KeloSettingsWarning;
class ScreenshotWatcher;
class SettingsSwitch;

// The settings card of the screenshot watcher: the switch (its consent
// question is the watcher's), the folder it watches, and the buttons that
// choose a folder or go back to the system's. It keeps nothing of its own:
// it shows what the watcher and its defaults hold after every change.
// Main thread.
class CaptureSettingsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Prints e gravações de tela";
    static constexpr const char* switchText = "Copiar prints e gravações novos para o clipboard";
    static constexpr const char* help = "Print vira imagem; gravação vira arquivo para colar.";
    static constexpr const char* folderLabel = "Pasta observada";
    static constexpr const char* chooseText = "Escolher pasta…";
    static constexpr const char* systemFolderText = "Usar a pasta do sistema";

    // `defaults` are the watcher's, where the chosen folder is kept.
    CaptureSettingsSection(ScreenshotWatcher& capture, Defaults& defaults, QWidget* parent = nullptr);

    SettingsSwitch* enabledSwitch() const { return enabled_; }
    KeloOneLineLabel* folderValue() const { return folder_; }
    // Shown while a chosen folder is unusable and the default one is watched.
    KeloSettingsWarning* folderNote() const { return note_; }
    QPushButton* chooseButton() const { return choose_; }
    // Shown only while a folder of the user's is stored.
    QPushButton* systemFolderButton() const { return systemFolder_; }

private:
    void sync();

    ScreenshotWatcher& capture_;
    Defaults& defaults_;
    SettingsSwitch* enabled_ = nullptr;
    KeloOneLineLabel* folder_ = nullptr;
    KeloSettingsWarning* note_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* systemFolder_ = nullptr;
};

}  // namespace kelo
