/*
 * Implements a scriptable MPRIS player served as a virtual D-Bus object. The constructor fills one
 * property map for the player interface and one for the root interface, serves the object and
 * claims the bus name. The setters write into those maps and, while the player is online, send
 * PropertiesChanged for what changed. Every incoming method call enters through handleMessage,
 * which records it in calls_. It then withholds the reply, answers with a scripted error, or
 * routes the call through answer() to properties() or playerMethod(). Each reply leaves through
 * reply(), which applies the configured delay.
 */
#include "Kelo/testing/FakeMPRISPlayer.hpp"

#include "Kelo/testing/PrivateBus.hpp"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

namespace kelo::testing {

namespace {

// Used both to route Get/GetAll/Set calls and as the interface of the PropertiesChanged signal.
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

// A property value inside a variant, whatever it holds.
QVariant wrapped(const QVariant& value) {
    // A Get reply must carry a D-Bus variant, so the value is wrapped in QDBusVariant instead of
    // being sent under its own type.
    return QVariant::fromValue(QDBusVariant(value));
}

}  // namespace

// online_ stays false unless the connection, the object registration and the name claim all
// succeed.
FakeMPRISPlayer::FakeMPRISPlayer(PrivateBus& bus, const QString& busName)
    : bus_(bus),
      connection_(bus.connect("mpris-player")),
      busName_(busName) {
    // The player starts stopped, with empty metadata and every Can* flag true; MinimumRate and
    // MaximumRate are both 1.0, so Rate cannot vary.
    player_ = {
        {"PlaybackStatus", QStringLiteral("Stopped")},
        {"LoopStatus", QStringLiteral("None")},
        {"Rate", 1.0},
        {"Shuffle", false},
        {"Metadata", QVariantMap{}},
        {"Volume", 1.0},
        {"Position", qlonglong{0}},
        {"MinimumRate", 1.0},
        {"MaximumRate", 1.0},
        {"CanGoNext", true},
        {"CanGoPrevious", true},
        {"CanPlay", true},
        {"CanPause", true},
        {"CanSeek", true},
        {"CanControl", true},
    };
    // Root properties are only stored; nothing sends PropertiesChanged for them.
    root_ = {
        {"CanQuit", true},
        {"CanRaise", true},
        {"HasTrackList", false},
        {"Identity", QStringLiteral("Spotify")},
        {"DesktopEntry", QStringLiteral("spotify")},
        {"SupportedUriSchemes", QStringList{"spotify"}},
        {"SupportedMimeTypes", QStringList{}},
    };
    // The && chain short-circuits: the object is served only on a live connection, and the name is
    // claimed only once the object is served. SingleNode handles just objectPath itself, not paths
    // below it.
    online_ = connection_.isConnected() &&
              connection_.registerVirtualObject(objectPath, this, QDBusConnection::SingleNode) &&
              connection_.registerService(busName_);
}

// The name is released before the object is unregistered, and the connection is handed back to the
// bus last.
FakeMPRISPlayer::~FakeMPRISPlayer() {
    quit();
    connection_.unregisterObject(objectPath);
    bus_.disconnect(connection_);
}

// A second call returns early. The object stays registered, so calls sent to the unique name still
// reach handleMessage, but announce() sends nothing from now on.
void FakeMPRISPlayer::quit() {
    if (!online_) return;
    connection_.unregisterService(busName_);
    online_ = false;
}

// The track id path is what SetPosition later compares against: id "x" gives
// "/com/spotify/track/x". The length is stored as qlonglong, so it goes out as a D-Bus int64.
void FakeMPRISPlayer::setTrack(const Track& track) {
    QVariantMap metadata{
        {"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/" + track.id))},
        {"mpris:length", qlonglong{track.lengthMicros}},
        {"xesam:title", track.title},
        {"xesam:artist", track.artists},
        {"xesam:album", track.album},
    };
    // A track without art has no "mpris:artUrl" key at all, rather than an empty one.
    if (!track.artUrl.isEmpty()) metadata.insert("mpris:artUrl", track.artUrl);
    setMetadata(metadata);
}

void FakeMPRISPlayer::setMetadata(const QVariantMap& metadata) {
    player_["Metadata"] = metadata;
    announce({"Metadata"});
}

