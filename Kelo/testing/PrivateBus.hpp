#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kelo::testing {

// A D-Bus daemon of the test's own, standing in for the session or system bus.
// Its configuration names no service folders, so nothing is activated behind
// the test, and it never looks at an inherited DBUS_SESSION_BUS_ADDRESS.
class PrivateBus {
public:
    PrivateBus();
    // Closes the connections it made, then stops the daemon.
    ~PrivateBus();

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    // Why the bus is missing (for GTEST_SKIP), empty when it runs.
    const QString& problem() const { return problem_; }
    const QString& address() const { return address_; }

    // A new connection under a name no other connection of this process uses
    // (Qt hands back an existing connection for a name it knows).
    QDBusConnection connect(const QString& label);
    // Drops one connection made here: its names are released.
    void disconnect(const QDBusConnection& connection);

    // The environment for a child process on this bus.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString problem_;
    QStringList connections_;
};

}  // namespace kelo::testing
