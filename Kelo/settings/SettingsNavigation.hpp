#pragma once

#include <QObject>

namespace kelo {

enum class SettingsTab { general, modules, music, clipboard, shortcuts, feedback };

// Where the settings window should open and what it should show. Main thread.
class SettingsNavigation final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    SettingsTab tab() const { return tab_; }
    bool openSafariOptIn() const { return openSafariOptIn_; }
    bool showPermissionGuide() const { return showPermissionGuide_; }

    void setTab(SettingsTab tab) {
        tab_ = tab;
        emit changed();
    }
    void setOpenSafariOptIn(bool value) {
        openSafariOptIn_ = value;
        emit changed();
    }
    void setShowPermissionGuide(bool value) {
        showPermissionGuide_ = value;
        emit changed();
    }

signals:
    void changed();

private:
    SettingsTab tab_ = SettingsTab::general;
    bool openSafariOptIn_ = false;
    bool showPermissionGuide_ = false;
};

}  // namespace kelo
