#pragma once

#include "core/support/Date.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;
Q_MOC_INCLUDE(<QDBusMessage>)

namespace kelo {

class DiagnosticsLog;
class SessionBus;

// One program's launcher counter as last published.
struct LauncherEntry {
    std::string appURI;  // "application://<desktop id>"
    // The count's decimal text; none until a whole number arrived.
    std::optional<std::string> countText;
    bool countVisible = false;
    bool urgent = false;
    std::string sender;  // the publisher's unique bus name
    Date time;  // of its last update
    // Whether the publisher's executable is Slack's; none while unknown.
    std::optional<bool> senderIsSlack;
    bool operator==(const LauncherEntry&) const = default;
};

// What one reading of the counters found.
struct LauncherEntryReading {
    // A session bus is connected.
    bool connected = false;
    // The bus daemon answered a ping in time.
    bool busAnswered = false;
    // While listening: 0 subscribed, -25211 the match rule was refused,
    // -25204 it timed out. None when not listening (or not asked yet).
    std::optional<int> subscribeError;
    // The counters believed, oldest update first: a counter naming Slack is
    // here only when its publisher runs Slack's executable.
    std::vector<LauncherEntry> entries;
};

// The counters programs publish for their launcher icons on the session bus
// (com.canonical.Unity.LauncherEntry's Update signal).
class LauncherEntryWatching {
public:
    virtual ~LauncherEntryWatching() = default;
    // Main thread, no bus call: starts or stops listening.
    virtual void setActive(bool active) = 0;
    // Whether a session bus is connected; any thread, no bus call.
    virtual bool isConnected() const = 0;
    // Blocking, each bus call bounded by `callTimeoutMs`: never on the main thread.
    virtual LauncherEntryReading read() = 0;

    static constexpr int callTimeoutMs = 1500;
};

// Over the session bus Kelo was handed. While active it listens to Update
// from any sender, keeps one entry per app_uri (merging the properties each
// update carries) and drops a sender's entries when it leaves the bus.
//
// Programs built on libunity publish only while the name com.canonical.Unity
// has an owner, so while active the watcher asks for that name, never
// queued and allowing replacement: it takes it only when nobody holds it,
// and a real launcher takes it back. The name is released when it stops.
class LauncherEntryWatcher final : public QObject, public LauncherEntryWatching {
    Q_OBJECT
public:
    LauncherEntryWatcher(std::shared_ptr<SessionBus> bus, DiagnosticsLog& log, DateClock clock = currentDate);
    ~LauncherEntryWatcher() override;

    void setActive(bool active) override;
    bool isConnected() const override;
    LauncherEntryReading read() override;

    static constexpr const char* launcherName = "com.canonical.Unity";
    static constexpr const char* entryInterface = "com.canonical.Unity.LauncherEntry";

    // The entries kept now, for tests (main thread).
    std::vector<LauncherEntry> entries() const;

private slots:
    void update(const QDBusMessage& message);
    void senderLeft(const QString& name);

private:
    // Answers whether the sender runs Slack; none without an answer in time,
    // false also for a sender that already left (its entries go).
    std::optional<bool> checkSender(const std::string& sender, bool& gone);
    void setUp(unsigned generation);
    void dropSender(const std::string& sender);

    std::shared_ptr<SessionBus> bus_;
    DiagnosticsLog& log_;
    DateClock clock_;
    QDBusServiceWatcher* senders_ = nullptr;

    mutable std::mutex mutex_;
    bool active_ = false;
    unsigned generation_ = 0;
    bool setUpDone_ = false;
    std::optional<int> subscribeError_;
    bool matchAdded_ = false;
    bool ownsName_ = false;
    std::vector<LauncherEntry> entries_;
    // Unique names are never reused on a bus, so an answer holds for the name's life.
    std::map<std::string, bool> senderIsSlack_;
};

}  // namespace kelo
