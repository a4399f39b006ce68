#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kelo {

class CaptureSettingsSection;
class ClipboardClearConfirmView;
class ClipboardModel;
class DesktopFiles;
class KeloIconButton;
class KeloSettingsCard;
class KeloSettingsPage;
class KeloSettingsWarning;
class SettingsSwitch;
class ShortcutRecorder;
class ShortcutRecording;

// What the clipboard settings need from the application.
struct ClipboardSettingsServices {
    // Shows the history folder in the file manager; null: the button does nothing.
    DesktopFiles* files = nullptr;
    // The global shortcuts the recorders change (stored and grabbed again at
    // once); null: the shortcuts card holds only its help.
    ShortcutRecording* shortcuts = nullptr;
};

// The clipboard's settings: the module-off warning, the history, the screen
// captures, the two shortcuts, the ignored applications and the stored
// history, then the widget it is given to end with (the notes' cards, which
// this folder may not know). Every change goes to the clipboard model or its
// screenshot watcher; the view keeps only the add field, its last refusal and
// which confirmations are open, and follows the model's signals. Main thread.
class ClipboardSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* moduleOffText = "O módulo Clipboard está desligado (aba Módulos).";
    static constexpr const char* eraseQuestion =
        "Apagar TUDO (inclusive fixados, imagens e a chave do chaveiro)? Não dá para desfazer.";
    static constexpr const char* appPrompt = "bundle id, ex.: com.exemplo.Cofre";

    // `tail` (may be null) becomes the last part of the view.
    ClipboardSettingsView(ClipboardModel& model, ClipboardSettingsServices services, QWidget* tail,
                          QWidget* parent = nullptr);

    // The whole page: this view in a settings page.
    static KeloSettingsPage* makePage(ClipboardModel& model, ClipboardSettingsServices services, QWidget* tail);

    // The add button's action: the model's refusal is kept with the typed
    // text; an accepted entry clears both.
    void addApp();

    KeloSettingsCard* moduleOffCard() const { return moduleOff_; }
    SettingsSwitch* recordingSwitch() const { return recording_; }
    QComboBox* retentionPicker() const { return retention_; }
    SettingsSwitch* pasteOnClickSwitch() const { return pasteOnClick_; }
    CaptureSettingsSection* captureSection() const { return capture_; }
    // Null without a shortcut recording.
    ShortcutRecorder* openClipboardRecorder() const { return openRecorder_; }
    ShortcutRecorder* pastePlainTextRecorder() const { return plainRecorder_; }
    QLineEdit* appField() const { return appField_; }
    QPushButton* addButton() const { return add_; }
    KeloSettingsWarning* appMessageLabel() const { return appMessage_; }
    QPushButton* restoreButton() const { return restore_; }
    QScrollArea* appList() const { return appList_; }
    // The rows' remove buttons, in the list's order, each named by its identifier.
    const std::vector<KeloIconButton*>& removeButtons() const { return removeButtons_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* clearButton() const { return clear_; }
    // Null while the clear confirmation is closed.
    ClipboardClearConfirmView* clearConfirmation() const { return clearConfirm_; }
    QPushButton* eraseButton() const { return erase_; }
    // Hidden while the erase confirmation is closed.
    QWidget* eraseConfirmation() const { return eraseConfirm_; }
    QPushButton* eraseCancelButton() const { return eraseCancel_; }
    QPushButton* eraseConfirmButton() const { return eraseNow_; }
    QLabel* bannerLabel() const { return banner_; }
    QWidget* tail() const { return tail_; }

    bool confirmingClear() const { return confirmingClear_; }
    bool confirmingErase() const { return confirmingErase_; }

private:
    void buildHistory(QVBoxLayout* column);
    void buildShortcuts(QVBoxLayout* column);
    void buildIgnoredApps(QVBoxLayout* column);
    void buildStorage(QVBoxLayout* column);
    void sync();
    void rebuildAppRows();
    void setConfirmingClear(bool on);
    void setConfirmingErase(bool on);

    QPointer<ClipboardModel> model_;
    ClipboardSettingsServices services_;
    bool confirmingClear_ = false;
    bool confirmingErase_ = false;
    std::vector<std::string> shownApps_;

    KeloSettingsCard* moduleOff_ = nullptr;
    SettingsSwitch* recording_ = nullptr;
    QComboBox* retention_ = nullptr;
    SettingsSwitch* pasteOnClick_ = nullptr;
    CaptureSettingsSection* capture_ = nullptr;
    ShortcutRecorder* openRecorder_ = nullptr;
    ShortcutRecorder* plainRecorder_ = nullptr;
    QScrollArea* appList_ = nullptr;
    QWidget* appRows_ = nullptr;
    std::vector<KeloIconButton*> removeButtons_;
    QLineEdit* appField_ = nullptr;
    QPushButton* add_ = nullptr;
    KeloSettingsWarning* appMessage_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* clear_ = nullptr;
    QWidget* clearHost_ = nullptr;
    ClipboardClearConfirmView* clearConfirm_ = nullptr;
    QPushButton* erase_ = nullptr;
    QWidget* eraseConfirm_ = nullptr;
    QPushButton* eraseCancel_ = nullptr;
    QPushButton* eraseNow_ = nullptr;
    QLabel* banner_ = nullptr;
    QWidget* tail_ = nullptr;
};

}  // namespace kelo
