#pragma once

#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"

#include <optional>
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace kelo::testing {

// Points this process's DBUS_SESSION_BUS_ADDRESS at `address` until it ends.
// libsecret (GLib) reaches the Secret Service only through the session bus it
// finds there, so a keyring test sets it to its private bus; the variable is
// restored, or removed again, afterwards.
class SessionBusVariable {
public:
    explicit SessionBusVariable(const QString& address);
    ~SessionBusVariable();
    SessionBusVariable(const SessionBusVariable&) = delete;
    SessionBusVariable& operator=(const SessionBusVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

// A real Secret Service for a test: gnome-keyring's secrets component on a
// private bus (no service folders, so nothing else starts behind the test),
// with its home, data and runtime folders in a temporary session. It is
// started with a password, which creates and unlocks the "login" keyring, the
// default collection. The constructor waits for org.freedesktop.secrets and
// the default alias; `problem()` says why when the bus or the daemon could not
// start (the test skips). Nothing here reads an inherited session-bus address.
class PrivateKeyring {
public:
    // withoutKeyring: no password at start, so no login keyring and no default
    // collection (a new account under a plain window manager).
    enum class Start { withLoginKeyring, withoutKeyring };
    explicit PrivateKeyring(Start start = Start::withLoginKeyring);
    // Stops the daemon, then the bus; removes the folders.
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    bool isRunning() const { return problem_.isEmpty(); }
    const QString& problem() const { return problem_; }
    const QString& address() const { return bus_.address(); }
    PrivateBus& bus() { return bus_; }
    // The daemon's home and XDG folders.
    const PrivateSession& session() const { return session_; }

    struct ToolRun {
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    // `secret-tool` (libsecret-tools) on this bus, `input` on its standard input.
    ToolRun secretTool(const QStringList& arguments, const QByteArray& input = {});

    // Plain Secret Service calls, as any client makes them.
    // The object path of the default collection, empty when there is none.
    QString defaultCollection();
    // Service.Lock on these objects; false when the call failed.
    bool lock(const QStringList& paths);
    // Unlocks a collection with its password without a prompt, as the desktop's
    // keyring manager does (gnome-keyring's own interface); false when refused.
    bool unlockWithPassword(const QString& collection, const QByteArray& password = "pw");
    // Service.SearchItems: the unlocked and the locked matches.
    struct Matches {
        QStringList unlocked;
        QStringList locked;
    };
    Matches search(const QMap<QString, QString>& attributes);

    // Starts watching the Secret Service's CreateItem calls (dbus-monitor);
    // false when it could not start.
    bool watchItemCreation();
    // The calls the watch printed, from the first on, once a whole call came in (or
    // after 5 s): the target collection, properties and the secret's struct
    // (session, encrypted bytes, content type).
    QByteArray itemCreationCalls();

private:
    PrivateSession session_;
    PrivateBus bus_;
    QProcess daemon_;
    QProcess monitor_;
    QByteArray monitored_;
    QString connectionName_;
    QString problem_;
};

}  // namespace kelo::testing
