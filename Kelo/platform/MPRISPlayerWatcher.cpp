/*
 * Follows every MPRIS player on a bus asynchronously. start() subscribes to NameOwnerChanged,
 * PropertiesChanged and Seeked, then lists the bus names. Each player name that is listed or
 * appears goes through appeared() and load(), which send up to three calls; loading_ counts their
 * answers under a generation number, so answers for an appearance that was since replaced or
 * removed are dropped. answered() marks a player loaded when its count reaches zero, and
 * checkReady() emits ready once the listing and every load are done. Signals apply only when their
 * sender is the player's known owner (ownedBy).
 */
#include "Kelo/platform/MPRISPlayerWatcher.hpp"

#include "Kelo/platform/MPRISDBus.hpp"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kelo {

namespace {

// The same slot strings go to connect and disconnect, so the destructor removes exactly the
// subscriptions start() made.
const char* const nameOwnerSlot = SLOT(nameOwnerChanged(QString, QString, QString));
const char* const propertiesSlot = SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage));
const char* const seekedSlot = SLOT(seeked(qlonglong, QDBusMessage));

bool isPlayerName(const QString& name) {
    // The prefix alone is not a player name; at least one character must follow it.
    return name.startsWith(QLatin1String(MPRISPlayerWatcher::namePrefix)) &&
           name.size() > static_cast<qsizetype>(std::char_traits<char>::length(MPRISPlayerWatcher::namePrefix));
}

std::optional<std::string> textOf(const QVariant& value) {
    const MPRISValue decoded = MPRISDBus::value(value);
    // Only a string counts as text; any other type, such as an object path, gives nothing.
    if (const auto* text = std::get_if<std::string>(&decoded)) return *text;
    return std::nullopt;
}

}  // namespace

MPRISPlayerWatcher::MPRISPlayerWatcher(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

MPRISPlayerWatcher::~MPRISPlayerWatcher() {
    // Nothing was subscribed unless start() got past its checks.
    if (!started_) return;
    bus_.disconnect(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "NameOwnerChanged", this,
                    nameOwnerSlot);
    bus_.disconnect(QString(), MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "PropertiesChanged", this,
                    propertiesSlot);
    bus_.disconnect(QString(), MPRISDBus::objectPath, MPRISDBus::playerInterface, "Seeked", this, seekedSlot);
}

void MPRISPlayerWatcher::start() {
    if (started_ || ready_) return;
    // Without a bus there is nothing to list: ready is emitted at once with no players, and
    // started_ stays false.
    if (!bus_.isConnected()) {
        ready_ = true;
        emit ready();
        return;
    }
    started_ = true;
    // Subscribed before the listing, so nothing that happens meanwhile is missed.
    bus_.connect(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "NameOwnerChanged", this,
                 nameOwnerSlot);
    bus_.connect(QString(), MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "PropertiesChanged", this,
                 propertiesSlot);
    bus_.connect(QString(), MPRISDBus::objectPath, MPRISDBus::playerInterface, "Seeked", this, seekedSlot);
    auto* watcher = ask(MPRISDBus::busService, MPRISDBus::busInterface, "ListNames", {});
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) { listed(call); });
}

QDBusPendingCallWatcher* MPRISPlayerWatcher::ask(const QString& service, const QString& interface,
                                                 const QString& member, const QVariantList& arguments) {
    // Calls to the bus daemon go to its own path; every other call goes to the MPRIS object path.
    const QString path = service == QLatin1String(MPRISDBus::busService) ? MPRISDBus::busPath : MPRISDBus::objectPath;
    auto call = QDBusMessage::createMethodCall(service, path, interface, member);
    call.setArguments(arguments);
    // Parented to this, so a pending watcher is deleted with the object; each finished handler
    // also deletes its own with deleteLater.
    return new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs), this);
}

void MPRISPlayerWatcher::listed(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    // A failed listing still counts as answered, so it does not hold back ready.
    if (!reply.isError()) {
        for (const QString& name : reply.value()) {
            // One that came meanwhile was seen coming.
            if (isPlayerName(name) && players_.count(name.toStdString()) == 0) appeared(name, QString());
        }
    }
    listedAnswered_ = true;
    checkReady();
}