void FakeMPRISPlayer::setPlaybackStatus(const QString& status) {
    player_["PlaybackStatus"] = status;
    announce({"PlaybackStatus"});
}

void FakeMPRISPlayer::setPlayerProperty(const QString& name, const QVariant& value) {
    player_[name] = value;
    // Any name except Position is announced with its new value, including names the player did not
    // start with.
    if (name != "Position") announce({name});
}

void FakeMPRISPlayer::setRootProperty(const QString& name, const QVariant& value) {
    root_[name] = value;
}

void FakeMPRISPlayer::setPosition(qint64 micros) {
    // Stored as qlonglong so that Get and GetAll report an int64; nothing is announced.
    player_["Position"] = qlonglong{micros};
}

void FakeMPRISPlayer::announce(const QStringList& names) {
    // While offline, changes are still stored, just not sent.
    if (!online_) return;
    QVariantMap changed;
    for (const QString& name : names) changed.insert(name, player_.value(name));
    connection_.send(propertiesChanged(changed));
}

// Static and independent of any connection, so a test can send the signal from another connection;
// its arguments are the player interface name, the changed map and the invalidated list.
QDBusMessage FakeMPRISPlayer::propertiesChanged(const QVariantMap& changed, const QStringList& invalidated) {
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface, "PropertiesChanged");
    signal << QString(playerInterface) << changed << invalidated;
    return signal;
}

// The path argument is ignored; the description lists methods only.
QString FakeMPRISPlayer::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.mpris.MediaPlayer2\"><method name=\"Raise\"/><method name=\"Quit\"/></interface>"
        "<interface name=\"org.mpris.MediaPlayer2.Player\">"
        "<method name=\"Next\"/><method name=\"Previous\"/><method name=\"Pause\"/><method name=\"PlayPause\"/>"
        "<method name=\"Stop\"/><method name=\"Play\"/>"
        "<method name=\"Seek\"><arg name=\"Offset\" type=\"x\" direction=\"in\"/></method>"
        "<method name=\"SetPosition\"><arg name=\"TrackId\" type=\"o\" direction=\"in\"/>"
        "<arg name=\"Position\" type=\"x\" direction=\"in\"/></method>"
        "</interface>");
}

// Non-call messages return false, which leaves them to Qt. The checks run in order: a hung player
// (a negative delay) is tested before scripted errors, so while hung, errors are never sent.
// Errors are keyed by member alone, so an error set for "Get" applies on every interface.
bool FakeMPRISPlayer::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    if (replyDelay_ < 0) {
        // Hung: it takes the call and never answers.
        calls_.push_back(message.member() + " (sem resposta)");
        return true;
    }
    if (const auto error = errors_.find(message.member()); error != errors_.end()) {
        calls_.push_back(message.member());
        reply(message.createErrorReply(error.value(), "erro de teste"));
        return true;
    }
    reply(answer(message));
    return true;
}

// A positive delay sends the reply from a single-shot timer owned by this object. The reply
// therefore goes out only while the event loop runs, and it is dropped if the player is destroyed
// first.
void FakeMPRISPlayer::reply(const QDBusMessage& reply) {
    if (replyDelay_ == 0) {
        connection_.send(reply);
        return;
    }
    QTimer::singleShot(replyDelay_, this, [this, reply] { connection_.send(reply); });
}

// An interface-less call counts as a player method only when player_ has "Can" plus its member.
// For example, "Pause" matches CanPause and "Seek" matches CanSeek, while "Next" (no CanNext) and
// "Stop" (no CanStop) fall through to UnknownMethod.
QDBusMessage FakeMPRISPlayer::answer(const QDBusMessage& message) {
    const QString interface = message.interface();
    if (interface == propertiesInterface) return properties(message);
    if (interface == playerInterface || (interface.isEmpty() && player_.contains("Can" + message.member()))) {
        return playerMethod(message);
    }
    // Only root and unknown calls are recorded here; properties() and playerMethod() record their
    // own.
    calls_.push_back(message.member());
    if (interface == rootInterface && (message.member() == "Raise" || message.member() == "Quit")) {
        return message.createReply();
    }
    return message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                    "no method " + message.member() + " on " + interface);
}

