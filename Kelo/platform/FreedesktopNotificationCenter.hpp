#pragma once

#include "Kelo/platform/UserNotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace kelo {

class DesktopEvents;
class DiagnosticsLog;
class MainExecutor;
class Scheduler;
class SystemClockWatch;

// The user-notification center over the desktop's notification service
// (org.freedesktop.Notifications) on the session bus Kelo is given.
//
// Requests wait in an in-process list keyed by identifier until due; one
// Scheduler job runs to the earliest, over the wall-clock distance, and the
// list is looked at again when the machine wakes and when the clock is set,
// so what came due meanwhile shows then and an expired request is dropped
// with a log line. Due requests become Notify calls ("Kelo", the
// "desktop-entry", Kelo's picture as "image-data", "sound-name" when asked,
// buttons where the server has "actions"); the server's id is remembered with
// the request's identifier, category and url.
//
// ActionInvoked and NotificationClosed count only from the current owner of
// the service and for ids this center got back: any client of the session bus
// can emit them. Main thread; completions are posted through `main`.
class FreedesktopNotificationCenter final : public QObject, public UserNotificationCenter {
    Q_OBJECT
public:
    static constexpr const char* serviceName = "org.freedesktop.Notifications";
    static constexpr const char* objectPath = "/org/freedesktop/Notifications";
    static constexpr const char* interfaceName = "org.freedesktop.Notifications";
    static constexpr const char* applicationName = "Kelo";
    static constexpr const char* desktopEntry = "app.kelo.Kelo";
    static constexpr const char* soundName = "message-new-instant";
    static constexpr int callTimeoutMs = 5000;

    struct Environment {
        QDBusConnection bus;
        Scheduler& scheduler;
        std::function<Date()> now;  // the wall clock
        DiagnosticsLog& log;
        MainExecutor& main;
        // Sent as "image-data"; a null image sends none.
        QImage icon;
        // Its didWake looks at the list again; none: wake is not heard.
        DesktopEvents* desktopEvents = nullptr;
        // Follow clock changes with a timerfd.
        bool watchClock = true;
    };

    explicit FreedesktopNotificationCenter(Environment environment, QObject* parent = nullptr);
    ~FreedesktopNotificationCenter() override;

    bool isAvailable() const override;
    void add(UserNotificationRequest request,
             std::function<void(const std::optional<std::string>& error)> completion) override;
    void pendingIdentifiers(std::function<void(const std::vector<std::string>&)> completion) override;
    void removePending(const std::vector<std::string>& identifiers) override;
    void removeDelivered(const std::vector<std::string>& identifiers) override;
    void capabilities(std::function<void(const UserNotificationCapabilities&)> completion) override;

    // Shows what is due, drops what expired, and arms the job for the next.
    void recheck();

    // The unique name whose signals count; empty while no server runs.
    const QString& currentOwner() const { return owner_; }
    // Server ids of shown notifications this center still tracks.
    std::size_t deliveredCount() const { return delivered_.size(); }
    // The Notify body the server gets: escaped where the server reads markup.
    static QString bodyText(const std::string& body, bool serverReadsMarkup);

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void notificationSignal(const QDBusMessage& message);

private:
    struct Pending {
        UserNotificationRequest request;
        Date due;
    };
    struct Delivered {
        std::string identifier;
        std::string category;
        std::optional<std::string> url;
    };

    void ownerIs(const QString& owner);
    void setAvailability();
    void arm();
    void deliver(UserNotificationRequest request);
    void sendNotify(const UserNotificationRequest& request);
    // Reads the server's capabilities once per owner, then runs what waited for them.
    void fetchCapabilities();
    bool hasCapability(const char* name) const;
    void post(std::function<void()> job);

    Environment env_;
    std::unique_ptr<SystemClockWatch> clockWatch_;
    std::map<std::string, Pending> pending_;
    std::map<std::uint32_t, Delivered> delivered_;
    QString owner_;
    bool activatable_ = false;
    bool available_ = false;
    // Both start answers (owner, activatable names) arrived.
    int startAnswers_ = 0;
    std::optional<std::vector<std::string>> capabilities_;
    bool fetchingCapabilities_ = false;
    std::vector<UserNotificationRequest> awaitingCapabilities_;
    std::vector<std::function<void(const UserNotificationCapabilities&)>> capabilityReaders_;
    // Bumped on every change of owner: answers meant for an earlier server are dropped.
    int generation_ = 0;
    std::uint64_t armToken_ = 0;
};

}  // namespace kelo
