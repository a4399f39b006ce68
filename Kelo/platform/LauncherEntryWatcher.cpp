/*
 * Listens for launcher counter updates on the session bus and decides which of them to believe. On
 * the main thread, setActive() turns listening on and off, and update() merges each Update signal
 * into one entry per app URI. read() runs on another thread: it sets up the match rule and
 * launcher name once per activation, asks the bus daemon which executable each new publisher runs,
 * and keeps Slack-named counters only from Slack's executable. A mutex guards all shared state,
 * and a generation counter lets a stop undo a setup that was still running.
 */
#include "Kelo/platform/LauncherEntryWatcher.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/slack/LauncherCounter.hpp"
#include "core/slack/SlackDockMatcher.hpp"
#include "Kelo/platform/SessionBus.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <unistd.h>

namespace kelo {

namespace {

constexpr const char* kCategory = "slack";
constexpr const char* kDBusService = "org.freedesktop.DBus";
constexpr const char* kDBusPath = "/org/freedesktop/DBus";
constexpr const char* kDBusInterface = "org.freedesktop.DBus";
// The rule that setUp adds with AddMatch and that a stop removes with RemoveMatch.
constexpr const char* kMatchRule = "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'";
// RequestName flags: allow replacement, do not queue. Never "replace existing".
constexpr unsigned kNameFlags = 0x1 | 0x4;
// The value RequestName replies with when the caller became the primary owner.
constexpr unsigned kPrimaryOwner = 1;
// The codes a reading reports in subscribeError for a refused and for a timed-out AddMatch.
constexpr int kRefused = -25211;
constexpr int kTimedOut = -25204;

QDBusMessage busCall(const char* method) {
    return QDBusMessage::createMethodCall(kDBusService, kDBusPath, kDBusInterface, method);
}

// Only these error names count as time-outs; any other error reply is a refusal in setUp and a
// non-Slack answer in checkSender.
bool timedOut(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage && (reply.errorName() == "org.freedesktop.DBus.Error.NoReply" ||
                                                          reply.errorName() == "org.freedesktop.DBus.Error.Timeout" ||
                                                          reply.errorName() == "org.freedesktop.DBus.Error.TimedOut");
}

template <typename T>
std::string decimal(T value) {
    // 24 characters hold any 64-bit value with its sign (at most 20 digits), so to_chars never
    // runs out of room.
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// Any whole number's decimal text; other types give none.
std::optional<std::string> countText(const QVariant& value) {
    // Signed types widen through long long and unsigned ones through unsigned long long, so no
    // listed value changes sign or is cut; for example, a UInt 4294967295 gives "4294967295".
    switch (value.metaType().id()) {
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return decimal(value.toLongLong());
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return decimal(value.toULongLong());
        default:
            return std::nullopt;
    }
}

std::optional<bool> flag(const QVariant& value) {
    // Only a real boolean is taken; an integer 1 gives none and leaves the entry's flag unchanged.
    if (value.metaType().id() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

// The executable a process runs, from the kernel's link; empty when unreadable.
std::string executableOf(std::uint32_t pid) {
    const std::string link = "/proc/" + decimal(pid) + "/exe";
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    // readlink adds no terminator and truncates silently, so a length that fills the whole buffer
    // is treated as unreadable too.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

LauncherEntryWatcher::LauncherEntryWatcher(std::shared_ptr<SessionBus> bus, DiagnosticsLog& log, DateClock clock)
    : bus_(std::move(bus)),
      log_(log),
      clock_(std::move(clock)) {
    // The service watcher reports publishers leaving the bus; without a bus there is no watcher
    // and senders_ stays null.
    if (bus_) {
        senders_ = new QDBusServiceWatcher(this);
        senders_->setConnection(bus_->connection());
        senders_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(senders_, &QDBusServiceWatcher::serviceUnregistered, this, &LauncherEntryWatcher::senderLeft);
    }
}

LauncherEntryWatcher::~LauncherEntryWatcher() {
    // If still active, stopping here sends RemoveMatch and ReleaseName for whatever the last setup
    // acquired.
    setActive(false);
}

bool LauncherEntryWatcher::isConnected() const {
    return bus_ && bus_->connection().isConnected();
}

void LauncherEntryWatcher::setActive(bool active) {
    std::unique_lock lock(mutex_);
    if (active == active_) return;
    active_ = active;
    // A new generation makes any setUp still running on a reading thread find itself stale and
    // undo its work.
    ++generation_;
    if (!bus_) return;
    QDBusConnection connection = bus_->connection();
    if (active) {
        // Starting only connects the local slot; AddMatch and RequestName are blocking calls and
        // are left to the next read().
        setUpDone_ = false;
        subscribeError_.reset();
        lock.unlock();
        connection.connect(QString(), QString(), entryInterface, "Update", this, SLOT(update(QDBusMessage)));
        return;
    }
    // The flags are read and cleared under the lock, and the bus messages are sent after it is
    // released.
    const bool removeMatch = matchAdded_;
    const bool release = ownsName_;
    matchAdded_ = ownsName_ = setUpDone_ = false;
    subscribeError_.reset();
    entries_.clear();
    senderIsSlack_.clear();
    lock.unlock();
    connection.disconnect(QString(), QString(), entryInterface, "Update", this, SLOT(update(QDBusMessage)));
    if (senders_) senders_->setWatchedServices({});
    // Sent without waiting: the main thread never blocks on the bus.
    if (removeMatch) connection.send(busCall("RemoveMatch") << QString(kMatchRule));
    if (release) connection.send(busCall("ReleaseName") << QString(launcherName));
}

std::vector<LauncherEntry> LauncherEntryWatcher::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void LauncherEntryWatcher::update(const QDBusMessage& message) {
    // Only a string followed by a dictionary of variants, exactly two arguments, is accepted;
    // anything else is ignored.
    if (message.signature() != "sa{sv}") return;
    const QList<QVariant> args = message.arguments();
    if (args.size() != 2) return;
    const std::string uri = args[0].toString().toStdString();
    if (!LauncherCounter::desktopID(uri)) return;
    const QVariantMap properties = qdbus_cast<QVariantMap>(args[1]);
    const std::string sender = message.service().toStdString();

    std::unique_lock lock(mutex_);
    // An update queued before setActive(false) is dropped here.
    if (!active_) return;
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&uri](const LauncherEntry& entry) { return entry.appURI == uri; });
    LauncherEntry entry;
    // The entry is taken out and re-added at the end, so entries_ stays ordered by last update:
    // with A then B kept, an update for A leaves B, A.
    if (found != entries_.end()) {
        entry = std::move(*found);
        entries_.erase(found);
        // Another publisher for the same program starts from nothing.
        if (entry.sender != sender) entry = LauncherEntry{};
    }
    entry.appURI = uri;
    entry.sender = sender;
    entry.time = clock_();
    // Properties absent from this update keep their earlier values, since an update may carry only
    // some of them.
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = it.value();
        if (it.key() == "count") {
            // A count of another type leaves the last one as it was.
            if (auto text = countText(value)) entry.countText = std::move(text);
        } else if (it.key() == "count-visible") {
            if (auto on = flag(value)) entry.countVisible = *on;
        } else if (it.key() == "urgent") {
            if (auto on = flag(value)) entry.urgent = *on;
        }
    }
    std::optional<std::string> evicted;
    // At the cap, the oldest entry goes to make room.
    if (entries_.size() >= LauncherCounter::maxEntries) {
        evicted = entries_.front().sender;
        entries_.erase(entries_.begin());
    }
    entries_.push_back(std::move(entry));
    // A sender left without entries is no longer watched.
    if (evicted && std::none_of(entries_.begin(), entries_.end(),
                                [&evicted](const LauncherEntry& e) { return e.sender == *evicted; })) {
        senderIsSlack_.erase(*evicted);
    } else {
        // The evicted sender still has entries, so it stays watched.
        evicted.reset();
    }
    lock.unlock();
    // Watched names are changed outside the lock, and each sender is added only once.
    if (!senders_) return;
    if (evicted) senders_->removeWatchedService(QString::fromStdString(*evicted));
    if (!senders_->watchedServices().contains(message.service())) senders_->addWatchedService(message.service());
}

void LauncherEntryWatcher::senderLeft(const QString& name) {
    // Fires when a watched unique name leaves the bus; its entries and its cached answer go with
    // it.
    if (senders_) senders_->removeWatchedService(name);
    dropSender(name.toStdString());
}

void LauncherEntryWatcher::dropSender(const std::string& sender) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&sender](const LauncherEntry& entry) { return entry.sender == sender; });
    senderIsSlack_.erase(sender);
}

