#pragma once

#include "core/music/PlayerDirectory.hpp"

#include <map>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <set>
#include <string>

class QDBusPendingCallWatcher;

namespace kelo {

// Which players run, by bundle identifier, as the session bus tells: a player
// runs while its MPRIS name (or an ".instance…" form of it) has an owner.
// Players without a Linux form (no PlayerDirectory entry) never run.
//
// Main thread only, and it never waits on the bus: it follows NameOwnerChanged
// and, once, an asynchronous listing of the names present at the start. A
// player found by that listing is announced with `launched`, since nothing
// could know of it earlier. Without a bus nothing runs (logged once).
class RunningApplications final : public QObject {
    Q_OBJECT
public:
    RunningApplications(const QDBusConnection& bus, PlayerDirectory directory, QObject* parent = nullptr);
    ~RunningApplications() override;

    bool isRunning(const std::string& bundleID) const;
    // The first listing has arrived (or there is no bus): isRunning is complete.
    bool isReady() const { return ready_; }

signals:
    void launched(const QString& bundleID);
    void terminated(const QString& bundleID);
    void ready();

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void listed(QDBusPendingCallWatcher* call);
    // A player's name appeared; shared names first ask the player which one it is.
    void nameAppeared(const QString& name);
    void nameVanished(const QString& name);
    void add(const QString& name, const std::string& bundleID);
    bool isPlayerName(const QString& name) const;

    QDBusConnection bus_;
    PlayerDirectory directory_;
    bool ready_ = false;
    // Owned player names and whose they are.
    std::map<QString, std::string> owners_;
    // Names whose DesktopEntry is being asked, with the generation of that appearance.
    std::map<QString, int> resolving_;
    int generation_ = 0;
};

}  // namespace kelo
