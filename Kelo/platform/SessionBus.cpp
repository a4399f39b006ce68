#include "Kelo/platform/SessionBus.hpp"

#include <QDBusConnection>
#include <QDBusError>
#include <QFileInfo>

namespace kelo {

std::shared_ptr<SessionBus> SessionBus::connect() {
    // Qt's shared connection: the one its own tray icon and menus already use.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_shared<SessionBus>(bus);
}

namespace {

// The bytes D-Bus addresses take as they are; any other is written %XX.
std::string addressEscaped(const std::string& value) {
    std::string out;
    for (const unsigned char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
            c == '/' || c == '.' || c == '\\' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else {
            constexpr char hex[] = "0123456789abcdef";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<SessionBus> SessionBus::connectNamed(const std::string& connectionName, std::string& why) {
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = runtime + "/bus";
        if (!runtime.isEmpty() && QFileInfo::exists(socket)) {
            address = QString::fromStdString("unix:path=" + addressEscaped(socket.toStdString()));
        }
    }
    if (address.isEmpty()) {
        why = "sem barramento de sessão (DBUS_SESSION_BUS_ADDRESS vazio e nenhum $XDG_RUNTIME_DIR/bus)";
        return nullptr;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QString::fromStdString(connectionName));
    if (!bus.isConnected()) {
        why = "sem barramento de sessão: " + bus.lastError().message().toStdString();
        return nullptr;
    }
    return std::make_shared<SessionBus>(bus);
}

std::shared_ptr<SessionBus> SessionBus::disconnected() {
    return std::make_shared<SessionBus>(QDBusConnection(QStringLiteral("kelo-no-session-bus")));
}

SessionBus::SessionBus(const QDBusConnection& connection)
    : connection_(std::make_unique<QDBusConnection>(connection)) {}

SessionBus::~SessionBus() = default;

}  // namespace kelo
