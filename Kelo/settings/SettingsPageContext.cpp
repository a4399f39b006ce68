/*
 * Keeps the settings pages' shared state up to date from the sources it was given. A signal is
 * emitted only when a refreshed value differs from the one held.
 */
#include "Kelo/settings/SettingsPageContext.hpp"

namespace kelo {

SettingsViewState::SettingsViewState(Sources sources, QObject* parent)
    : QObject(parent),
      sources_(std::move(sources)) {}

void SettingsViewState::setLoginMessage(std::string message) {
    if (message == loginMessage_) return;
    loginMessage_ = std::move(message);
    emit loginChanged();
}

void SettingsViewState::syncLoginStatus() {
    // Without a status source the item is taken as not registered; without an advice source,
    // refreshShortcutAdvice likewise takes the advice as empty.
    const LoginItemService::Status status =
        sources_.loginStatus ? sources_.loginStatus() : LoginItemService::Status::notRegistered;
    const bool on = LoginItemService::isActive(status);
    // An unchanged status and switch state emit nothing, so repeated refreshes stay silent.
    if (status == loginStatus_ && on == loginOn_) return;
    loginStatus_ = status;
    loginOn_ = on;
    emit loginChanged();
}

void SettingsViewState::refreshShortcutAdvice() {
    std::vector<std::string> advice = sources_.shortcutAdvice ? sources_.shortcutAdvice() : std::vector<std::string>{};
    if (advice == shortcutAdvice_) return;
    shortcutAdvice_ = std::move(advice);
    emit shortcutAdviceChanged();
}

}  // namespace kelo
