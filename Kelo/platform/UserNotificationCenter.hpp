#pragma once

#include "core/support/Date.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelo {

// A button offered on a notification: its key and its label.
struct UserNotificationAction {
    std::string identifier;
    std::string title;
    bool operator==(const UserNotificationAction&) const = default;
};

// One local notification to show at a given moment.
struct UserNotificationRequest {
    // Due at a wall-clock date, or a number of seconds after it was added.
    using Trigger = std::variant<Date, double>;

    std::string identifier;  // the same identifier replaces a pending request
    std::string title;  // plain text
    std::string body;  // plain text
    bool sound = false;
    std::string category;
    // Handed back with a click ("url" of the original's user info).
    std::optional<std::string> url;
    Trigger trigger = 0.0;
    // Past this moment the request is dropped, never shown late.
    std::optional<Date> expiresAt;
    // Offered only where the desktop shows buttons.
    std::vector<UserNotificationAction> actions;

    bool operator==(const UserNotificationRequest&) const = default;
};

// What the user did with a delivered notification.
struct UserNotificationResponse {
    // A click on the notification itself.
    static constexpr const char* defaultAction = "default";
    // The user closed it.
    static constexpr const char* dismissAction = "dismiss";

    std::string identifier;
    std::string category;
    std::string actionIdentifier;
    std::optional<std::string> url;
    bool operator==(const UserNotificationResponse&) const = default;
};

// The answer to a capabilities read.
struct UserNotificationCapabilities {
    enum class Outcome { answered, unavailable, failed };
    Outcome outcome = Outcome::failed;
    std::vector<std::string> capabilities;
    std::string error;  // why, when not answered
};

// The desktop's notification service as the meeting alerts and the Pomodoro
// use it: requests wait in Kelo's own pending list until due, then show.
// Pending requests live in memory only. Main thread; every completion runs
// there too.
class UserNotificationCenter {
public:
    virtual ~UserNotificationCenter() = default;

    // Whether a notification service is there (running, or started on demand).
    virtual bool isAvailable() const = 0;
    // Completion: none when added, else why not.
    virtual void add(UserNotificationRequest request,
                     std::function<void(const std::optional<std::string>& error)> completion) = 0;
    virtual void pendingIdentifiers(std::function<void(const std::vector<std::string>&)> completion) = 0;
    virtual void removePending(const std::vector<std::string>& identifiers) = 0;
    // Closes shown notifications of these identifiers.
    virtual void removeDelivered(const std::vector<std::string>& identifiers) = 0;
    virtual void capabilities(std::function<void(const UserNotificationCapabilities&)> completion) = 0;

    // A click or a closing by the user, on a notification this center showed.
    std::function<void(const UserNotificationResponse&)> onResponse;
    // The service came or went.
    std::function<void(bool available)> onAvailabilityChanged;
};

}  // namespace kelo
