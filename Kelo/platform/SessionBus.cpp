#include "Kelo/platform/SessionBus.hpp"

#include <QDBusConnection>

namespace kelo {

std::shared_ptr<SessionBus> SessionBus::connect() {
    // Qt's shared connection: the one its own tray icon and menus already use.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_shared<SessionBus>(bus);
}

std::shared_ptr<SessionBus> SessionBus::disconnected() {
    return std::make_shared<SessionBus>(QDBusConnection(QStringLiteral("kelo-no-session-bus")));
}

SessionBus::SessionBus(const QDBusConnection& connection)
    : connection_(std::make_unique<QDBusConnection>(connection)) {}

SessionBus::~SessionBus() = default;

}  // namespace kelo
