#include "Kelo/platform/PlayerNotifications.hpp"

#include "Kelo/platform/MPRISDBus.hpp"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kelo {

namespace {

// A change of these makes a notification; Position, Volume and the rest do not.
bool touchesPlayback(const QVariantMap& changed, const QStringList& invalidated) {
    for (const char* name : {"PlaybackStatus", "Metadata"}) {
        if (changed.contains(name) || invalidated.contains(name)) return true;
    }
    return false;
}

// What a notification says apart from the position, which moves by itself.
PlayerUserInfo playbackOf(const MPRISPlayerState& state) {
    PlayerUserInfo info = state.userInfo();
    info.erase("Playback Position");
    return info;
}

}  // namespace

PlayerNotifications::PlayerNotifications(const QDBusConnection& bus, const PlayerDirectory& directory, QObject* parent)
    : QObject(parent),
      bus_(bus) {
    frame_.setSingleShot(true);
    frame_.setInterval(coalesceMs);
    connect(&frame_, &QTimer::timeout, this, &PlayerNotifications::tell);
    if (const auto name = directory.busName(SpotifyNotification::bundleID)) busName_ = QString::fromStdString(*name);
    if (busName_.isEmpty() || !MPRISDBus::usable(bus_)) return;
    subscribed_ = true;
    bus_.connect(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "NameOwnerChanged", {busName_},
                 QString(), this, SLOT(nameOwnerChanged(QString, QString, QString)));
    // The bus itself drops the signals of everyone else; the owner check below
    // does not rely on that.
    bus_.connect(busName_, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "PropertiesChanged", this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));

    const int generation = generation_;
    auto owner = QDBusMessage::createMethodCall(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface,
                                                "GetNameOwner");
    owner << busName_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(owner, positionTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QString> reply = *call;
        // A change of owner seen meanwhile is newer than this answer.
        if (generation != generation_ || reply.isError()) return;
        ownerIs(reply.value());
    });
}

PlayerNotifications::~PlayerNotifications() {
    if (!subscribed_) return;
    bus_.disconnect(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "NameOwnerChanged", {busName_},
                    QString(), this, SLOT(nameOwnerChanged(QString, QString, QString)));
    bus_.disconnect(busName_, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "PropertiesChanged", this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
}

void PlayerNotifications::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (name == busName_) ownerIs(newOwner);
}

void PlayerNotifications::ownerIs(const QString& owner) {
    ++generation_;
    owner_ = owner;
    state_ = {};
    told_.reset();
    signalled_ = false;
    rereadWanted_ = false;
    pending_.clear();
    pendingInvalidated_.clear();
    frame_.stop();
    if (owner_.isEmpty()) return;
    // What the player shows now, so the first signal (often only one property) reads whole.
    const int generation = generation_;
    auto* watcher = ask("GetAll", {MPRISDBus::playerInterface});
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        if (generation != generation_ || reply.isError()) return;
        MPRISPropertyChange known = MPRISDBus::change(reply.value());
        // What the player showed at the start is no change to tell, unless a
        // signal already came: this answer may hold the values it announced.
        if (!told_ && !signalled_) {
            MPRISPlayerState initial;
            initial.apply(known);
            told_ = playbackOf(initial);
        }
        // Anything a signal already told is newer.
        for (const auto& [name, value] : state_.values) known.values.erase(name);
        if (!state_.metadata.empty()) known.metadata.reset();
        state_.apply(known);
    });
}

QDBusPendingCallWatcher* PlayerNotifications::ask(const QString& member, const QStringList& arguments) {
    auto call = QDBusMessage::createMethodCall(owner_, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, member);
    for (const QString& argument : arguments) call << argument;
    return new QDBusPendingCallWatcher(bus_.asyncCall(call, positionTimeoutMs), this);
}

void PlayerNotifications::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated, const QDBusMessage& message) {
    if (owner_.isEmpty() || message.service() != owner_) return;
    if (interface != QLatin1String(MPRISDBus::playerInterface)) return;
    if (!touchesPlayback(changed, invalidated)) return;
    signalled_ = true;
    // Only kept here: read and checked once, when the frame is over.
    for (const char* name : {"PlaybackStatus", "Metadata"}) {
        const QString key = QLatin1String(name);
        if (const auto value = changed.constFind(key); value != changed.constEnd()) {
            pending_.insert(key, *value);
            pendingInvalidated_.removeAll(key);
        } else if (invalidated.contains(key)) {
            pending_.remove(key);
            if (!pendingInvalidated_.contains(key)) pendingInvalidated_.append(key);
            rereadWanted_ = true;
        }
    }
    if (!frame_.isActive()) frame_.start();
}

void PlayerNotifications::tell() {
    state_.apply(MPRISDBus::change(pending_, pendingInvalidated_));
    pending_.clear();
    pendingInvalidated_.clear();
    const int generation = generation_;
    if (rereadWanted_) {
        rereadWanted_ = false;
        // The values were not sent: read them all, Position with them.
        auto* watcher = ask("GetAll", {MPRISDBus::playerInterface});
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            if (generation != generation_) return;
            const QDBusPendingReply<QVariantMap> reply = *call;
            if (!reply.isError()) state_.apply(MPRISDBus::change(reply.value()));
            MPRISPlayerState snapshot = state_;
            if (reply.isError()) snapshot.values.erase("Position");
            postIfChanged(snapshot);
        });
        return;
    }
    PlayerUserInfo playback = playbackOf(state_);
    if (told_ == playback) return;
    // Told now, so the same values arriving while the position is read are not told twice.
    told_ = std::move(playback);
    // Position is never signalled: ask for it, and post what the signals said with it.
    MPRISPlayerState snapshot = state_;
    snapshot.values.erase("Position");
    auto* watcher = ask("Get", {MPRISDBus::playerInterface, "Position"});
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, snapshot = std::move(snapshot)](QDBusPendingCallWatcher* call) mutable {
                call->deleteLater();
                if (generation != generation_) return;
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError()) snapshot.values["Position"] = MPRISDBus::value(reply.value().variant());
                post(snapshot);
            });
}

void PlayerNotifications::postIfChanged(const MPRISPlayerState& state) {
    PlayerUserInfo playback = playbackOf(state);
    if (told_ == playback) return;
    told_ = std::move(playback);
    post(state);
}

void PlayerNotifications::post(const MPRISPlayerState& state) {
    emit posted(
        QString::fromUtf8(SpotifyNotification::name.data(), static_cast<qsizetype>(SpotifyNotification::name.size())),
        state.userInfo());
}

}  // namespace kelo