void LauncherEntryWatcher::setUp(unsigned generation) {
    QDBusConnection connection = bus_->connection();
    // These are blocking calls on the reading thread, each bounded by callTimeoutMs; RequestName
    // is asked only after AddMatch succeeded.
    const QDBusMessage added = connection.call(busCall("AddMatch") << QString(kMatchRule), QDBus::Block, callTimeoutMs);
    int error = 0;
    if (added.type() == QDBusMessage::ErrorMessage) error = timedOut(added) ? kTimedOut : kRefused;
    bool owns = false;
    if (error == 0) {
        const QDBusMessage named =
            connection.call(busCall("RequestName") << QString(launcherName) << kNameFlags, QDBus::Block, callTimeoutMs);
        // Any other reply, including an existing owner or an error, leaves the name unowned here.
        owns = named.type() == QDBusMessage::ReplyMessage && !named.arguments().isEmpty() &&
               named.arguments().front().toUInt() == kPrimaryOwner;
    }
    std::unique_lock lock(mutex_);
    // setActive changed generation_ while the calls ran, so their results must not be recorded.
    if (generation != generation_ || !active_) {
        // Stopped meanwhile: undo what this reading set up.
        lock.unlock();
        if (error == 0) connection.send(busCall("RemoveMatch") << QString(kMatchRule));
        if (owns) connection.send(busCall("ReleaseName") << QString(launcherName));
        return;
    }
    // A refusal is also marked done, so it is not retried until the next activation.
    subscribeError_ = error;
    matchAdded_ = error == 0;
    ownsName_ = owns;
    // A time-out is asked again at the next reading.
    setUpDone_ = error != kTimedOut;
    if (error == 0) {
        log_.log(kCategory, owns ? "ouvindo os contadores; o Kelo ficou com o nome com.canonical.Unity"
                                 : "ouvindo os contadores; com.canonical.Unity já tem dono");
    }
}

