#pragma once

#include "core/music/MPRISPlayerState.hpp"

#include <functional>
#include <map>
#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <string>

class QDBusPendingCallWatcher;

namespace kelo {

// Every MPRIS player on a bus (each owner of an "org.mpris.MediaPlayer2.*"
// name), as the now-playing adapter follows them: the names present at the
// start (ListNames) and those that come and go (NameOwnerChanged), each
// player's properties (GetAll, then PropertiesChanged) and its jumps (Seeked).
// A signal counts only from the connection that owns the player's name.
//
// Main thread only; every call is asynchronous and waits at most
// `callTimeoutMs`, so a hung player delays nobody for longer than that.
class MPRISPlayerWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 1000;
    static constexpr const char* namePrefix = "org.mpris.MediaPlayer2.";

    struct Player {
        std::string busName;
        QString owner;  // the unique name behind it; empty until known
        MPRISPlayerState state;
        std::optional<std::string> desktopEntry;  // its DesktopEntry property, when it is a text
        bool loaded = false;  // its first GetAll has answered, or failed
    };

    explicit MPRISPlayerWatcher(const QDBusConnection& bus, QObject* parent = nullptr);
    ~MPRISPlayerWatcher() override;

    // Subscribes, then lists the players present; `ready` follows once each has answered.
    void start();
    bool isReady() const { return ready_; }
    // The players on the bus, by name.
    const std::map<std::string, Player>& players() const { return players_; }

    // Reads a player's Position now: its value as sent, or nothing.
    void readPosition(const std::string& busName, std::function<void(std::optional<MPRISValue>)> done);
    // Calls a method of the player interface without arguments: nothing on a
    // clean reply, else the error's name and message.
    void callPlayer(const std::string& busName, const QString& method,
                    std::function<void(std::optional<std::string> error)> done);

signals:
    // The start's listing has been answered, and so has every player it found.
    void ready();
    // A player was loaded, changed, or left (then it is no longer in players()).
    void playerChanged(const QString& busName);
    // A player jumped within its track.
    void playerSeeked(const QString& busName);

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message);
    void seeked(qlonglong position, const QDBusMessage& message);

private:
    void listed(QDBusPendingCallWatcher* call);
    void appeared(const QString& name, const QString& owner);
    // GetAll of the player interface and the root's DesktopEntry; `loaded` after both.
    void load(const std::string& name);
    void answered(const std::string& name, int generation);
    void checkReady();
    QDBusPendingCallWatcher* ask(const QString& service, const QString& interface, const QString& member,
                                 const QVariantList& arguments);
    Player* ownedBy(const std::string& name, const QString& sender);

    QDBusConnection bus_;
    bool started_ = false;
    bool listedAnswered_ = false;
    bool ready_ = false;
    std::map<std::string, Player> players_;
    // Per player, the generation of its current appearance and the calls it still waits for.
    std::map<std::string, std::pair<int, int>> loading_;
    int generation_ = 0;
};

}  // namespace kelo
