// Publishes launcher counters on the bus named by DBUS_SESSION_BUS_ADDRESS,
// as a program built on libunity does. Each line on standard input is one
// Update: the app_uri, then "key=type:value" properties (types x, i, t, s,
// b, d). Answers "ok" per line; exits at the end of its input.
#include <cstdio>
#include <iostream>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>
#include <string>

namespace {

QVariant value(const QString& type, const QString& text) {
    if (type == "x") return QVariant::fromValue<qlonglong>(text.toLongLong());
    if (type == "i") return QVariant::fromValue<int>(text.toInt());
    if (type == "t") return QVariant::fromValue<qulonglong>(text.toULongLong());
    if (type == "b") return QVariant::fromValue<bool>(text == "true");
    if (type == "d") return QVariant::fromValue<double>(text.toDouble());
    return QVariant::fromValue(text);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return 2;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        QVariantMap properties;
        for (qsizetype i = 1; i < words.size(); ++i) {
            const qsizetype equals = words[i].indexOf('=');
            const qsizetype colon = words[i].indexOf(':', equals);
            if (equals < 0 || colon < 0) continue;
            properties.insert(words[i].left(equals),
                              value(words[i].mid(equals + 1, colon - equals - 1), words[i].mid(colon + 1)));
        }
        QDBusMessage signal = QDBusMessage::createSignal("/com/canonical/unity/launcherentry/1",
                                                         "com.canonical.Unity.LauncherEntry", "Update");
        signal << words[0] << properties;
        bus.send(signal);
        bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.Peer", "Ping"));
        std::puts("ok");
        std::fflush(stdout);
    }
    return 0;
}