// An unknown interface yields an empty map, so Get on it answers UnknownProperty. The zeroed
// Position lives only in the copy returned here, so Seek still works from the stored position.
QVariantMap FakeMPRISPlayer::interfaceProperties(const QString& interface) const {
    if (interface == rootInterface) return root_;
    if (interface != playerInterface) return {};
    QVariantMap values = player_;
    if (zeroPosition_) values["Position"] = qlonglong{0};
    return values;
}

QDBusMessage FakeMPRISPlayer::properties(const QDBusMessage& message) {
    // Arguments are read with value(), so a missing argument becomes an empty string rather than
    // an out-of-range access.
    const QList<QVariant> args = message.arguments();
    const QString interface = args.value(0).toString();
    if (message.member() == "GetAll") {
        calls_.push_back("GetAll " + interface);
        if (interface != playerInterface && interface != rootInterface) {
            return message.createErrorReply("org.freedesktop.DBus.Error.UnknownInterface", interface);
        }
        return message.createReply(interfaceProperties(interface));
    }
    if (message.member() == "Get") {
        const QString name = args.value(1).toString();
        calls_.push_back("Get " + interface + " " + name);
        const QVariantMap values = interfaceProperties(interface);
        if (!values.contains(name)) {
            return message.createErrorReply("org.freedesktop.DBus.Error.UnknownProperty", name);
        }
        return message.createReply(wrapped(values.value(name)));
    }
    // Set is recorded and acknowledged but changes nothing.
    if (message.member() == "Set") {
        calls_.push_back("Set " + interface + " " + args.value(1).toString());
        return message.createReply();
    }
    calls_.push_back(message.member());
    return message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", message.member());
}

QDBusMessage FakeMPRISPlayer::playerMethod(const QDBusMessage& message) {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    // can() needs CanControl and the named flag both true; a flag absent from player_ reads as
    // false.
    const bool canControl = player_.value("CanControl").toBool();
    const auto can = [&](const char* flag) { return canControl && player_.value(flag).toBool(); };
    const QString status = player_.value("PlaybackStatus").toString();
    // After setTrack with id "x", SetPosition("/com/spotify/track/x", 83500000) moves Position to
    // 83500000. A negative position or a different path leaves Position unchanged, and the reply
    // is a success either way.
    if (member == "SetPosition") {
        const QString path = qvariant_cast<QDBusObjectPath>(args.value(0)).path();
        const qlonglong micros = args.value(1).toLongLong();
        calls_.push_back(QStringLiteral("SetPosition %1 %2").arg(path).arg(micros));
        const QVariantMap metadata = player_.value("Metadata").toMap();
        const QString current = qvariant_cast<QDBusObjectPath>(metadata.value("mpris:trackid")).path();
        // MPRIS: a stale track id, or a position past the end, does nothing.
        if (can("CanSeek") && !ignoresSetPosition_ && path == current && micros >= 0) setPosition(micros);
        return message.createReply();
    }
    // The result is clamped at zero: Position 5000000 with offset -8000000 gives 0. There is no
    // upper clamp.
    if (member == "Seek") {
        const qlonglong offset = args.value(0).toLongLong();
        calls_.push_back(QStringLiteral("Seek %1").arg(offset));
        if (can("CanSeek")) setPosition(std::max<qlonglong>(0, player_.value("Position").toLongLong() + offset));
        return message.createReply();
    }
    // Every remaining member is recorded before dispatch, unknown ones included.
    calls_.push_back(member);
    if (member == "Play") {
        if (can("CanPlay")) setPlaybackStatus("Playing");
    } else if (member == "Pause") {
        if (can("CanPause")) setPlaybackStatus("Paused");
    } else if (member == "PlayPause") {
        // Only "Playing" turns into "Paused"; any other status, "Stopped" included, becomes
        // "Playing". This is gated on CanPause, not CanPlay.
        if (can("CanPause")) setPlaybackStatus(status == "Playing" ? "Paused" : "Playing");
    } else if (member == "Stop") {
        // Stop needs only CanControl, since no CanStop flag exists.
        if (canControl) setPlaybackStatus("Stopped");
    } else if (member != "Next" && member != "Previous" && member != "OpenUri") {
        return message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", "no method " + member);
    }
    return message.createReply();
}

}  // namespace kelo::testing
