/*
 * Tracks which directory players own an MPRIS name on the session bus, and turns owner changes
 * into launched and terminated signals per bundle identifier. The constructor subscribes to
 * NameOwnerChanged before it asks for the name listing, so no change can fall between the two;
 * both routes feed nameAppeared and nameVanished. A name maps to a bundle either directly through
 * the directory or through an asynchronous DesktopEntry query. owners_ holds the resolved names,
 * and a bundle counts as running while any name maps to it.
 */
#include "Kelo/platform/RunningApplications.hpp"

#include "Kelo/platform/MPRISDBus.hpp"

#include <algorithm>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kelo {

namespace {

// How long the listing and a player's DesktopEntry may take.
constexpr int replyTimeoutMs = 5000;

}  // namespace

RunningApplications::RunningApplications(const QDBusConnection& bus, PlayerDirectory directory, QObject* parent)
    : QObject(parent),
      bus_(bus),
      directory_(std::move(directory)) {
    if (!MPRISDBus::usable(bus_)) {
        // Without a usable bus there is nothing to wait for: the object is ready at once, no ready
        // signal is sent, and isRunning stays false.
        ready_ = true;
        return;
    }
    bus_.connect(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "NameOwnerChanged", this,
                 SLOT(nameOwnerChanged(QString, QString, QString)));
    const auto list =
        QDBusMessage::createMethodCall(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "ListNames");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(list, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) { listed(call); });
}

RunningApplications::~RunningApplications() {
    if (bus_.isConnected()) {
        bus_.disconnect(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "NameOwnerChanged", this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));
    }
}

bool RunningApplications::isRunning(const std::string& bundleID) const {
    return std::any_of(owners_.begin(), owners_.end(), [&](const auto& entry) { return entry.second == bundleID; });
}

void RunningApplications::listed(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    // Names only join here: one that left meanwhile was seen leaving.
    if (!reply.isError()) {
        for (const QString& name : reply.value()) {
            // A name that NameOwnerChanged already added, or is still resolving, is skipped so it
            // is not announced twice.
            if (isPlayerName(name) && owners_.count(name) == 0 && resolving_.count(name) == 0) nameAppeared(name);
        }
    }
    // Ready is reached even when the listing failed, so isReady does not stay false forever.
    ready_ = true;
    emit ready();
}

void RunningApplications::nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    if (!isPlayerName(name)) return;
    // A handover between two owners carries both owners and is handled as a vanish followed by an
    // appearance.
    if (!oldOwner.isEmpty()) nameVanished(name);
    if (!newOwner.isEmpty()) nameAppeared(name);
}

bool RunningApplications::isPlayerName(const QString& name) const {
    if (!name.startsWith(QLatin1String("org.mpris.MediaPlayer2."))) return false;
    const std::string wellKnown(PlayerDirectory::wellKnownName(name.toStdString()));
    const auto& entries = directory_.entries();
    // The name is first reduced with wellKnownName, then matched against the directory's bus
    // names; a player absent from the directory is ignored.
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.busName == wellKnown; });
}

void RunningApplications::nameAppeared(const QString& name) {
    if (const auto bundleID = directory_.bundleIDForBusName(name.toStdString())) {
        add(name, *bundleID);
        return;
    }
    // Several players share this name (Chromium's browsers): the player says which it is.
    const int generation = ++generation_;
    resolving_[name] = generation;
    auto get = QDBusMessage::createMethodCall(name, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "Get");
    get << QString(MPRISDBus::rootInterface) << QStringLiteral("DesktopEntry");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name, generation](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const auto it = resolving_.find(name);
        if (it == resolving_.end() || it->second != generation) return;  // gone, or came again since
        resolving_.erase(it);
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) return;
        const QVariant entry = reply.value().variant();
        // A DesktopEntry of any type other than a string leaves the name unresolved.
        if (entry.metaType() != QMetaType::fromType<QString>()) return;
        if (const auto bundleID = directory_.bundleIDForBusName(name.toStdString(), entry.toString().toStdString())) {
            add(name, *bundleID);
        }
    });
}

void RunningApplications::nameVanished(const QString& name) {
    resolving_.erase(name);
    const auto it = owners_.find(name);
    if (it == owners_.end()) return;
    const std::string bundleID = it->second;
    owners_.erase(it);
    // terminated is sent only when this was the bundle's last name: of two VLC instances, the
    // first to leave sends nothing.
    if (!isRunning(bundleID)) emit terminated(QString::fromStdString(bundleID));
}

void RunningApplications::add(const QString& name, const std::string& bundleID) {
    const bool wasRunning = isRunning(bundleID);
    owners_[name] = bundleID;
    // launched is sent only for a bundle's first name; owners_[name] also overwrites the bundle of
    // a name that is added again.
    if (!wasRunning) emit launched(QString::fromStdString(bundleID));
}

}  // namespace kelo
