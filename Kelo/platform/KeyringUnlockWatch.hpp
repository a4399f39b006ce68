#pragma once

#include <functional>
#include <memory>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QDBusObjectPath;
Q_MOC_INCLUDE(<QDBusObjectPath>)

namespace kelo {

class SessionBus;

// Tells when the keyring that holds the clipboard history key can be used
// again: after a refused unlock, or before a default keyring exists. It
// follows the Secret Service's own announcements (a collection's Locked
// property changed, a collection made or changed), never a timer.
class KeyringUnlockWatching {
public:
    virtual ~KeyringUnlockWatching() = default;
    // From now on `unlocked` runs on the main thread each time, after an
    // announcement, the default collection is found unlocked. Replaces an
    // earlier callback.
    virtual void watch(std::function<void()> unlocked) = 0;
    // No more calls until the next watch().
    virtual void stop() = 0;
};

// The watch on the Secret Service of the session bus Kelo was handed:
// org.freedesktop.DBus.Properties.PropertiesChanged of the service's
// collections (interface org.freedesktop.Secret.Collection) and the service's
// CollectionCreated and CollectionChanged; each is answered by one
// asynchronous read of the default alias's Locked property.
class SecretServiceUnlockWatch final : public QObject, public KeyringUnlockWatching {
    Q_OBJECT
public:
    explicit SecretServiceUnlockWatch(std::shared_ptr<SessionBus> bus, QObject* parent = nullptr);
    ~SecretServiceUnlockWatch() override;

    void watch(std::function<void()> unlocked) override;
    void stop() override;

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void collectionChanged(const QDBusObjectPath& path);

private:
    void connectSignals(bool on);
    void checkDefault();

    std::shared_ptr<SessionBus> bus_;
    std::function<void()> unlocked_;
    bool watching_ = false;
    bool checking_ = false;
    bool checkAgain_ = false;
};

}  // namespace kelo
