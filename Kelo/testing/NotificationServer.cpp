/*
 * Serves the notification interface on a private-bus connection of its own and records what
 * clients send. RecordingNotificationServer is registered as a virtual object, so every message to
 * the notifications path reaches handleMessage. That method answers each message and stores Notify
 * and CloseNotification data under a mutex. The NotificationServer wrapper reads copies of that
 * data for the test and emits signals from the same connection. The constructor moves the object
 * onto its thread before registering; quit() unregisters and disconnects, and the destructor quits
 * before stopping the thread.
 */
#include "Kelo/testing/NotificationServer.hpp"

#include <algorithm>
#include <mutex>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

namespace kelo::testing {

namespace {
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
}  // namespace

class RecordingNotificationServer final : public QDBusVirtualObject {
public:
    explicit RecordingNotificationServer(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

    // Nothing is advertised to introspection; handleMessage answers by member name alone.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        // Only the member name is checked, not the interface or signature. Any other member gets
        // an UnknownMethod error, and true is returned in every case so the message counts as
        // handled.
        if (member == "GetCapabilities") {
            {
                std::lock_guard lock(mutex_);
                ++capabilityCalls_;
            }
            connection.send(message.createReply(QVariant(capabilities_)));
        } else if (member == "GetServerInformation") {
            connection.send(message.createReply(QVariantList{"kelo-test", "kelo", "1", "1.2"}));
        } else if (member == "Notify") {
            connection.send(message.createReply(QVariant::fromValue(record(message))));
        } else if (member == "CloseNotification") {
            const std::uint32_t id = message.arguments().value(0).toUInt();
            {
                std::lock_guard lock(mutex_);
                closed_.push_back(id);
            }
            connection.send(message.createReply());
            // After replying, the server emits the close itself with reason 3. The id is recorded
            // and signalled even when no notification has it.
            auto signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsInterface, "NotificationClosed");
            signal << id << std::uint32_t(3);
            connection.send(signal);
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

    std::vector<NotificationServer::Notification> notifications() const {
        std::lock_guard lock(mutex_);
        // Returns a copy taken under the lock, so the caller can inspect it while recording goes
        // on.
        return notifications_;
    }
    std::vector<std::uint32_t> closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    int capabilityCalls() const {
        std::lock_guard lock(mutex_);
        return capabilityCalls_;
    }

private:
    std::uint32_t record(const QDBusMessage& message) {
        const QVariantList a = message.arguments();
        NotificationServer::Notification n;
        // A Notify with any other argument count is still recorded and answered, but every field
        // except id keeps its default.
        if (a.size() == 8) {
            n.appName = a[0].toString().toStdString();
            n.replacesId = a[1].toUInt();
            n.summary = a[3].toString().toStdString();
            n.body = a[4].toString().toStdString();
            for (const QString& action : a[5].toStringList()) n.actions.push_back(action.toStdString());
            // The hints arrive as a D-Bus map inside a QDBusArgument and are demarshalled to a
            // QVariantMap, whose keys iterate in sorted order, so hintNames comes out sorted.
            const QVariantMap hints = qdbus_cast<QVariantMap>(a[6].value<QDBusArgument>());
            for (auto it = hints.begin(); it != hints.end(); ++it) n.hintNames.push_back(it.key().toStdString());
            n.desktopEntry = hints.value("desktop-entry").toString().toStdString();
            n.soundName = hints.value("sound-name").toString().toStdString();
            if (hints.contains("image-data")) {
                const QDBusArgument image = hints.value("image-data").value<QDBusArgument>();
                // Only the first two fields of the image-data structure, width and height, are
                // read.
                image.beginStructure();
                image >> n.imageWidth >> n.imageHeight;
                image.endStructure();
            }
            n.expireTimeout = a[7].toInt();
        }
        std::lock_guard lock(mutex_);
        // A nonzero replacesId keeps that id and leaves the counter alone; otherwise ids count up
        // from 1. For example, Notify(replaces 0) gets 1, the next Notify(replaces 0) gets 2, and
        // Notify(replaces 1) gets 1 again, with nextId_ still 3.
        n.id = n.replacesId ? n.replacesId : nextId_++;
        notifications_.push_back(n);
        return n.id;
    }

    QStringList capabilities_;
    // Guards the lists and counters below, which handleMessage writes while the accessors hand out
    // copies to other callers.
    mutable std::mutex mutex_;
    std::vector<NotificationServer::Notification> notifications_;
    std::vector<std::uint32_t> closed_;
    int capabilityCalls_ = 0;
    std::uint32_t nextId_ = 1;
};

NotificationServer::NotificationServer(PrivateBus& bus, QStringList capabilities)
    : bus_(bus),
      connection_(bus.connect("notification-server")),
      server_(std::make_unique<RecordingNotificationServer>(std::move(capabilities))) {
    // The thread runs and the object sits on it before registration, so it is in place before the
    // first message can arrive.
    thread_.start();
    server_->moveToThread(&thread_);
    // ok_ needs both the object and the name to register. running_ follows ok_, so after a failed
    // setup quit() does nothing.
    ok_ = connection_.registerVirtualObject(kNotificationsPath, server_.get()) &&
          connection_.registerService(kNotificationsInterface);
    running_ = ok_;
}

NotificationServer::~NotificationServer() {
    quit();
    // The connection is already gone before the serving thread is stopped and joined.
    thread_.quit();
    thread_.wait();
}

void NotificationServer::quit() {
    // A second call, such as the destructor's after an explicit quit(), does nothing.
    if (!running_) return;
    running_ = false;
    // The name goes at once; the connection itself closes once its last handle is dropped.
    connection_.unregisterService(kNotificationsInterface);
    // Unregistering the whole tree from the root takes the notifications path with it.
    connection_.unregisterObject("/", QDBusConnection::UnregisterTree);
    bus_.disconnect(connection_);
}

std::vector<NotificationServer::Notification> NotificationServer::notifications() const {
    return server_->notifications();
}

std::vector<std::uint32_t> NotificationServer::closed() const {
    return server_->closed();
}

int NotificationServer::capabilityCalls() const {
    return server_->capabilityCalls();
}

void NotificationServer::invokeAction(std::uint32_t id, const QString& action) {
    sendSignal("ActionInvoked", {QVariant::fromValue(id), action});
}

void NotificationServer::close(std::uint32_t id, std::uint32_t reason) {
    sendSignal("NotificationClosed", {QVariant::fromValue(id), QVariant::fromValue(reason)});
}

void NotificationServer::sendSignal(const QString& member, const QVariantList& arguments) {
    // Path and interface are fixed, and the arguments go out exactly as given, so the caller picks
    // their D-Bus types; invokeAction and close pass ids as uint32.
    auto signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsInterface, member);
    signal.setArguments(arguments);
    connection_.send(signal);
}

}  // namespace kelo::testing
