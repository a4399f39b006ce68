#pragma once

#include "Kelo/testing/PrivateBus.hpp"

#include <cstdint>
#include <memory>
#include <QDBusConnection>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <string>
#include <vector>

namespace kelo::testing {

class RecordingNotificationServer;

// A desktop notification server of the test's own, owning
// org.freedesktop.Notifications on a private bus and served from a thread of
// its own. It records every Notify and CloseNotification, answers Notify with
// ids 1, 2, … and GetCapabilities with the list it is given, and emits
// ActionInvoked and NotificationClosed when the test says.
class NotificationServer {
public:
    struct Notification {
        std::uint32_t id = 0;
        std::string appName;
        std::uint32_t replacesId = 0;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;  // key, label, key, label, …
        std::vector<std::string> hintNames;  // sorted
        std::string desktopEntry;
        std::string soundName;
        int imageWidth = 0;  // of "image-data"; 0 when absent
        int imageHeight = 0;
        int expireTimeout = 0;
    };

    NotificationServer(PrivateBus& bus, QStringList capabilities = {"body", "body-markup", "actions"});
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    bool ok() const { return ok_; }
    std::vector<Notification> notifications() const;
    std::vector<std::uint32_t> closed() const;
    int capabilityCalls() const;

    // Emitted from the server's own connection (the owner of the name).
    void invokeAction(std::uint32_t id, const QString& action);
    void close(std::uint32_t id, std::uint32_t reason);
    // Any signal of the interface, with any arguments.
    void sendSignal(const QString& member, const QVariantList& arguments);
    // Gives the name up and drops the connection, as a server that quits.
    void quit();

private:
    PrivateBus& bus_;
    QDBusConnection connection_;
    QThread thread_;
    std::unique_ptr<RecordingNotificationServer> server_;
    bool ok_ = false;
    bool running_ = false;
};

}  // namespace kelo::testing
