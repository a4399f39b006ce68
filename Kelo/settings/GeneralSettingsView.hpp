#pragma once

#include "core/app/KeloAppIconChoice.hpp"
#include "core/shell/KeloDisplayTargeting.hpp"
#include "Kelo/platform/LoginItemService.hpp"
#include "Kelo/platform/ScreenReading.hpp"
#include "Kelo/settings/SettingsPageContext.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace kelo {

class DesktopEvents;
class KeloSettingsPage;
class SettingsBackupController;
class SettingsSwitch;
class ShellPreferencesModel;
class ShortcutRecorder;
class ShortcutRecording;
class SplitScreenController;

// What the General page needs of the program's own services, filled by the
// composition root. Every member may be left empty: the page then leaves out
// that row (or does nothing) instead of failing.
struct GeneralPageServices {
    // Switches opening at login; a text to show, or nothing.
    std::function<std::optional<std::string>(bool on)> setLoginEnabled;
    // Shows the desktop's autostart folder (where the login entry lives).
    std::function<void()> openLoginItemsFolder;
    std::function<KeloAppIconChoice()> loadAppIcon;
    std::function<void(KeloAppIconChoice)> saveAppIcon;
    std::function<void(KeloAppIconChoice)> applyAppIcon;
    // The running build; empty for a part that is missing.
    std::string version;
    std::string build;
    // The "Atualizações" card's row.
    std::function<QWidget*()> makeUpdateRow;
    // Whether the mascot's pictures all load.
    std::function<bool()> mascotAvailable;
    // The global shortcuts, for the recorder of the toggle-panel shortcut.
    ShortcutRecording* shortcuts = nullptr;
};

// What the page reads of the shell and its neighbours directly.
struct GeneralPageInputs {
    ShellPreferencesModel& prefs;
    SplitScreenController* split = nullptr;  // none: the Janelas card reads "not trusted"
    DesktopEvents* events = nullptr;  // none: the display rows are read once
    std::shared_ptr<ScreenReading> screens;
    SettingsBackupController* backup = nullptr;  // none: no backup section
};

// The version text clicked with Alt (or focused and pressed with Space or
// Return while Alt is held) opens the Debug sheet. Alt is read from the
// keyboard at the click, as a window manager may keep Alt with the mouse.
class GeneralFooterVersion final : public QLabel {
    Q_OBJECT
public:
    explicit GeneralFooterVersion(const QString& text, QWidget* parent = nullptr);
    // Where Alt is read; the keyboard now unless a test says otherwise.
    std::function<Qt::KeyboardModifiers()> modifiers;
    std::function<void()> onDebug;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The General page: Casca, Janelas, Atalho global, Sistema, Aparência, the
// backup section, Atualizações and the footer. Every shell control writes
// through ShellPreferencesModel::update (sliders on every step) and shows
// what the model holds, following its changes. Main thread.
class GeneralSettingsView final : public QWidget {
    Q_OBJECT
public:
    GeneralSettingsView(const SettingsPageContext& context, GeneralPageInputs inputs, GeneralPageServices services,
                        QWidget* parent = nullptr);
    ~GeneralSettingsView() override;

    static KeloSettingsPage* makePage(const SettingsPageContext& context, GeneralPageInputs inputs,
                                      GeneralPageServices services);

    // The page's texts where they differ by state.
    static constexpr const char* mascotHelp = "O mascote da Quenta aparece só na pílula.";
    static constexpr const char* mascotMissingHelp = "Os desenhos do Felpo não vieram neste build.";
    static constexpr const char* trustedHelp =
        "Acessibilidade: Confiável. Arraste uma janela pela barra de título até o notch.";
    static constexpr const char* splitOffHelp = "Arraste uma janela até o notch e solte numa opção.";
    static constexpr const char* untrustedWarning =
        "Acessibilidade: Não confiável. Use uma sessão X11 (Xorg) com gerenciador de janelas.";
    static constexpr const char* displayHelp = "Em quais telas o Kelo aparece.";
    static constexpr const char* approvalWarning = "O sistema precisa da sua aprovação para abrir o Kelo no login.";
    static constexpr const char* loginItemsButton = "Abrir a pasta de início da sessão";

