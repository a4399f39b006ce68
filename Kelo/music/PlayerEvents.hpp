#pragma once

#include "core/music/PlayerDirectory.hpp"
#include "core/music/PlayerNotification.hpp"

#include <memory>
#include <QObject>
#include <QString>
#include <string>

namespace kelo {

class PlayerNotifications;
class RunningApplications;
class SessionBus;

// What the music model hears of the players: which run, when one launches or
// quits, and their playback notifications. Main thread only; the signals come
// on the main thread. SessionPlayerEvents is the program's; tests emit them.
class PlayerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlayerEvents() override = default;

    virtual bool isRunning(const std::string& bundleID) const = 0;

signals:
    void launched(const QString& bundleID);
    void terminated(const QString& bundleID);
    // `name` is the notification's ("com.spotify.client.PlaybackStateChanged").
    void notificationPosted(const QString& name, const kelo::PlayerUserInfo& userInfo);
};

// The players on the session bus: RunningApplications for launch and quit,
// PlayerNotifications for Spotify's notification. Over a disconnected bus
// nothing runs and nothing is posted.
class SessionPlayerEvents final : public PlayerEvents {
public:
    SessionPlayerEvents(const SessionBus& bus, const PlayerDirectory& directory, QObject* parent = nullptr);
    ~SessionPlayerEvents() override;

    bool isRunning(const std::string& bundleID) const override;

private:
    std::unique_ptr<RunningApplications> running_;
    std::unique_ptr<PlayerNotifications> notifications_;
};

}  // namespace kelo
