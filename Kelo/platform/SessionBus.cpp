#include "Kelo/platform/SessionBus.hpp"

#include <cstdlib>
#include <QDBusConnection>
#include <QDBusError>
#include <sys/stat.h>

namespace kelo {

namespace {

// A D-Bus address value as GLib and libdbus write it: bytes outside the
// always-safe set as %XX.
std::string escapedAddressValue(const std::string& value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool safe = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '_' || byte == '/' || byte == '\\' ||
                          byte == '.';
        if (safe) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0f];
        }
    }
    return out;
}

}  // namespace

std::string SessionBus::environmentAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    // Where a systemd user session keeps its bus when nobody exported the address.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0) return {};
    return "unix:path=" + escapedAddressValue(socket);
}

std::shared_ptr<SessionBus> SessionBus::connect() {
    // Qt's shared connection: the one its own tray icon and menus already use.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_shared<SessionBus>(bus, environmentAddress());
}

std::shared_ptr<SessionBus> SessionBus::connectSystem() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_shared<SessionBus>(bus);
}

std::shared_ptr<SessionBus> SessionBus::connectNamed(const std::string& connectionName, std::string& why) {
    const std::string address = environmentAddress();
    if (address.empty()) {
        why = "sem barramento de sessão (DBUS_SESSION_BUS_ADDRESS vazio e nenhum $XDG_RUNTIME_DIR/bus)";
        return nullptr;
    }
    const QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(address), QString::fromStdString(connectionName));
    if (!bus.isConnected()) {
        why = "sem barramento de sessão: " + bus.lastError().message().toStdString();
        return nullptr;
    }
    return std::make_shared<SessionBus>(bus, address);
}

std::shared_ptr<SessionBus> SessionBus::disconnected() {
    return std::make_shared<SessionBus>(QDBusConnection(QStringLiteral("kelo-no-session-bus")));
}

SessionBus::SessionBus(const QDBusConnection& connection, std::string address)
    : connection_(std::make_unique<QDBusConnection>(connection)),
      address_(std::move(address)) {}

SessionBus::~SessionBus() = default;

}  // namespace kelo
