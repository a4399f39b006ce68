#include "Kelo/platform/SessionBus.hpp"

#include "Kelo/platform/BusAddress.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/UnixSocket.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <QDBusConnection>
#include <QDBusError>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// The same, or the default, as libdbus reads it.
std::string systemAddress() {
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address) return address;
    return "unix:path=/var/run/dbus/system_bus_socket";
}

// Whether the bus at `address` takes the connection and then says nothing to
// the first line of its handshake within `limit`. Qt's connection would wait
// for ever there (libdbus sets no limit on the handshake), before the island
// shows. An address this cannot reach by itself counts as answering, and so
// does nobody listening: Qt finds that out at once too.
bool busIsSilent(const std::string& address, std::chrono::milliseconds limit) {
    const auto name = firstBusSocket(address);
    if (!name) return false;
    const auto socket = name->abstract ? UnixSocketAddress::abstract(name->name) : UnixSocketAddress::path(name->name);
    if (!socket) return false;
    const int fd = connectUnixSocket(*socket);
    if (fd < 0) return errno == EAGAIN;  // a full queue: the bus takes no one
    // The credentials byte, then the usual first request; any reply will do.
    std::string uid;
    for (const char digit : std::to_string(::getuid())) uid += "3" + std::string(1, digit);
    const std::string request = std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    const bool answered = !sent || waitForSocket(fd, POLLIN, deadline);
    ::close(fd);
    return !answered;
}

// True, with the reason logged, when the bus at `address` does not answer.
bool givesNoAnswer(const std::string& address, const std::string& which) {
    if (!busIsSilent(address, SessionBus::kHandshakeLimit)) return false;
    keloAppLog.error(which + " não respondeu em " + std::to_string(SessionBus::kHandshakeLimit.count()) + " ms (" +
                     address + "): o Kelo segue sem ele");
    return true;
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
    const std::string address = environmentAddress();
    if (givesNoAnswer(address, "o barramento de sessão")) {
        // Qt's accessibility bridge and the keyring library would connect to
        // it later and wait for ever too; an address of no transport fails at once.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        return nullptr;
    }
    // Qt's shared connection: the one its own tray icon and menus already use.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_shared<SessionBus>(bus, address);
}

std::shared_ptr<SessionBus> SessionBus::connectSystem() {
    const std::string address = systemAddress();
    if (givesNoAnswer(address, "o barramento do sistema")) return nullptr;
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
