#pragma once

#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kelo {

class SafariMediaSource;

// The card "Safari: leitura por abas" of the debug page: the opt-in switch
// for reading Safari tabs with its confirmation, and, once on, the source's
// status, diagnosis, test and the editor of the allowed sites. Switching on
// only asks ("Entendi, ligar" enables, "Cancelar" changes nothing);
// switching off needs no confirmation. The source owns and stores everything
// shown; the section keeps the confirmation request and the editor's draft,
// filled from the source the first time it is shown. The disclosure's state
// belongs to the host: it sets it and hears `expandedChanged`. Main thread.
class SafariSettingsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Safari: leitura por abas";
    static constexpr const char* disclosure = "Leitura por abas do Safari (avançado, desligada por padrão)";
    static constexpr const char* switchTitle = "Mostrar abas do Safari que estão tocando (YouTube etc.)";
    static constexpr const char* offText =
        "Desligado: o Kelo não fala com o Safari. O Spotify e o app Música continuam funcionando normalmente.";
    static constexpr const char* javascriptBlockedText =
        "JavaScript de Apple Events está desligado no Safari; o player segue pelo controle do sistema.";

    // `bundleID` names Kelo in the reset command (empty: the fixed fallback);
    // `timeZoneID` is the zone of the report's times (empty: the machine's).
    SafariSettingsSection(SafariMediaSource& safari, std::string bundleID, std::string timeZoneID,
                          QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    bool showingWarning() const { return showingWarning_; }
    const QString& draftHosts() const { return draft_; }

    QToolButton* disclosureButton() const { return disclosure_; }
    QCheckBox* enableSwitch() const { return switch_; }
    QWidget* confirmation() const { return confirmation_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* offLine() const { return off_; }
    QWidget* enabledBlock() const { return enabled_; }
    QLabel* statusLine() const { return status_; }
    QLabel* diagnosisText() const { return diagnosis_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* allowButton() const { return allow_; }
    QLabel* testResultText() const { return testResult_; }
    QLabel* helpText() const { return help_; }
    QPlainTextEdit* hostsEditor() const { return editor_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* restoreButton() const { return restore_; }
    QLabel* noticeLine() const { return notice_; }

signals:
    void expandedChanged(bool expanded);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void switched(bool on);
    void saveHosts(const std::string& text);
    std::string bundleID() const;

    SafariMediaSource& safari_;
    std::string bundleID_;
    std::string timeZoneID_;
    bool expanded_ = true;
    bool showingWarning_ = false;
    QString draft_;
    bool draftLoaded_ = false;

    QToolButton* disclosure_ = nullptr;
    QWidget* group_ = nullptr;
    QCheckBox* switch_ = nullptr;
    QWidget* confirmation_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* off_ = nullptr;
    QWidget* enabled_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* diagnosis_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* allow_ = nullptr;
    QLabel* testResult_ = nullptr;
    QLabel* help_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* restore_ = nullptr;
    QLabel* notice_ = nullptr;
};

}  // namespace kelo
