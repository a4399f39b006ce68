#pragma once

#include "core/settings/KeloSettingsCatalog.hpp"

#include <optional>
#include <QObject>
#include <span>
#include <string_view>

namespace kelo {

// The settings window's tabs. The raw values are the catalog's
// (KeloSettingsTab), so a search result finds its tab by name.
// `extras` holds the tool modules' settings and is listed only while one of
// them is registered (the window is given its page); `advanced` likewise,
// while the Cursor reader is.
enum class SettingsTab { general, modules, music, clipboard, shortcuts, feedback, extras, advanced };

struct SettingsTabInfo {
    SettingsTab tab;
    std::string_view rawValue;
    std::string_view title;  // the sidebar's and the search results' name
    std::string_view symbol;
};

// The sidebar's rows, in order; a new tab is one entry here.
std::span<const SettingsTabInfo> settingsTabs();
// Rows that follow those only when the window has a page for them ("Extras").
std::span<const SettingsTabInfo> optionalSettingsTabs();
const SettingsTabInfo& info(SettingsTab tab);
std::optional<SettingsTab> settingsTabFromString(std::string_view rawValue);

// Where the settings window should open and what it should show. Any part of
// Kelo sets it and then opens the window; the window follows it and writes
// back when the user picks a tab or a search result. Every assignment is
// signalled, also of an unchanged value (a route that asks again is heard).
// Main thread; lives as long as the application.
class SettingsNavigation final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    SettingsTab tab() const { return tab_; }
    // A one-shot request for the Debug sheet (which holds the Safari opt-in);
    // the window resets it once it has opened the sheet.
    bool openSafariOptIn() const { return openSafariOptIn_; }
    bool showDebug() const { return showDebug_; }
    bool showPermissionGuide() const { return showPermissionGuide_; }
    // The option to scroll to and highlight; the window clears it about 2.5 s later.
    std::optional<KeloSettingsOptionID> focusOption() const { return focusOption_; }

    void setTab(SettingsTab tab) {
        tab_ = tab;
        emit tabChanged(tab);
        emit changed();
    }
    void setOpenSafariOptIn(bool value) {
        openSafariOptIn_ = value;
        emit openSafariOptInChanged(value);
        emit changed();
    }
    void setShowDebug(bool value) {
        showDebug_ = value;
        emit showDebugChanged(value);
        emit changed();
    }
    void setShowPermissionGuide(bool value) {
        showPermissionGuide_ = value;
        emit showPermissionGuideChanged(value);
        emit changed();
    }
    void setFocusOption(std::optional<KeloSettingsOptionID> option) {
        focusOption_ = option;
        emit focusOptionChanged(option);
        emit changed();
    }

signals:
    void tabChanged(kelo::SettingsTab tab);
    void openSafariOptInChanged(bool value);
    void showDebugChanged(bool value);
    void showPermissionGuideChanged(bool value);
    void focusOptionChanged(std::optional<kelo::KeloSettingsOptionID> option);
    // After any of the above.
    void changed();

private:
    SettingsTab tab_ = SettingsTab::general;
    bool openSafariOptIn_ = false;
    bool showDebug_ = false;
    bool showPermissionGuide_ = false;
    std::optional<KeloSettingsOptionID> focusOption_;
};

}  // namespace kelo
