#pragma once

#include "Kelo/platform/UserNotificationCenter.hpp"

#include <functional>
#include <string>

class QUrl;

namespace kelo {

class MainExecutor;

// What the meeting alerts, the Pomodoro and the Agenda banner share of the
// desktop's notifications: whether they can be used, the authorization label,
// what a click does, and opening a meeting link after checking it. Type-level:
// KeloApplication hands it the center once. Main thread.
class NotificationRouter {
public:
    static constexpr const char* logCategory = "notificacoes";
    static constexpr const char* notCheckedLabel = "não verificado";
    static constexpr const char* authorizedLabel = "autorizado";
    static constexpr const char* unavailableLabel = "indisponível (sem serviço de notificações)";
    static constexpr const char* unknownLabel = "desconhecido";

    NotificationRouter() = delete;

    // Routes the center's clicks from now on; a null center takes it back.
    // Completions are posted through `main`.
    static void install(UserNotificationCenter* center, MainExecutor& main);
    static UserNotificationCenter* center();

    // A center was handed in and its service is there.
    static bool isAvailable();
    // This desktop asks the user nothing: granted whenever the service is there.
    static void requestAuthorization(std::function<void(bool granted)> completion);
    // ("autorizado", true) when the service answers; its unavailability or a
    // failed query give false. Completion on the main thread.
    static void authorizationStatus(std::function<void(const std::string& label, bool allowed)> completion);
    // The label of the last authorization read; "não verificado" until one.
    static std::string lastKnownStatus();
    // Opens an https link of an allowed meeting host; anything else is refused and logged.
    static void openMeetingLink(const std::string& link);
    // A click on a meeting alert (body or "Entrar") with a link opens it; anything else does nothing.
    static void route(const UserNotificationResponse& response);

    // Where links go; the desktop's handler unless a test records them.
    static void setLinkOpener(std::function<void(const QUrl&)> opener);
    // Back to the start: no center, "não verificado", the desktop's link handler.
    static void reset();
};

}  // namespace kelo
