/*
 * Runs a Secret Service daemon for tests on its own PrivateBus and offers plain D-Bus helpers
 * around it. The constructor launches the daemon with a trimmed environment. It then waits on a
 * dedicated connection until the service name appears, and also the default alias when there is a
 * login keyring. Every later service call reuses that connection through the name kept in
 * connectionName_. A separate monitor process can collect CreateItem calls into monitored_, and
 * secretTool() runs the command-line client against the same bus. SessionBusVariable temporarily
 * points this process's own session-bus variable elsewhere.
 */
#include "Kelo/testing/PrivateKeyring.hpp"

#include <cstdlib>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QStandardPaths>

// A secret as the Secret Service carries it: (session, parameters, value, content type).
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
// The metatype declaration and the two operators below let the constructor register PlainSecret,
// so it travels as a D-Bus structure of an object path, two byte arrays and a string.
Q_DECLARE_METATYPE(PlainSecret)

QDBusArgument& operator<<(QDBusArgument& out, const PlainSecret& secret) {
    out.beginStructure();
    // Field order is the wire order and must match operator>>.
    out << secret.session << secret.parameters << secret.value << secret.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PlainSecret& secret) {
    in.beginStructure();
    in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    in.endStructure();
    return in;
}

namespace kelo::testing {

namespace {

constexpr const char* sessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* secretsName = "org.freedesktop.secrets";
constexpr const char* servicePath = "/org/freedesktop/secrets";
constexpr const char* serviceInterface = "org.freedesktop.Secret.Service";
constexpr int startTimeoutMs = 10000;

QDBusMessage serviceCall(const char* method, const QVariantList& arguments) {
    // Every call targets the same name, path and interface; only the method and arguments vary.
    QDBusMessage call = QDBusMessage::createMethodCall(secretsName, servicePath, serviceInterface, method);
    call.setArguments(arguments);
    return call;
}

QStringList paths(const QVariant& argument) {
    QStringList out;
    // Turns an array of object paths into plain path strings, in the order received.
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(argument)) out << path.path();
    return out;
}

}  // namespace

SessionBusVariable::SessionBusVariable(const QString& address) {
    // saved_ stays empty only when the variable was unset, which the destructor tells apart from a
    // set but empty value.
    if (const char* value = std::getenv(sessionBusVariable)) saved_ = value;
    // The final 1 overwrites any existing value.
    setenv(sessionBusVariable, address.toUtf8().constData(), 1);
}

SessionBusVariable::~SessionBusVariable() {
    if (saved_) {
        setenv(sessionBusVariable, saved_->c_str(), 1);
    } else {
        unsetenv(sessionBusVariable);
    }
}

PrivateKeyring::PrivateKeyring(Start start) {
    // Registered before any call sends an attribute map or a PlainSecret.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<PlainSecret>();
    // Checks the bus first, then the session folders, then the executable; the first failure is
    // the problem reported.
    if (!bus_.isRunning()) {
        problem_ = bus_.problem();
        return;
    }
    if (!session_.isValid()) {
        problem_ = "sem pasta temporária para o chaveiro";
        return;
    }
    const QString program = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (program.isEmpty()) {
        problem_ = "gnome-keyring-daemon não está instalado (pacote gnome-keyring)";
        return;
    }

    // The daemon's own home and runtime folders, the private bus, and no
    // display: an unlock it is asked for is refused at once, never shown.
    QProcessEnvironment environment = session_.childEnvironment();
    // The daemon gets the private bus as its session bus.
    environment.insert(sessionBusVariable, bus_.address());
    for (const char* name :
         {"DBUS_SYSTEM_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK"}) {
        environment.remove(name);
    }
    daemon_.setProcessEnvironment(environment);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // A non-empty password on standard input creates the login keyring, unlocked.
    const bool withLogin = start == Start::withLoginKeyring;
    // --foreground keeps the daemon a child of this QProcess, so the destructor can stop it.
    daemon_.start(program, withLogin ? QStringList{"--foreground", "--unlock", "--components=secrets"}
                                     : QStringList{"--foreground", "--components=secrets"});
    if (!daemon_.waitForStarted(startTimeoutMs)) {
        problem_ = "gnome-keyring-daemon não iniciou: " + daemon_.errorString();
        return;
    }
    // The password is written only after the process has started, and standard input is closed in
    // both modes to mark the end of input. The same text is unlockWithPassword's default, so
    // unlocking the login keyring again needs no argument.
    if (withLogin) daemon_.write("pw");
    daemon_.closeWriteChannel();

    // PrivateBus keeps this connection open by name, so later calls can reach it through
    // connectionName_ after this local handle is gone.
    const QDBusConnection connection = bus_.connect("keyring");
    connectionName_ = connection.name();
    QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        // Without a login keyring only the name is awaited, since no default alias will exist.
        if (connection.interface()->isServiceRegistered(secretsName) && (!withLogin || !defaultCollection().isEmpty()))
            return;
        // The pause between looks ends early when the daemon exits.
        if (daemon_.waitForFinished(20)) {
            problem_ =
                "gnome-keyring-daemon saiu antes de aparecer no barramento: " + QString::fromUtf8(daemon_.readAll());
            return;
        }
    }
    // Reached only when the deadline passes; the merged output carries whatever the daemon
    // printed.
    problem_ = "o chaveiro não apareceu no barramento a tempo: " + QString::fromUtf8(daemon_.readAll());
}

