#pragma once

#include <chrono>
#include <memory>
#include <string>

class QDBusConnection;

namespace kelo {

// The user's session bus. `main` opens it and hands it to the program, and the
// services that talk to the desktop over it take it from there; end-to-end
// tests hand none, so nothing they run reaches a real session.
class SessionBus {
public:
    // How long a bus may take to answer the first line of its handshake
    // before `connect` and `connectSystem` give up on it.
    static constexpr std::chrono::milliseconds kHandshakeLimit{2000};

    // The bus of this login session; none when it cannot be reached or does
    // not answer. A bus that does not answer is forgotten for the rest of the
    // process (its address becomes "disabled:", inherited by the programs Kelo
    // starts), so nothing connects to it later and waits for ever.
    static std::shared_ptr<SessionBus> connect();
    // The bus named by DBUS_SESSION_BUS_ADDRESS, else the standard socket in
    // XDG_RUNTIME_DIR; nothing else is tried (no autolaunch), so a helper
    // started without a bus never starts one. None, with `why`, when it cannot connect.
    static std::shared_ptr<SessionBus> connectNamed(const std::string& connectionName, std::string& why);
    // The machine's system bus (logind), in the same wrapper; none when it
    // cannot be reached or does not answer.
    static std::shared_ptr<SessionBus> connectSystem();
    // A connection that reaches nobody, for services made without a bus:
    // every call on it fails at once, as with a bus that went away.
    static std::shared_ptr<SessionBus> disconnected();

    // `address` is where the connection leads, for services that reach the bus
    // through a library of their own (the keyring); empty when unknown.
    explicit SessionBus(const QDBusConnection& connection, std::string address = {});
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const QDBusConnection& connection() const { return *connection_; }
    const std::string& address() const { return address_; }

    // The address a D-Bus library finds the session bus at: DBUS_SESSION_BUS_ADDRESS,
    // else the socket "bus" in the user's runtime folder when it exists; empty
    // when neither.
    static std::string environmentAddress();

private:
    std::unique_ptr<QDBusConnection> connection_;
    std::string address_;
};

}  // namespace kelo
