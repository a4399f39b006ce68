#pragma once

#include <functional>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QUrl;

namespace kelo {

class CursorLoginFlow;
class CursorModel;
struct CursorSettings;

// The Cursor reader's block of "Ajustes > Avançado": the feature switch, the
// consent to the warning, the refresh interval, the login and the removal of
// the stored session, and a line about the last of those steps. Every change
// is saved through the model and restarts its timer. Switching the feature
// off withdraws the consent, closes a login window and deletes the session.
class CursorSettingsSection final : public QWidget {
    Q_OBJECT
public:
    // `openURL` opens an https address in the browser (none: the desktop's).
    CursorSettingsSection(CursorModel& model, CursorLoginFlow& login, QWidget* parent = nullptr,
                          std::function<void(const QUrl&)> openURL = {});

    QCheckBox* featureBox() const { return feature_; }
    QWidget* consentBlock() const { return consent_; }
    QCheckBox* consentBox() const { return consentBox_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* officialLink() const { return official_; }
    QComboBox* refreshBox() const { return refresh_; }
    QPushButton* loginButton() const { return login_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* statusLabel() const { return status_; }

private:
    void load();
    void save(const CursorSettings& settings);
    void featureToggled(bool on);

    CursorModel& model_;
    CursorLoginFlow& flow_;
    std::function<void(const QUrl&)> openURL_;
    QCheckBox* feature_;
    QWidget* consent_;
    QCheckBox* consentBox_;
    QPushButton* confirm_;
    QPushButton* official_;
    QLabel* consented_;
    QComboBox* refresh_;
    QPushButton* login_;
    QPushButton* delete_;
    QLabel* status_;
    bool loading_ = false;
};

}  // namespace kelo