void MPRISPlayerWatcher::checkReady() {
    // Ready waits for the listing and for every player still present; a player that left has been
    // erased and no longer blocks it.
    if (ready_ || !listedAnswered_) return;
    for (const auto& [name, player] : players_) {
        if (!player.loaded) return;
    }
    ready_ = true;
    emit ready();
}

void MPRISPlayerWatcher::nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    if (!isPlayerName(name)) return;
    // A non-empty old owner means the name left or changed hands. Its pending load is dropped, so
    // late answers are ignored, and on a handover the name is loaded again below under the new
    // owner.
    if (!oldOwner.isEmpty()) {
        const std::string key = name.toStdString();
        loading_.erase(key);
        if (players_.erase(key) != 0) emit playerChanged(name);
        checkReady();
    }
    if (!newOwner.isEmpty()) appeared(name, newOwner);
}

// Replaces any earlier entry for the name with a fresh one, and the new generation makes answers
// for the earlier one stale; an empty owner makes load() ask the bus for it first.
void MPRISPlayerWatcher::appeared(const QString& name, const QString& owner) {
    const std::string key = name.toStdString();
    Player player;
    player.busName = key;
    player.owner = owner;
    players_[key] = std::move(player);
    loading_[key] = {++generation_, 0};
    load(key);
}

void MPRISPlayerWatcher::load(const std::string& key) {
    const QString name = QString::fromStdString(key);
    // References into std::map stay valid while other keys are inserted, so pending can be raised
    // across the calls below.
    auto& [generation, pending] = loading_[key];
    const int current = generation;
    // Expected answers: 3 for a name found by the listing, whose owner is unknown, and 2 for one
    // that arrived through NameOwnerChanged with its owner.
    if (players_[key].owner.isEmpty()) {
        ++pending;
        auto* owner = ask(MPRISDBus::busService, MPRISDBus::busInterface, "GetNameOwner", {name});
        connect(owner, &QDBusPendingCallWatcher::finished, this, [this, key, current](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QString> reply = *call;
            const auto it = loading_.find(key);
            // An answer for a removed player or for an older appearance is dropped without being
            // counted.
            if (it == loading_.end() || it->second.first != current) return;
            // Until this answer the owner is empty, so ownedBy refuses every signal from the
            // player.
            if (!reply.isError()) players_[key].owner = reply.value();
            answered(key, current);
        });
    }
    pending += 2;
    auto* all = ask(name, MPRISDBus::propertiesInterface, "GetAll", {QString(MPRISDBus::playerInterface)});
    connect(all, &QDBusPendingCallWatcher::finished, this, [this, key, current](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        const auto it = loading_.find(key);
        if (it == loading_.end() || it->second.first != current) return;
        if (!reply.isError()) {
            MPRISPlayerState& state = players_[key].state;
            MPRISPropertyChange known = MPRISDBus::change(reply.value());
            // Anything a signal already told is newer.
            for (const auto& [property, value] : state.values) known.values.erase(property);
            if (!state.metadata.empty()) known.metadata.reset();
            state.apply(known);
        }
        answered(key, current);
    });
    auto* desktop =
        ask(name, MPRISDBus::propertiesInterface, "Get", {QString(MPRISDBus::rootInterface), QString("DesktopEntry")});
    connect(desktop, &QDBusPendingCallWatcher::finished, this, [this, key, current](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        const auto it = loading_.find(key);
        if (it == loading_.end() || it->second.first != current) return;
        // A failed Get leaves desktopEntry as it was; failures still count as answers, so a player
        // whose calls all fail still ends up loaded.
        if (!reply.isError()) players_[key].desktopEntry = textOf(reply.value().variant());
        answered(key, current);
    });
}

void MPRISPlayerWatcher::answered(const std::string& key, int generation) {
    auto it = loading_.find(key);
    // Only the last expected answer of the current generation gets past this: with 3 pending, the
    // third answer brings the count from 1 to 0.
    if (it == loading_.end() || it->second.first != generation || --it->second.second > 0) return;
    loading_.erase(it);
    players_[key].loaded = true;
    emit playerChanged(QString::fromStdString(key));
    checkReady();
}

MPRISPlayerWatcher::Player* MPRISPlayerWatcher::ownedBy(const std::string& name, const QString& sender) {
    const auto it = players_.find(name);
    // An unknown owner never matches, not even an empty sender.
    if (it == players_.end() || it->second.owner.isEmpty() || it->second.owner != sender) return nullptr;
    return &it->second;
}