std::optional<bool> LauncherEntryWatcher::checkSender(const std::string& sender, bool& gone) {
    gone = false;
    // The bus daemon gives the sender's process ID, and /proc then gives its executable.
    const QDBusMessage reply = bus_->connection().call(
        busCall("GetConnectionUnixProcessID") << QString::fromStdString(sender), QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (timedOut(reply)) return std::nullopt;
        // Only NameHasNoOwner marks the sender as gone; other errors give a plain false, which
        // read() caches.
        gone = reply.errorName() == "org.freedesktop.DBus.Error.NameHasNoOwner";
        return false;
    }
    const std::uint32_t pid = reply.arguments().front().toUInt();
    const std::string executable = executableOf(pid);
    return LauncherCounter::isSlackExecutable(executable);
}

LauncherEntryReading LauncherEntryWatcher::read() {
    LauncherEntryReading reading;
    // Each step stops early with what was learned so far: first when there is no bus, then when
    // the ping gets no answer.
    reading.connected = isConnected();
    if (!reading.connected) return reading;
    QDBusConnection connection = bus_->connection();
    const QDBusMessage ping =
        connection.call(QDBusMessage::createMethodCall(kDBusService, kDBusPath, "org.freedesktop.DBus.Peer", "Ping"),
                        QDBus::Block, callTimeoutMs);
    reading.busAnswered = ping.type() == QDBusMessage::ReplyMessage;
    if (!reading.busAnswered) return reading;

    std::unique_lock lock(mutex_);
    if (!active_) return reading;
    // Setup runs at most once per activation unless it timed out. The lock is released around it
    // because its bus calls block, and the captured generation tells setUp whether a stop happened
    // meanwhile.
    if (!setUpDone_) {
        const unsigned generation = generation_;
        lock.unlock();
        setUp(generation);
        lock.lock();
    }
    reading.subscribeError = subscribeError_;
    // Copies are taken so that the bus calls below run without the lock and update() on the main
    // thread is not blocked.
    std::vector<LauncherEntry> entries = entries_;
    std::map<std::string, bool> known = senderIsSlack_;
    lock.unlock();

    // Each publisher is asked once; a bus that stops answering ends the round.
    bool answering = true;
    std::vector<std::string> goneSenders;
    for (LauncherEntry& entry : entries) {
        // A cached answer, or one learned earlier in this round, is reused without a bus call.
        if (auto it = known.find(entry.sender); it != known.end()) {
            entry.senderIsSlack = it->second;
            continue;
        }
        // After a time-out, the remaining unknown publishers get no answer in this reading.
        if (!answering) continue;
        bool gone = false;
        const std::optional<bool> slack = checkSender(entry.sender, gone);
        if (!slack) {
            answering = false;
            continue;
        }
        // A gone sender gets no cached answer; its entries are dropped below.
        if (gone) {
            goneSenders.push_back(entry.sender);
            continue;
        }
        known[entry.sender] = *slack;
        entry.senderIsSlack = slack;
        const auto desktop = LauncherCounter::desktopID(entry.appURI);
        if (!*slack && desktop && SlackDockMatcher::isSlackBundleID(LauncherCounter::bundleID(*desktop))) {
            log_.log(kCategory, "contador ignorado: " + DiagnosticsLog::sanitize(entry.appURI) + " veio de " +
                                    entry.sender + ", que não é o programa do Slack");
        }
    }
    // dropSender takes the mutex itself, so it runs before the lock is taken again.
    for (const std::string& sender : goneSenders) dropSender(sender);
    lock.lock();
    // Answers are kept only for senders that still have entries, and emplace never overwrites an
    // answer stored meanwhile.
    for (const auto& [sender, slack] : known) {
        const bool stillHere = std::any_of(entries_.begin(), entries_.end(),
                                           [&sender](const LauncherEntry& e) { return e.sender == sender; });
        if (stillHere) senderIsSlack_.emplace(sender, slack);
    }
    lock.unlock();

    for (LauncherEntry& entry : entries) {
        // Entries of senders found gone are left out of the reading.
        if (std::find(goneSenders.begin(), goneSenders.end(), entry.sender) != goneSenders.end()) continue;
        const auto desktop = LauncherCounter::desktopID(entry.appURI);
        const bool namesSlack = desktop && SlackDockMatcher::isSlackBundleID(LauncherCounter::bundleID(*desktop));
        // A counter naming Slack is believed only from Slack's own program.
        if (namesSlack && entry.senderIsSlack != true) continue;
        // Counters that do not name Slack pass whatever their publisher, and the reading keeps
        // entries_'s oldest-first order.
        reading.entries.push_back(std::move(entry));
    }
    return reading;
}

}  // namespace kelo
