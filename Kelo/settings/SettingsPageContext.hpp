#pragma once

#include "Kelo/platform/LoginItemService.hpp"
#include "Kelo/settings/SettingsNavigation.hpp"

#include <functional>
#include <QObject>
#include <string>
#include <vector>

class QWidget;

namespace kelo {

// What the settings window keeps for its pages across tab changes and
// reopenings: the login item as the system reports it, and the advice on the
// global shortcut. The window refreshes them; the General page shows them.
class SettingsViewState final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        // The login item's status now.
        std::function<LoginItemService::Status()> loginStatus;
        // Warnings about the stored global shortcut.
        std::function<std::vector<std::string>()> shortcutAdvice;
    };

    explicit SettingsViewState(Sources sources, QObject* parent = nullptr);

    LoginItemService::Status loginStatus() const { return loginStatus_; }
    // On while the item is enabled or waits for approval: the switch shows the system's answer.
    bool loginOn() const { return loginOn_; }
    const std::string& loginMessage() const { return loginMessage_; }
    void setLoginMessage(std::string message);
    const std::vector<std::string>& shortcutAdvice() const { return shortcutAdvice_; }

    // Reads the login item's status again.
    void syncLoginStatus();
    void refreshShortcutAdvice();

signals:
    void loginChanged();
    void shortcutAdviceChanged();

private:
    Sources sources_;
    LoginItemService::Status loginStatus_ = LoginItemService::Status::notRegistered;
    bool loginOn_ = false;
    std::string loginMessage_;
    std::vector<std::string> shortcutAdvice_;
};

// What a settings page is built with: where the window is (and the way to
// send it elsewhere: a sheet, a tab, an option) and the window's state. What
// a page needs of the composition root comes in its own services value, which
// its factory in KeloApplication captures.
struct SettingsPageContext {
    SettingsNavigation& navigation;
    SettingsViewState& state;
};

// Builds a page; the window owns the widget and may rebuild it at every visit.
using SettingsPageFactory = std::function<QWidget*(const SettingsPageContext&)>;

}  // namespace kelo
