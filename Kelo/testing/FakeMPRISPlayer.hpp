#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kelo::testing {

class PrivateBus;

// A media player on a private bus, as MPRIS describes one and as Spotify's
// Linux client behaves: it owns `org.mpris.MediaPlayer2.spotify` (or any name),
// serves /org/mpris/MediaPlayer2, reports track ids as
// "/com/spotify/track/<id>" and announces PlaybackStatus, Metadata and Can*
// changes with PropertiesChanged (Position never, as MPRIS says). A test can
// script every property, delay or withhold its replies, answer with errors,
// and make it report Position 0 and ignore SetPosition, as Spotify may.
// Lives on the main thread: the test's event loop must run for it to answer.
class FakeMPRISPlayer final : public QDBusVirtualObject {
    Q_OBJECT
public:
    static constexpr const char* spotifyName = "org.mpris.MediaPlayer2.spotify";
    static constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* rootInterface = "org.mpris.MediaPlayer2";

    struct Track {
        QString id;  // Spotify's id, without "spotify:track:"
        QString title;
        QStringList artists;
        QString album;
        qint64 lengthMicros = 0;
        QString artUrl;
    };

    // Connects to `bus` and takes `busName` (see isOnline()).
    explicit FakeMPRISPlayer(PrivateBus& bus, const QString& busName = spotifyName);
    ~FakeMPRISPlayer() override;

    // The name is owned and the object served.
    bool isOnline() const { return online_; }
    const QString& busName() const { return busName_; }
    QString uniqueName() const { return connection_.baseService(); }
    QDBusConnection connection() const { return connection_; }

    // --- the player's state (each announced like a real player would) ------
    void setTrack(const Track& track);
    // Any metadata, of any types (wrong ones included).
    void setMetadata(const QVariantMap& metadata);
    void setPlaybackStatus(const QString& status);
    // Any property of the player interface, of any type.
    void setPlayerProperty(const QString& name, const QVariant& value);
    void setRootProperty(const QString& name, const QVariant& value);
    // Changes a property without announcing it (a player that only invalidates, or says nothing).
    void setPlayerPropertySilently(const QString& name, const QVariant& value) { player_[name] = value; }
    // Position moves silently, as MPRIS says.
    void setPosition(qint64 micros);
    QVariant playerProperty(const QString& name) const { return player_.value(name); }
    // Sends PropertiesChanged for these player properties with their current values.
    void announce(const QStringList& names);

    // --- behaviour ------------------------------------------------------------
    // Replies come this many milliseconds late; -1 never (a hung player).
    void setReplyDelay(int milliseconds) { replyDelay_ = milliseconds; }
    // Calls of `member` ("Play", "Get", "GetAll", ...) answer with this D-Bus error.
    void setErrorReply(const QString& member, const QString& errorName) { errors_[member] = errorName; }
    void setReportsZeroPosition(bool zero) { zeroPosition_ = zero; }
    void setIgnoresSetPosition(bool ignores) { ignoresSetPosition_ = ignores; }

    // What reached it, in order: "Play", "SetPosition /com/spotify/track/x 83500000",
    // "Get org.mpris.MediaPlayer2.Player Position", "GetAll org.mpris.MediaPlayer2.Player".
    const QStringList& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // Gives up the name, as a quitting player does.
    void quit();

    // A PropertiesChanged signal of the player interface, for forging one from another connection.
    static QDBusMessage propertiesChanged(const QVariantMap& changed, const QStringList& invalidated = {});

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void reply(const QDBusMessage& reply);
    QDBusMessage answer(const QDBusMessage& message);
    QDBusMessage properties(const QDBusMessage& message);
    QDBusMessage playerMethod(const QDBusMessage& message);
    QVariantMap interfaceProperties(const QString& interface) const;

    PrivateBus& bus_;
    QDBusConnection connection_;
    QString busName_;
    bool online_ = false;
    QVariantMap player_;
    QVariantMap root_;
    int replyDelay_ = 0;
    QMap<QString, QString> errors_;
    bool zeroPosition_ = false;
    bool ignoresSetPosition_ = false;
    QStringList calls_;
};

}  // namespace kelo::testing
