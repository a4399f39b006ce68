/*
 * Watches the Secret Service on a session bus for signs that the default keyring may have become
 * unlocked, then confirms it by reading the default collection's Locked property. watch() and
 * stop() connect and disconnect the D-Bus signal handlers, and every handler funnels into
 * checkDefault(). checkDefault() keeps one asynchronous read in flight and reruns it when more
 * announcements arrive meanwhile. The callback runs only when that read shows Locked false while
 * still watching.
 */
#include "Kelo/platform/KeyringUnlockWatch.hpp"

#include "Kelo/platform/SessionBus.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

namespace kelo {

namespace {

const QString service = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString defaultAlias = QStringLiteral("/org/freedesktop/secrets/aliases/default");

}  // namespace

SecretServiceUnlockWatch::SecretServiceUnlockWatch(std::shared_ptr<SessionBus> bus, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)) {}

SecretServiceUnlockWatch::~SecretServiceUnlockWatch() {
    stop();
}

void SecretServiceUnlockWatch::connectSignals(bool on) {
    // Without a live connection nothing is connected or disconnected, although the callers still
    // update watching_.
    if (!bus_ || !bus_->connection().isConnected()) return;
    QDBusConnection connection = bus_->connection();
    // Signals only from the name's owner: another client cannot fake an unlock
    // (and one that did would only cause one more lookup).
    const auto link = [&](const QString& path, const QString& interface, const QString& name, const char* slot) {
        if (on) {
            connection.connect(service, path, interface, name, this, slot);
        } else {
            connection.disconnect(service, path, interface, name, this, slot);
        }
    };
    // An empty path matches PropertiesChanged from any object of the service, since collections
    // live at many paths; propertiesChanged then filters on the interface.
    link(QString(), propertiesInterface, QStringLiteral("PropertiesChanged"),
         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    link(servicePath, serviceInterface, QStringLiteral("CollectionCreated"), SLOT(collectionChanged(QDBusObjectPath)));
    link(servicePath, serviceInterface, QStringLiteral("CollectionChanged"), SLOT(collectionChanged(QDBusObjectPath)));
}

void SecretServiceUnlockWatch::watch(std::function<void()> unlocked) {
    unlocked_ = std::move(unlocked);
    // The callback is replaced even while already watching, but the signals are connected only
    // once.
    if (watching_) return;
    watching_ = true;
    connectSignals(true);
}

void SecretServiceUnlockWatch::stop() {
    unlocked_ = nullptr;
    // Clearing the callback first means a read already in flight calls nothing when it finishes.
    if (!watching_) return;
    watching_ = false;
    connectSignals(false);
}

void SecretServiceUnlockWatch::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated) {
    if (interface != collectionInterface) return;
    // Only collection property changes that touch Locked are worth a read.
    if (!changed.contains(QStringLiteral("Locked")) && !invalidated.contains(QStringLiteral("Locked"))) return;
    checkDefault();
}

void SecretServiceUnlockWatch::collectionChanged(const QDBusObjectPath&) {
    checkDefault();
}

// The announcement may concern another collection: only the default one's
// state counts. One read at a time; announcements during it ask for one more.
void SecretServiceUnlockWatch::checkDefault() {
    if (!watching_ || !bus_) return;
    if (checking_) {
        checkAgain_ = true;
        return;
    }
    checking_ = true;
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, defaultAlias, propertiesInterface, QStringLiteral("Get"));
    get << collectionInterface << QStringLiteral("Locked");
    // The watcher is parented to this, so a pending call is deleted together with the watch.
    auto* call = new QDBusPendingCallWatcher(bus_->connection().asyncCall(get, 5000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        checking_ = false;
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // Only a Bool false counts as unlocked; an error, a time-out or a value of another type
        // counts as not unlocked.
        const bool unlocked = !reply.isError() && reply.value().variant().typeId() == QMetaType::Bool &&
                              !reply.value().variant().toBool();
        // A newer announcement came during this read, so this result is dropped and a fresh read
        // starts.
        if (checkAgain_) {
            checkAgain_ = false;
            checkDefault();
            return;
        }
        if (unlocked && watching_ && unlocked_) {
            // The callback is called through a copy, so one that calls watch() or stop() does not
            // destroy the function while it runs.
            auto call = unlocked_;
            call();
        }
    });
}

}  // namespace kelo
