#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelo {

class KeloOneLineLabel;
class KeloSettingsCard;
class KeloSettingsWarning;
class NotesModel;
class SettingsSwitch;

// The notes' part of the "Clipboard e Notas" settings page: the module-off
// card, where the notes live (with the buttons that choose another folder, go
// back to the default one or open it) and the editor's font. No state of its
// own: it shows what the notes model holds after each of its signals. The
// cards take the page's spacing. Main thread.
class NotesSettingsCards final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* moduleOffText = "O módulo Notas está desligado (aba Módulos).";
    static constexpr const char* folderHelp = "Cada nota é um arquivo .md nesta pasta, só neste computador.";
    static constexpr const char* editorHelp = "Salva sozinho, um segundo depois da última tecla.";

    explicit NotesSettingsCards(NotesModel& model, QWidget* parent = nullptr);

    KeloSettingsCard* moduleOffCard() const { return moduleOff_; }
    KeloOneLineLabel* folderValue() const { return folder_; }
    KeloSettingsWarning* folderNote() const { return note_; }
    QPushButton* chooseButton() const { return choose_; }
    // Shown only while a chosen folder is in use.
    QPushButton* defaultFolderButton() const { return useDefault_; }
    QPushButton* openButton() const { return open_; }
    // The model's last message (a folder that could not be made), while it lasts.
    QLabel* bannerLabel() const { return banner_; }
    SettingsSwitch* monospacedSwitch() const { return monospaced_; }

private:
    void sync();

    NotesModel& model_;
    KeloSettingsCard* moduleOff_ = nullptr;
    KeloOneLineLabel* folder_ = nullptr;
    KeloSettingsWarning* note_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* useDefault_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* banner_ = nullptr;
    SettingsSwitch* monospaced_ = nullptr;
};

}  // namespace kelo
