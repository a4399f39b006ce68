/*
 * Finds which MPRIS player on the session bus belongs to an application and brings its window
 * forward. raise() lists the bus names and asks each `org.mpris.MediaPlayer2.*` name for its
 * DesktopEntry. Once all have answered, it identifies them, takes the first match in sorted order,
 * and asks for CanRaise and then Raise. Failing those, it asks the bus for the owner's process id.
 * One shared Request carries the state through these asynchronous callbacks, and `finish` makes
 * sure `done` runs at most once.
 */
#include "Kelo/platform/PlayerRaising.hpp"

#include "core/nowplaying/AdapterPayloadWriter.hpp"
#include "Kelo/platform/MPRISDBus.hpp"

#include <map>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

namespace kelo {

namespace {

// Only names with this prefix are considered players; the rest of ListNames' answer is discarded.
constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";

// Runs `then(reply)` when the call answers or gives up.
template <typename Then>
void whenAnswered(QObject* context, const QDBusPendingCall& call, Then then) {
    // Parenting the watcher to `context`, and using `context` as the connection's receiver, means
    // that no callback runs after the raiser is destroyed. deleteLater frees each watcher once its
    // answer is handled.
    auto* watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then](QDBusPendingCallWatcher*) {
        watcher->deleteLater();
        // A timeout or error also arrives here, as an error message, so every call leads to
        // exactly one `then`.
        then(QDBusMessage(watcher->reply()));
    });
}

// Properties.Get answers with a variant wrapped in QDBusVariant; this unwraps it. An error reply
// or an empty reply yields nullopt.
std::optional<QVariant> propertyOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    QVariant value = reply.arguments().front();
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

}  // namespace

// Held by shared_ptr in every pending lambda, so it lives until the last answer for this raise()
// is handled.
struct MPRISPlayerRaiser::Request {
    std::string bundleID;
    std::function<void(Outcome)> done;
    // `waiting` counts the DesktopEntry answers still due. `finished` guards `done` against a
    // second call.
    QStringList names;  // the candidates, sorted
    std::map<QString, std::optional<std::string>> desktopEntries;
    int waiting = 0;
    QString match;
    bool finished = false;
};

MPRISPlayerRaiser::MPRISPlayerRaiser(const QDBusConnection& bus, PlayerDirectory directory, QObject* parent)
    : QObject(parent),
      bus_(bus),
      directory_(std::move(directory)) {}

void MPRISPlayerRaiser::raise(const std::string& bundleID, std::function<void(Outcome)> done) {
    auto request = std::make_shared<Request>();
    request->bundleID = bundleID;
    request->done = std::move(done);
    if (!MPRISDBus::usable(bus_)) {
        // Deferred through the event loop, so `done` still runs after raise() returns, with the
        // default notRunning outcome.
        QTimer::singleShot(0, this, [this, request] { finish(request, {}); });
        return;
    }
    const QDBusMessage list =
        QDBusMessage::createMethodCall(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, "ListNames");
    whenAnswered(this, bus_.asyncCall(list, callTimeoutMs), [this, request](const QDBusMessage& reply) {
        QStringList names;
        // A failed or timed-out ListNames leaves `names` empty, which ends as notRunning.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            names = reply.arguments().front().toStringList();
        }
        listed(request, names);
    });
}

void MPRISPlayerRaiser::listed(const std::shared_ptr<Request>& request, const QStringList& names) {
    for (const QString& name : names) {
        if (name.startsWith(kPrefix)) request->names.push_back(name);
    }
    // Sorting fixes the order, so when two players match, the same one is chosen each time.
    request->names.sort();
    if (request->names.isEmpty()) {
        finish(request, {});
        return;
    }
    // Each player tells its DesktopEntry, which names players the directory does not know.
    request->waiting = static_cast<int>(request->names.size());
    for (const QString& name : request->names) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(name, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "Get");
        get << QString(MPRISDBus::rootInterface) << QStringLiteral("DesktopEntry");
        whenAnswered(this, bus_.asyncCall(get, callTimeoutMs), [this, request, name](const QDBusMessage& reply) {
            const std::optional<QVariant> value = propertyOf(reply);
            // Only a string counts. A value of any other type is stored as nullopt, and the name
            // is then identified without a DesktopEntry.
            if (value && value->typeId() == QMetaType::QString) {
                request->desktopEntries[name] = value->toString().toStdString();
            } else {
                request->desktopEntries[name] = std::nullopt;
            }
            if (--request->waiting == 0) identified(request);
        });
    }
}

void MPRISPlayerRaiser::identified(const std::shared_ptr<Request>& request) {
    for (const QString& name : request->names) {
        // Identified the same way the now-playing adapter does it. For example,
        // "org.mpris.MediaPlayer2.radio" with an unusable DesktopEntry becomes "mpris.radio".
        const std::string id =
            AdapterPayloadWriter::bundleIdentifier(name.toStdString(), request->desktopEntries[name], directory_);
        if (id == request->bundleID) {
            request->match = name;
            askCanRaise(request);
            return;
        }
    }
    // No candidate matched the requested id: the default outcome, notRunning.
    finish(request, {});
}

void MPRISPlayerRaiser::askCanRaise(const std::shared_ptr<Request>& request) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(request->match, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "Get");
    get << QString(MPRISDBus::rootInterface) << QStringLiteral("CanRaise");
    whenAnswered(this, bus_.asyncCall(get, callTimeoutMs), [this, request](const QDBusMessage& reply) {
        const std::optional<QVariant> value = propertyOf(reply);
        // A missing, non-boolean or false CanRaise skips Raise and goes straight to asking for the
        // process.
        if (!value || value->typeId() != QMetaType::Bool || !value->toBool()) {
            askProcess(request);
            return;
        }
        const QDBusMessage raise =
            QDBusMessage::createMethodCall(request->match, MPRISDBus::objectPath, MPRISDBus::rootInterface, "Raise");
        whenAnswered(this, bus_.asyncCall(raise, callTimeoutMs), [this, request](const QDBusMessage& answer) {
            // A Raise that errs or times out also falls back to the process, so the caller can
            // still act.
            if (answer.type() == QDBusMessage::ReplyMessage) {
                finish(request, {Outcome::Kind::raised, std::nullopt});
            } else {
                askProcess(request);
            }
        });
    });
}

void MPRISPlayerRaiser::askProcess(const std::shared_ptr<Request>& request) {
    QDBusMessage ask = QDBusMessage::createMethodCall(MPRISDBus::busService, MPRISDBus::busPath,
                                                      MPRISDBus::busInterface, "GetConnectionUnixProcessID");
    ask << request->match;
    whenAnswered(this, bus_.asyncCall(ask, callTimeoutMs), [this, request](const QDBusMessage& reply) {
        Outcome outcome{Outcome::Kind::process, std::nullopt};
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            bool ok = false;
            const uint pid = reply.arguments().front().toUInt(&ok);
            // The pid is kept only if it is non-zero and fits in std::int32_t. Otherwise the
            // outcome is still `process`, with no pid.
            if (ok && pid > 0 && pid <= 0x7fffffffu) outcome.pid = static_cast<std::int32_t>(pid);
        }
        finish(request, outcome);
    });
}

void MPRISPlayerRaiser::finish(const std::shared_ptr<Request>& request, Outcome outcome) {
    // A repeated finish is ignored. After this, later answers for the same request cannot call
    // `done` again.
    if (request->finished) return;
    request->finished = true;
    if (request->done) request->done(outcome);
}

}  // namespace kelo
