/*
 * Serves the last reported player name on the session bus through a virtual object, and lets
 * another process ask that object for it. publish stores the name in the object; on its first call
 * it also registers the object and requests the well-known service name. handleMessage answers
 * each matching call with a copy of the name. ask sends the method call asynchronously and hands
 * the answer, or nothing, to a callback.
 */
#include "Kelo/platform/ReportedPlayerBus.hpp"

#include "Kelo/platform/MPRISDBus.hpp"

#include <mutex>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>

namespace kelo {

namespace {

// The bus's own flags for RequestName.
constexpr uint allowReplacement = 0x1;
constexpr uint replaceExisting = 0x2;
constexpr int requestTimeoutMs = 1000;

}  // namespace

// D-Bus may deliver the call on its own thread, so the name is kept under a lock.
class ReportedPlayerObject final : public QDBusVirtualObject {
public:
    void set(const std::string& name) {
        std::lock_guard lock(mutex_);
        name_ = name;
    }

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"><arg type=\"s\" direction=\"out\"/>"
                              "</method></interface>")
            .arg(QLatin1String(ReportedPlayerBus::interface), QLatin1String(ReportedPlayerBus::member));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // A call with no interface is accepted, since D-Bus lets a caller leave it out; any other
        // interface or member is left to other handlers.
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        if (!message.interface().isEmpty() && message.interface() != QLatin1String(ReportedPlayerBus::interface)) {
            return false;
        }
        if (message.member() != QLatin1String(ReportedPlayerBus::member)) return false;
        std::string name;
        {
            std::lock_guard lock(mutex_);
            name = name_;
        }
        connection.send(message.createReply(QString::fromStdString(name)));
        return true;
    }

private:
    std::mutex mutex_;
    std::string name_;
};

ReportedPlayerBus::ReportedPlayerBus(const QDBusConnection& bus) : bus_(bus) {}

ReportedPlayerBus::~ReportedPlayerBus() {
    if (registered_) bus_.unregisterObject(QLatin1String(path));
}

bool ReportedPlayerBus::publish(const std::string& name) {
    // Later calls only replace the name and report the first registration's outcome; registration
    // is not tried again.
    if (object_) {
        object_->set(name);
        return registered_;
    }
    object_ = std::make_unique<ReportedPlayerObject>();
    object_->set(name);
    registered_ = bus_.registerVirtualObject(QLatin1String(path), object_.get());
    if (!registered_) return false;
    auto request =
        QDBusMessage::createMethodCall(QLatin1String(MPRISDBus::busService), QLatin1String(MPRISDBus::busPath),
                                       QLatin1String(MPRISDBus::busInterface), QStringLiteral("RequestName"));
    // Without the do-not-queue flag, this process waits in the bus's queue while a newer publisher
    // holds the name, and gets it back when that one leaves.
    request << QString::fromLatin1(service) << (allowReplacement | replaceExisting);
    // The reply to RequestName is not awaited; publish already reports true.
    bus_.asyncCall(request, requestTimeoutMs);
    return true;
}

void ReportedPlayerBus::ask(const QDBusConnection& bus, QObject* context, int timeoutMs,
                            std::function<void(std::optional<std::string>)> answered) {
    const auto call = QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                                     QLatin1String(interface), QLatin1String(member));
    // The watcher is a child of context, and the connection below uses context as its receiver, so
    // destroying context drops both the watcher and the callback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* answer) {
                         answer->deleteLater();
                         const QDBusPendingReply<QString> reply = *answer;
                         // A timeout also arrives as an error, so a stream that never answered and
                         // a failed call look the same to the caller.
                         if (reply.isError()) {
                             answered(std::nullopt);
                             return;
                         }
                         answered(reply.value().toStdString());
                     });
}

}  // namespace kelo
