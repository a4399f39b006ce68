/*
 * Provides fake D-Bus services for inhibitor tests. InhibitorService serves a RecordingInhibitor
 * on a private bus from its own thread, so calls are answered even while the test's main thread is
 * blocked in a synchronous call. The inhibitor records every call and replies with increasing
 * cookies, a wrongly typed value, or not at all. MockLogind starts python-dbusmock's logind
 * template on the given bus, waits for the login1 name to appear, and lists its inhibitors on
 * request.
 */
#include "Kelo/testing/InhibitorServices.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <mutex>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

namespace kelo::testing {

class RecordingInhibitor final : public QDBusVirtualObject {
public:
    explicit RecordingInhibitor(InhibitorService::Answer answer) : answer_(answer) {}

    QString introspect(const QString&) const override { return {}; }
    // Each call is recorded as its member followed by its arguments, joined by spaces:
    // Inhibit("app", "why") gives "Inhibit app why". The mutex is needed because calls() is read
    // from another thread.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        std::string line = message.member().toStdString();
        for (const QVariant& arg : message.arguments()) line += " " + arg.toString().toStdString();
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(line);
        }
        if (answer_ == InhibitorService::Answer::never) return true;
        // Members starting with "Un" get an empty reply, even under wrongType.
        if (message.member().startsWith("Un")) {
            connection.send(message.createReply());
        } else if (answer_ == InhibitorService::Answer::wrongType) {
            connection.send(message.createReply(QVariant(QString("nope"))));
        } else {
            // Cookies count 100, 101, ... across all non-"Un" calls to this service.
            connection.send(message.createReply(QVariant::fromValue(nextCookie_++)));
        }
        return true;
    }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    InhibitorService::Answer answer_;
    std::uint32_t nextCookie_ = 100;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

InhibitorService::InhibitorService(PrivateBus& bus, const QString& name, const QString& path, Answer answer)
    : bus_(bus),
      connection_(bus.connect(name)),
      inhibitor_(std::make_unique<RecordingInhibitor>(answer)) {
    // The thread is started and the object moved to it, so its calls are handled on thread_ rather
    // than the main thread.
    thread_.start();
    inhibitor_->moveToThread(&thread_);
    // ok_ requires both the object at path and the claimed name.
    ok_ = connection_.registerVirtualObject(path, inhibitor_.get()) && connection_.registerService(name);
}

// Unregisters every object from "/" down, releases the connection, then stops the thread; the
// inhibitor itself is destroyed afterwards with the members.
InhibitorService::~InhibitorService() {
    connection_.unregisterObject("/", QDBusConnection::UnregisterTree);
    bus_.disconnect(connection_);
    thread_.quit();
    thread_.wait();
}

// Returns a copy taken under the inhibitor's lock.
std::vector<std::string> InhibitorService::calls() const {
    return inhibitor_->calls();
}

// When the bus is not running, nothing starts and running_ stays false. The system bus address
// points at this private bus, so dbusmock registers there.
MockLogind::MockLogind(PrivateBus& systemBus) : bus_(systemBus) {
    if (!bus_.isRunning()) return;
    QProcessEnvironment env = bus_.environment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus_.address());
    process_.setProcessEnvironment(env);
    // Debian's interpreter, where python3-dbusmock is installed (not one earlier on $PATH).
    process_.start("/usr/bin/python3", {"-m", "dbusmock", "--template", "logind"});
    if (!process_.waitForStarted()) return;
    QDBusConnection probe = bus_.connect("logind-probe");
    // Polls for up to 10 s (scaled) until login1 is on the bus; the probe connection is released
    // afterwards.
    running_ = processEventsUntil(
        [&] { return probe.interface()->isServiceRegistered("org.freedesktop.login1").value(); }, 10000);
    bus_.disconnect(probe);
}

MockLogind::~MockLogind() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
}

// Each call opens a short-lived connection and blocks until ListInhibitors answers. An error
// reply, or a reply of the wrong shape, gives the single entry "error".
std::vector<std::string> MockLogind::inhibitors() {
    QDBusConnection probe = bus_.connect("logind-list");
    const QDBusMessage reply = probe.call(QDBusMessage::createMethodCall(
        "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "ListInhibitors"));
    bus_.disconnect(probe);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return {"error"};
    std::vector<std::string> result;
    const QDBusArgument array = reply.arguments().front().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        array.beginStructure();
        // Each entry is read as four strings and two unsigned integers; uid and pid are dropped.
        // The entry is written "what/mode/who/why", for example "sleep/delay/app/why".
        array >> what >> who >> why >> mode >> uid >> pid;
        array.endStructure();
        result.push_back((what + "/" + mode + "/" + who + "/" + why).toStdString());
    }
    array.endArray();
    return result;
}

}  // namespace kelo::testing