    // "desligado", "ligado", …: the word after "Status no sistema: ".
    static std::string loginStatusWord(LoginItemService::Status status);
    // "Kelo v1.2 (34)", "?" for a missing part.
    static std::string footerText(const std::string& version, const std::string& build);
    // The whole points of a size, as the value beside its slider shows them.
    static std::string pointsText(double value);

    QComboBox* styleModePicker() const { return styleMode_; }
    QComboBox* triggerPicker() const { return trigger_; }
    QComboBox* displayPicker() const { return display_; }
    QLabel* displayCaption() const { return displayCaption_; }
    SettingsSwitch* hideFullScreenSwitch() const { return hideFullScreen_; }
    SettingsSwitch* felpoSwitch() const { return felpo_; }
    QLabel* felpoHelp() const { return felpoHelp_; }
    SettingsSwitch* splitSwitch() const { return split_; }
    // The Janelas card's line under the switch: help or warning.
    QLabel* splitHelp() const { return splitHelp_; }
    QLabel* splitWarning() const { return splitWarning_; }
    ShortcutRecorder* recorder() const { return recorder_; }
    // The advice under the recorder, in order.
    std::vector<std::string> adviceTexts() const;
    QPushButton* shortcutResetButton() const { return shortcutReset_; }
    SettingsSwitch* loginSwitch() const { return login_; }
    QLabel* loginStatusLine() const { return loginStatus_; }
    QLabel* loginApprovalWarning() const { return loginApproval_; }
    QLabel* loginMessageWarning() const { return loginMessage_; }
    QPushButton* loginItemsFolderButton() const { return loginFolder_; }
    QSlider* widthSlider() const { return width_; }
    QSlider* heightSlider() const { return height_; }
    QLabel* widthValue() const { return widthValue_; }
    QLabel* heightValue() const { return heightValue_; }
    QComboBox* surfaceStylePicker() const { return surfaceStyle_; }
    QComboBox* appIconPicker() const { return appIcon_; }
    QPushButton* resetButton() const { return reset_; }
    QAbstractButton* permissionGuideLink() const { return guideLink_; }
    GeneralFooterVersion* versionText() const { return version_; }

private:
    QWidget* makeShellCard();
    QWidget* makeWindowsCard();
    QWidget* makeShortcutCard();
    QWidget* makeSystemCard();
    QWidget* makeAppearanceCard();
    QWidget* makeFooter();
    QWidget* sizeRow(const char* title, double minimum, double maximum, bool width);
    void sync();
    void syncWindows();
    void syncLogin();
    void syncAdvice();
    void rebuildDisplays();
    void screensChangedSoon();
    void pickDisplay(int index);
    void loginToggled(bool on);

    SettingsPageContext context_;
    GeneralPageInputs inputs_;
    GeneralPageServices services_;
    bool displaysPending_ = false;
    // The display menu as shown: the preference it was built for and each entry's choice.
    KeloDisplayPreference shownPreference_;
    std::vector<KeloDisplayChoice> shownChoices_;

    QComboBox* styleMode_ = nullptr;
    QComboBox* trigger_ = nullptr;
    QComboBox* display_ = nullptr;
    QLabel* displayCaption_ = nullptr;
    SettingsSwitch* hideFullScreen_ = nullptr;
    SettingsSwitch* felpo_ = nullptr;
    QLabel* felpoHelp_ = nullptr;
    SettingsSwitch* split_ = nullptr;
    QLabel* splitHelp_ = nullptr;
    QLabel* splitWarning_ = nullptr;
    ShortcutRecorder* recorder_ = nullptr;
    QWidget* adviceRows_ = nullptr;
    QVBoxLayout* adviceLayout_ = nullptr;
    QPushButton* shortcutReset_ = nullptr;
    SettingsSwitch* login_ = nullptr;
    QLabel* loginStatus_ = nullptr;
    QLabel* loginApproval_ = nullptr;
    QLabel* loginMessage_ = nullptr;
    QPushButton* loginFolder_ = nullptr;
    QSlider* width_ = nullptr;
    QSlider* height_ = nullptr;
    QLabel* widthValue_ = nullptr;
    QLabel* heightValue_ = nullptr;
    QComboBox* surfaceStyle_ = nullptr;
    QComboBox* appIcon_ = nullptr;
    QPushButton* reset_ = nullptr;
    QAbstractButton* guideLink_ = nullptr;
    GeneralFooterVersion* version_ = nullptr;
};

}  // namespace kelo
