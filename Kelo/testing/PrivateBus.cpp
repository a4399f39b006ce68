/*
 * Starts a private D-Bus daemon in a temporary folder and hands out named connections to it. The
 * constructor writes a configuration file, launches the daemon and reads the address it prints.
 * Any failed step stores a reason in problem_ and leaves address_ empty, which is what isRunning()
 * reports. connect() and disconnect() keep connections_ matched to the connections still open, so
 * the destructor can close those before stopping the daemon.
 */
#include "Kelo/testing/PrivateBus.hpp"

#include <atomic>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

namespace kelo::testing {

namespace {

// A session-type bus that lets every client own any name and call anyone, and
// has no <servicedir>: a name nobody owns stays unowned.
QByteArray configuration(const QString& socketFolder) {
    // The daemon listens on a socket it creates inside socketFolder and authenticates clients by
    // the EXTERNAL mechanism, from their process credentials.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=") +
           socketFolder.toUtf8() +
           QByteArrayLiteral("</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n");
}

}  // namespace

PrivateBus::PrivateBus() {
    const QString program = QStandardPaths::findExecutable("dbus-daemon");
    if (program.isEmpty()) {
        problem_ = "dbus-daemon não está instalado (pacote dbus)";
        return;
    }
    if (!folder_.isValid()) {
        problem_ = "sem pasta temporária para o barramento";
        return;
    }
    const QString configPath = folder_.filePath("bus.conf");
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(folder_.path())) < 0) {
        problem_ = "não consegui escrever a configuração do barramento";
        return;
    }
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("DBUS_SYSTEM_BUS_ADDRESS");
    daemon_.setProcessEnvironment(env);
    // Separate channels keep anything the daemon writes to standard error out of the address line
    // read below.
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // --print-address=1 writes the address to standard output, and --nofork keeps the daemon as
    // this QProcess's child so the destructor can stop it.
    daemon_.start(program, {"--config-file=" + configPath, "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(5000)) {
        problem_ = "dbus-daemon não iniciou: " + daemon_.errorString();
        return;
    }
    QDeadlineTimer deadline(10000);
    // Waits up to 10 s in total for a whole line; a wait that returns with no data, on timeout or
    // exit, ends the loop early.
    while (!daemon_.canReadLine() && !deadline.hasExpired()) {
        if (!daemon_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    }
    if (!daemon_.canReadLine()) {
        problem_ = "dbus-daemon não informou seu endereço";
        return;
    }
    // A non-empty address_ is what marks the bus as running.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // The connections still listed are closed first, while the daemon is still there.
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000)) {
            // After 3 s without ending, the daemon is killed and given another 3 s.
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString& label) {
    // The counter is shared by every PrivateBus in the process, so names stay distinct across
    // buses. For example, the third call overall, with label keyring in process 1234, gives
    // kelo-test-keyring-1234-3.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("kelo-test-%1-%2-%3").arg(label).arg(::getpid()).arg(++counter);
    connections_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

void PrivateBus::disconnect(const QDBusConnection& connection) {
    const QString name = connection.name();
    // The name leaves the list first, so the destructor does not disconnect it again.
    connections_.removeAll(name);
    QDBusConnection::disconnectFromBus(name);
}

QProcessEnvironment PrivateBus::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Children get this bus as their session bus and no system bus address.
    env.remove("DBUS_SYSTEM_BUS_ADDRESS");
    env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    return env;
}

}  // namespace kelo::testing