void MPRISPlayerWatcher::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated, const QDBusMessage& message) {
    // The subscription takes PropertiesChanged for any interface at the MPRIS path; only the
    // player and root interfaces matter here.
    const bool player = interface == QLatin1String(MPRISDBus::playerInterface);
    const bool root = interface == QLatin1String(MPRISDBus::rootInterface);
    if (!player && !root) return;
    // Collected first: a name may belong to the sender more than once (rare), and emits may reenter.
    std::vector<std::string> names;
    for (const auto& [name, entry] : players_) {
        if (ownedBy(name, message.service())) names.push_back(name);
    }
    for (const std::string& name : names) {
        Player* entry = ownedBy(name, message.service());
        if (!entry) continue;
        if (root) {
            // On the root interface only DesktopEntry is followed, and a value that is not text
            // sets it to nothing.
            if (changed.contains("DesktopEntry")) entry->desktopEntry = textOf(changed.value("DesktopEntry"));
            if (invalidated.contains("DesktopEntry")) entry->desktopEntry.reset();
        } else {
            entry->state.apply(MPRISDBus::change(changed, invalidated));
        }
        // Before loading, changes are only stored, because the first playerChanged comes from
        // answered(). Root changes, and player changes with nothing invalidated, are announced at
        // once.
        if (!player || invalidated.isEmpty() || !entry->loaded) {
            if (entry->loaded) emit playerChanged(QString::fromStdString(name));
            continue;
        }
        // Properties said to have changed without their values: read them all again.
        const QString owner = entry->owner;
        auto* all = ask(QString::fromStdString(name), MPRISDBus::propertiesInterface, "GetAll",
                        {QString(MPRISDBus::playerInterface)});
        connect(all, &QDBusPendingCallWatcher::finished, this, [this, name, owner](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            Player* again = ownedBy(name, owner);
            if (!again) return;
            const QDBusPendingReply<QVariantMap> reply = *call;
            if (!reply.isError()) again->state.apply(MPRISDBus::change(reply.value()));
            emit playerChanged(QString::fromStdString(name));
        });
    }
}

void MPRISPlayerWatcher::seeked(qlonglong position, const QDBusMessage& message) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : players_) {
        if (ownedBy(name, message.service())) names.push_back(name);
    }
    for (const std::string& name : names) {
        Player* entry = ownedBy(name, message.service());
        if (!entry) continue;
        // Stored whether or not the player is loaded; only a loaded player announces the jump.
        entry->state.values["Position"] = std::int64_t{position};
        if (entry->loaded) emit playerSeeked(QString::fromStdString(name));
    }
}

void MPRISPlayerWatcher::readPosition(const std::string& busName, std::function<void(std::optional<MPRISValue>)> done) {
    // An unknown player is answered at once, before this returns; otherwise done runs later, from
    // the reply.
    if (players_.count(busName) == 0) {
        done(std::nullopt);
        return;
    }
    auto* get = ask(QString::fromStdString(busName), MPRISDBus::propertiesInterface, "Get",
                    {QString(MPRISDBus::playerInterface), QString("Position")});
    connect(get, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            done(std::nullopt);
            return;
        }
        // The value goes through value(), so its wire type decides whether it arrives as int64,
        // uint64 or another alternative.
        done(MPRISDBus::value(reply.value().variant()));
    });
}

void MPRISPlayerWatcher::callPlayer(const std::string& busName, const QString& method,
                                    std::function<void(std::optional<std::string> error)> done) {
    // Unlike readPosition, the name is not checked against the known players; any bus name is
    // called.
    auto* reply = ask(QString::fromStdString(busName), MPRISDBus::playerInterface, method, {});
    connect(reply, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (!call->isError()) {
            done(std::nullopt);
            return;
        }
        const QDBusError error = call->error();
        // The error text is the D-Bus error name, a colon, and the message.
        done((error.name() + ": " + error.message()).toStdString());
    });
}

}  // namespace kelo

// Its own moc, kept out of the library's shared moc object: the adapter links
// this reader alone, without the rest of the platform's Qt objects.
#include "moc_MPRISPlayerWatcher.cpp"
