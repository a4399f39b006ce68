#pragma once

#include "core/music/MPRISPlayerState.hpp"
#include "core/music/PlayerDirectory.hpp"
#include "core/music/PlayerNotification.hpp"

#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class QDBusPendingCallWatcher;

namespace kelo {

// Spotify's playback notification ("com.spotify.client.PlaybackStateChanged")
// made from its MPRIS service: a PropertiesChanged of the player interface
// that changes PlaybackStatus or Metadata becomes the notification's user info
// (PlayerUserInfo), its Position fetched with an asynchronous call first.
//
// A player may repeat its properties hundreds of times a second: a signal
// only keeps its PlaybackStatus and Metadata; once a frame (`coalesceMs`) the
// latest of them are read and checked, and told only when they differ from the
// last ones told (or those read at the start); otherwise nothing is asked.
//
// Only the current owner of Spotify's bus name is heard: any session peer can
// send the signal, so one from another connection is ignored. Texts are capped
// and numbers checked (MPRISPlayerState). Subscribed from construction to
// destruction; main thread only: `posted` is emitted there and nothing waits
// for a player. Without a bus nothing is posted (logged once).
class PlayerNotifications final : public QObject {
    Q_OBJECT
public:
    // How long a player may take with its Position before the notification goes without it.
    static constexpr int positionTimeoutMs = 1000;
    // At most one notification a frame.
    static constexpr int coalesceMs = 16;

    PlayerNotifications(const QDBusConnection& bus, const PlayerDirectory& directory, QObject* parent = nullptr);
    ~PlayerNotifications() override;

    // The unique name whose signals are heard; empty while Spotify is not running.
    const QString& currentOwner() const { return owner_; }

signals:
    // `name` is the notification's name, as the music code subscribes to it.
    void posted(const QString& name, const kelo::PlayerUserInfo& userInfo);

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message);

private:
    void ownerIs(const QString& owner);
    QDBusPendingCallWatcher* ask(const QString& member, const QStringList& arguments);
    // The frame is over: what changed in it is told, once.
    void tell();
    // Posts `state` unless its playback values are the ones told last.
    void postIfChanged(const MPRISPlayerState& state);
    void post(const MPRISPlayerState& state);

    QDBusConnection bus_;
    QString busName_;  // empty when the directory has no Spotify
    bool subscribed_ = false;
    QString owner_;
    // Bumped on every change of owner: answers of an earlier owner are dropped.
    int generation_ = 0;
    MPRISPlayerState state_;
    // The playback values last told (or read at the start), without the position.
    std::optional<PlayerUserInfo> told_;
    QTimer frame_;
    // What this frame's signals said of PlaybackStatus and Metadata, the latest
    // value of each; applied when the frame is over.
    QVariantMap pending_;
    QStringList pendingInvalidated_;
    // A signal of this frame named PlaybackStatus or Metadata without its value.
    bool rereadWanted_ = false;
    // A playback signal came from this owner (before its start's values were read, perhaps).
    bool signalled_ = false;
};

}  // namespace kelo