PrivateKeyring::~PrivateKeyring() {
    // The monitor stops before the daemon. bus_ and session_ are destroyed after this body, so the
    // daemon ends before its bus.
    for (QProcess* process : {&monitor_, &daemon_}) {
        if (process->state() == QProcess::NotRunning) continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

bool PrivateKeyring::watchItemCreation() {
    const QString program = QStandardPaths::findExecutable("dbus-monitor");
    // Needs both the monitor program and a keyring that started without a problem.
    if (program.isEmpty() || !isRunning()) return false;
    monitor_.setProcessChannelMode(QProcess::MergedChannels);
    monitor_.start(program, {"--address", bus_.address(),
                             "type='method_call',interface='org.freedesktop.Secret.Collection',member='CreateItem'"});
    if (!monitor_.waitForStarted(startTimeoutMs)) return false;
    // It announces itself with its own name, which it drops once it is a monitor.
    QDeadlineTimer deadline(startTimeoutMs);
    // Returning true only after NameLost means a CreateItem made after this call is already
    // watched. A read that brings nothing, or 10 s passing, ends the wait with false.
    while (!monitored_.contains("member=NameLost") && !deadline.hasExpired()) {
        if (!monitor_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
        monitored_ += monitor_.readAll();
    }
    return monitored_.contains("member=NameLost");
}

QByteArray PrivateKeyring::itemCreationCalls() {
    // A CreateItem call ends with its "replace" flag.
    QDeadlineTimer deadline(5000);
    // Output already buffered is taken first, so a call that came in before this method is seen
    // without waiting.
    monitored_ += monitor_.readAll();
    // Stops once the buffer holds a CreateItem line and a boolean value, after 5 s, or after a
    // wait with no data; monitored_ keeps everything across calls.
    while (!(monitored_.contains("member=CreateItem") && monitored_.contains("boolean ")) && !deadline.hasExpired()) {
        if (!monitor_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
        monitored_ += monitor_.readAll();
    }
    // Without its own announcement before the first call.
    const qsizetype call = monitored_.indexOf("method call ");
    // With no call seen, the whole buffer is returned.
    return call < 0 ? monitored_ : monitored_.mid(call);
}

PrivateKeyring::ToolRun PrivateKeyring::secretTool(const QStringList& arguments, const QByteArray& input) {
    ToolRun run;
    const QString program = QStandardPaths::findExecutable("secret-tool");
    if (program.isEmpty()) {
        run.errors = "secret-tool não está instalado (pacote libsecret-tools)";
        return run;
    }
    QProcess tool;
    // The tool runs with the private bus as its session bus.
    tool.setProcessEnvironment(bus_.environment());
    tool.start(program, arguments);
    if (!tool.waitForStarted(startTimeoutMs)) {
        run.errors = tool.errorString().toUtf8();
        return run;
    }
    tool.write(input);
    // Closing standard input tells the tool its input has ended, even when the input is empty.
    tool.closeWriteChannel();
    // Every wait is bounded: 10 s to start, 10 s to finish, then 3 s after a kill.
    if (!tool.waitForFinished(startTimeoutMs)) {
        tool.kill();
        tool.waitForFinished(3000);
        run.errors = "secret-tool não terminou a tempo";
        return run;
    }
    // A crash gives -1 instead of an exit code; output and errors come from the default separate
    // channels.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = tool.readAllStandardOutput();
    run.errors = tool.readAllStandardError();
    return run;
}

QString PrivateKeyring::defaultCollection() {
    const QDBusMessage reply = QDBusConnection(connectionName_)
                                   .call(serviceCall("ReadAlias", {QStringLiteral("default")}), QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().first()).path();
    // The service answers "/" when the alias is unset; that, an error or an empty reply all become
    // an empty string.
    return path == "/" ? QString() : path;
}

bool PrivateKeyring::lock(const QStringList& objects) {
    QList<QDBusObjectPath> list;
    // The paths are sent as a D-Bus array of object paths.
    for (const QString& path : objects) list << QDBusObjectPath(path);
    const QDBusMessage reply =
        QDBusConnection(connectionName_).call(serviceCall("Lock", {QVariant::fromValue(list)}), QDBus::Block, 5000);
    // True for any normal reply; the lists and prompt path it carries are not examined.
    return reply.type() == QDBusMessage::ReplyMessage;
}

PrivateKeyring::Matches PrivateKeyring::search(const QMap<QString, QString>& attributes) {
    const QDBusMessage reply =
        QDBusConnection(connectionName_)
            .call(serviceCall("SearchItems", {QVariant::fromValue(attributes)}), QDBus::Block, 5000);
    // An error, or a reply with fewer than two arguments, gives two empty lists.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return {};
    return {paths(reply.arguments().at(0)), paths(reply.arguments().at(1))};
}

bool PrivateKeyring::unlockWithPassword(const QString& collection, const QByteArray& password) {
    QDBusConnection connection(connectionName_);
    // A "plain" session: the password travels as it is, on the test's own bus.
    const QDBusMessage opened = connection.call(
        serviceCall("OpenSession", {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}),
        QDBus::Block, 5000);
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2) return false;
    // Parameters stay empty because the plain session carries the password as is.
    const PlainSecret secret{qdbus_cast<QDBusObjectPath>(opened.arguments().at(1)), {}, password, "text/plain"};
    QDBusMessage unlock = QDBusMessage::createMethodCall(secretsName, servicePath,
                                                         "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                                         "UnlockWithMasterPassword");
    unlock.setArguments({QVariant::fromValue(QDBusObjectPath(collection)), QVariant::fromValue(secret)});
    // False on an error reply or when no reply comes within 5 s.
    return connection.call(unlock, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace kelo::testing
