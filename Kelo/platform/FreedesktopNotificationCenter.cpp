/*
 * Puts UserNotificationCenter on the session bus. The constructor subscribes to NameOwnerChanged
 * and the two notification signals, then asks GetNameOwner and ListActivatableNames; the center
 * counts as available with a known owner or an activatable name. add keeps requests in pending_ by
 * identifier, and arm schedules one job for the earliest due date. recheck, also run on wake and
 * clock set, hands due entries to deliver, which sends Notify at once once capabilities are known
 * or else queues the request behind a single GetCapabilities call. Each owner change bumps
 * generation_ and clears capabilities and server ids, so late answers for an earlier server are
 * not recorded.
 */
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/SystemClockWatch.hpp"

#include <algorithm>
#include <chrono>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace kelo {

namespace {

constexpr const char* notifyLogCategory = "notificacoes";
constexpr const char* busService = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";
constexpr const char* busInterface = "org.freedesktop.DBus";

// The picture as the "image-data" hint wants it: (iiibiiay), 8-bit RGBA rows.
QDBusArgument imageDataArgument(const QImage& icon) {
    // Converted so the bytes match the declared layout, and bytesPerLine goes as the rowstride
    // because scanlines may be padded.
    const QImage rgba = icon.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    // In order: width, height, rowstride, has alpha, bits per sample, channels; a 16x16 icon sends
    // 16, 16, 64, true, 8, 4.
    argument << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4;
    argument << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), static_cast<int>(rgba.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// No such service, and nothing to start one: the server is simply not there.
bool meansNoServer(const QDBusError& error) {
    // Either error says nobody owns the name; any other error is a failure of a server that is
    // there.
    return error.type() == QDBusError::ServiceUnknown ||
           error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

Date dueDate(const UserNotificationRequest::Trigger& trigger, Date now) {
    // An absolute date is used as given, even when already past, so it shows on the next recheck.
    if (const Date* date = std::get_if<Date>(&trigger)) return *date;
    double seconds = std::get<double>(trigger);
    // Negative and NaN intervals (NaN fails the comparison) become 0, due at once.
    if (!(seconds > 0)) seconds = 0;
    // A year is beyond anything asked of it; larger numbers would overflow the clock.
    seconds = std::min(seconds, 366.0 * 86400);
    // An interval of 30 gives now + 30 s; 1e12 is first clamped to 31622400 s.
    return now + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)) {
    // With this off, only wake and an explicit recheck catch a clock change.
    if (env_.watchClock) {
        clockWatch_ = std::make_unique<SystemClockWatch>();
        connect(clockWatch_.get(), &SystemClockWatch::clockSet, this, &FreedesktopNotificationCenter::recheck);
    }
    if (env_.desktopEvents) {
        connect(env_.desktopEvents, &DesktopEvents::didWake, this, &FreedesktopNotificationCenter::recheck);
    }
    // With no bus both start answers count as arrived, so capabilities answers unavailable at once
    // and available_ stays false.
    if (!env_.bus.isConnected()) {
        startAnswers_ = 2;
        return;
    }
    // The arg0 match limits this to changes of the notification service's own name.
    env_.bus.connect(busService, busPath, busInterface, "NameOwnerChanged", {serviceName}, QString(), this,
                     SLOT(nameOwnerChanged(QString, QString, QString)));
    // No sender in the match: the owner check below decides, for every signal.
    env_.bus.connect(QString(), objectPath, interfaceName, "ActionInvoked", this,
                     SLOT(notificationSignal(QDBusMessage)));
    env_.bus.connect(QString(), objectPath, interfaceName, "NotificationClosed", this,
                     SLOT(notificationSignal(QDBusMessage)));

    // The generation at ask time; the answer only sets the owner if no NameOwnerChanged came in
    // between.
    const int generation = generation_;
    auto owner = QDBusMessage::createMethodCall(busService, busPath, busInterface, "GetNameOwner");
    owner << QString(serviceName);
    // Parented to this, so an unfinished call dies with the center; the finished slot frees it
    // with deleteLater.
    auto* ownerCall = new QDBusPendingCallWatcher(env_.bus.asyncCall(owner, callTimeoutMs), this);
    connect(ownerCall, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // Counted even on error, so capabilities can tell an unanswered start from an absent
        // server.
        ++startAnswers_;
        const QDBusPendingReply<QString> reply = *call;
        // A change of owner seen meanwhile is newer than this answer.
        if (generation == generation_ && !reply.isError()) ownerIs(reply.value());
        setAvailability();
    });
    auto names = QDBusMessage::createMethodCall(busService, busPath, busInterface, "ListActivatableNames");
    auto* namesCall = new QDBusPendingCallWatcher(env_.bus.asyncCall(names, callTimeoutMs), this);
    connect(namesCall, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        ++startAnswers_;
        const QDBusPendingReply<QStringList> reply = *call;
        // On error activatable_ keeps its false.
        if (!reply.isError()) activatable_ = reply.value().contains(QLatin1String(serviceName));
        setAvailability();
    });
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() {
    // Nothing was connected in the constructor without a bus, so there is nothing to undo.
    if (!env_.bus.isConnected()) return;
    env_.bus.disconnect(busService, busPath, busInterface, "NameOwnerChanged", {serviceName}, QString(), this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));
    env_.bus.disconnect(QString(), objectPath, interfaceName, "ActionInvoked", this,
                        SLOT(notificationSignal(QDBusMessage)));
    env_.bus.disconnect(QString(), objectPath, interfaceName, "NotificationClosed", this,
                        SLOT(notificationSignal(QDBusMessage)));
}

bool FreedesktopNotificationCenter::isAvailable() const {
    return available_;
}

void FreedesktopNotificationCenter::post(std::function<void()> job) {
    // The QPointer drops the job when the center is destroyed before the executor runs it, so
    // completions never reach a dead center.
    env_.main.post([self = QPointer<FreedesktopNotificationCenter>(this), job = std::move(job)] {
        if (self) job();
    });
}

void FreedesktopNotificationCenter::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (name != QLatin1String(serviceName)) return;
    // Bumped before ownerIs, so GetNameOwner, GetCapabilities and Notify answers asked before this
    // change are not recorded.
    ++generation_;
    ownerIs(newOwner);
    setAvailability();
}

void FreedesktopNotificationCenter::ownerIs(const QString& owner) {
    // A repeated owner keeps the capabilities and the tracked server ids.
    if (owner == owner_) return;
    // A non-empty old owner means a server went: an empty new owner logs that it left, a non-empty
    // one logs a restart, and the first owner seen logs nothing.
    const bool vanished = !owner_.isEmpty();
    owner_ = owner;
    // Another server: its capabilities may differ, and the old one's ids mean nothing to it.
    capabilities_.reset();
    delivered_.clear();
    if (vanished) {
        env_.log.log(notifyLogCategory, owner_.isEmpty() ? "serviço de notificações saiu do barramento"
                                                         : "serviço de notificações reiniciado");
    }
}

void FreedesktopNotificationCenter::setAvailability() {
    // An activatable name counts without an owner, since the bus starts the server on the first
    // call.
    const bool available = !owner_.isEmpty() || activatable_;
    if (available == available_) return;
    available_ = available;
    // The callback fires only on a real change: a server that leaves after start gives true, then
    // false.
    if (onAvailabilityChanged) onAvailabilityChanged(available_);
}

void FreedesktopNotificationCenter::add(UserNotificationRequest request,
                                        std::function<void(const std::optional<std::string>&)> completion) {
    std::optional<std::string> error;
    // An empty identifier is rejected, and even that error arrives later through post, never
    // inside add.
    if (request.identifier.empty()) {
        error = "pedido sem identificador";
    } else {
        const Date due = dueDate(request.trigger, env_.now());
        // Copied because request is moved into the entry in the same statement.
        std::string identifier = request.identifier;
        // The same identifier overwrites its earlier pending entry, so each identifier is pending
        // at most once.
        pending_[identifier] = Pending{std::move(request), due};
        arm();
    }
    post([completion = std::move(completion), error] {
        if (completion) completion(error);
    });
}

void FreedesktopNotificationCenter::pendingIdentifiers(
    std::function<void(const std::vector<std::string>&)> completion) {
    std::vector<std::string> ids;
    ids.reserve(pending_.size());
    // Map order, so the identifiers come out sorted.
    for (const auto& [identifier, entry] : pending_) ids.push_back(identifier);
    post([completion = std::move(completion), ids = std::move(ids)] {
        if (completion) completion(ids);
    });
}

void FreedesktopNotificationCenter::removePending(const std::vector<std::string>& identifiers) {
    // Unknown identifiers are ignored; arm then targets the earliest left, or just invalidates the
    // armed job when none is left.
    for (const auto& identifier : identifiers) pending_.erase(identifier);
    arm();
}

void FreedesktopNotificationCenter::removeDelivered(const std::vector<std::string>& identifiers) {
    // Each tracked server id whose identifier is listed is closed and forgotten at once, without
    // waiting for a reply, so the server's NotificationClosed for it finds no entry and gives no
    // dismiss response.
    for (auto it = delivered_.begin(); it != delivered_.end();) {
        if (std::find(identifiers.begin(), identifiers.end(), it->second.identifier) == identifiers.end()) {
            ++it;
            continue;
        }
        auto close = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "CloseNotification");
        close << it->first;
        env_.bus.asyncCall(close, callTimeoutMs);
        it = delivered_.erase(it);
    }
}

void FreedesktopNotificationCenter::capabilities(std::function<void(const UserNotificationCapabilities&)> completion) {
    // Answers unavailable without asking only once both start answers are in; before that a
    // GetCapabilities call may still find a server.
    if (startAnswers_ >= 2 && !available_) {
        post([completion = std::move(completion)] {
            if (completion) completion({UserNotificationCapabilities::Outcome::unavailable, {}, {}});
        });
        return;
    }
    // Readers queue behind one call, so many readers cost one request.
    capabilityReaders_.push_back(std::move(completion));
    fetchCapabilities();
}

void FreedesktopNotificationCenter::fetchCapabilities() {
    // At most one call in flight; later readers and notifications are served by its answer.
    if (fetchingCapabilities_) return;
    fetchingCapabilities_ = true;
    const int generation = generation_;
    auto ask = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "GetCapabilities");
    auto* call = new QDBusPendingCallWatcher(env_.bus.asyncCall(ask, callTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        fetchingCapabilities_ = false;
        const QDBusPendingReply<QStringList> reply = *watcher;
        UserNotificationCapabilities answer;
        if (reply.isError()) {
            // A failure still answers every waiting reader, as unavailable or failed, with the
            // error text, and is logged.
            answer.outcome = meansNoServer(reply.error()) ? UserNotificationCapabilities::Outcome::unavailable
                                                          : UserNotificationCapabilities::Outcome::failed;
            answer.error = reply.error().message().toStdString();
            env_.log.error(notifyLogCategory, "consulta ao serviço de notificações falhou: " + answer.error);
        } else {
            answer.outcome = UserNotificationCapabilities::Outcome::answered;
            for (const QString& capability : reply.value()) answer.capabilities.push_back(capability.toStdString());
            // Stored only for the owner current at ask time, though readers get the answer either
            // way.
            if (generation == generation_) capabilities_ = answer.capabilities;
            // It answered: a server is there, started on demand perhaps.
            if (owner_.isEmpty()) activatable_ = true;
            setAvailability();
        }
        // exchange empties the list before posting, so a reader added later starts a new call.
        for (auto& reader : std::exchange(capabilityReaders_, {})) {
            post([reader = std::move(reader), answer] {
                if (reader) reader(answer);
            });
        }
        // Queued requests go out even after a failure; with capabilities_ unset they are sent with
        // a plain body and no buttons.
        for (auto& request : std::exchange(awaitingCapabilities_, {})) sendNotify(request);
    });
}

bool FreedesktopNotificationCenter::hasCapability(const char* name) const {
    return capabilities_ && std::find(capabilities_->begin(), capabilities_->end(), name) != capabilities_->end();
}

void FreedesktopNotificationCenter::arm() {
    // Each call bumps the token, so any job armed earlier finds a different token and does
    // nothing; with nothing pending no job is armed.
    const std::uint64_t token = ++armToken_;
    if (pending_.empty()) return;
    Date earliest = pending_.begin()->second.due;
    for (const auto& [identifier, entry] : pending_) earliest = std::min(earliest, entry.due);
    // A wall-clock distance: earliest due 30 s ahead arms a job after 30 s, and a past due date
    // arms one at once.
    const double seconds = std::chrono::duration<double>(earliest - env_.now()).count();
    env_.scheduler.after(std::max(0.0, seconds), [self = QPointer<FreedesktopNotificationCenter>(this), token] {
        if (self && self->armToken_ == token) self->recheck();
    });
}

void FreedesktopNotificationCenter::recheck() {
    const Date now = env_.now();
    std::vector<Pending> due;
    // Due entries at or before now leave the list here, so each is delivered only once.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.due > now) {
            ++it;
            continue;
        }
        due.push_back(std::move(it->second));
        it = pending_.erase(it);
    }
    // Oldest due first; the stable sort keeps identifier order among equal due dates.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& entry : due) {
        // Expiry is checked at delivery time: an entry due 120 s in that expires at 420 s but is
        // only seen at 1000 s is dropped.
        if (entry.request.expiresAt && now >= *entry.request.expiresAt) {
            env_.log.log(notifyLogCategory, "notificação vencida descartada: " + entry.request.identifier);
            continue;
        }
        deliver(std::move(entry.request));
    }
    // Re-armed for whatever is still pending.
    arm();
}

void FreedesktopNotificationCenter::deliver(UserNotificationRequest request) {
    // With capabilities known Notify goes now; otherwise the request waits for fetchCapabilities.
    if (capabilities_) {
        sendNotify(request);
        return;
    }
    awaitingCapabilities_.push_back(std::move(request));
    fetchCapabilities();
}

QString FreedesktopNotificationCenter::bodyText(const std::string& body, bool serverReadsMarkup) {
    const QString text = QString::fromStdString(body);
    // Escaped only where the server reads markup: "a <b> & c" becomes "a &lt;b&gt; &amp; c".
    return serverReadsMarkup ? text.toHtmlEscaped() : text;
}

void FreedesktopNotificationCenter::sendNotify(const UserNotificationRequest& request) {
    // A server id still tracked under the same identifier makes the server replace that
    // notification; 0 asks for a new one, and with several matches the highest id wins.
    std::uint32_t replaces = 0;
    for (const auto& [id, shown] : delivered_) {
        if (shown.identifier == request.identifier) replaces = id;
    }
    QStringList actions;
    // Buttons go as alternating identifier and title strings, and only to servers that have
    // "actions".
    if (hasCapability("actions")) {
        for (const auto& action : request.actions) {
            actions << QString::fromStdString(action.identifier) << QString::fromStdString(action.title);
        }
    }
    QVariantMap hints;
    hints.insert("desktop-entry", QString(desktopEntry));
    if (!env_.icon.isNull()) hints.insert("image-data", QVariant::fromValue(imageDataArgument(env_.icon)));
    if (request.sound) hints.insert("sound-name", QString(soundName));

    auto notify = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "Notify");
    // The summary is plain text everywhere; only the body may be read as markup.
    notify << QString(applicationName) << replaces << QString() << QString::fromStdString(request.title)
           << bodyText(request.body, hasCapability("body-markup")) << actions << hints << -1;
    // Notify arguments: app name, replaces id, empty icon name, summary, body, actions, hints, and
    // an expire timeout of -1 for the server's default.
    const int generation = generation_;
    // Copied out now, since request is only a reference and may be gone when the answer arrives.
    Delivered shown{request.identifier, request.category, request.url};
    auto* call = new QDBusPendingCallWatcher(env_.bus.asyncCall(notify, callTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation, shown = std::move(shown)](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<std::uint32_t> reply = *watcher;
                // A failed Notify is only logged; the request is not retried or put back in
                // pending_.
                if (reply.isError()) {
                    env_.log.error(notifyLogCategory, "não consegui mostrar a notificação " + shown.identifier + ": " +
                                                          reply.error().message().toStdString());
                    return;
                }
                // Ids of a server that has gone since mean nothing to the next one.
                if (generation != generation_) return;
                // The returned id is what later signals name, and what removeDelivered closes.
                delivered_[reply.value()] = shown;
            });
}

void FreedesktopNotificationCenter::notificationSignal(const QDBusMessage& message) {
    // Only the current owner's unique name counts; signals from other connections, or while no
    // server runs, are ignored.
    if (owner_.isEmpty() || message.service() != owner_) return;
    const QVariantList arguments = message.arguments();
    // The id must arrive as a uint; a string id or a short argument list is rejected.
    if (arguments.size() < 2 || arguments[0].metaType().id() != QMetaType::UInt) return;
    const std::uint32_t id = arguments[0].toUInt();
    const auto shown = delivered_.find(id);
    // Ids not returned by this center's own Notify calls are ignored.
    if (shown == delivered_.end()) return;
    if (message.member() == QLatin1String("ActionInvoked")) {
        if (arguments[1].metaType().id() != QMetaType::QString) return;
        UserNotificationResponse response{shown->second.identifier, shown->second.category,
                                          arguments[1].toString().toStdString(), shown->second.url};
        // The id stays tracked after an action, so the later close is still seen.
        if (onResponse) onResponse(response);
        return;
    }
    if (message.member() != QLatin1String("NotificationClosed")) return;
    if (arguments[1].metaType().id() != QMetaType::UInt) return;
    // Copied because erase invalidates the iterator.
    const Delivered closed = shown->second;
    // Every close reason forgets the id, but only reason 2 becomes a response.
    delivered_.erase(shown);
    // 2: dismissed by the user.
    if (arguments[1].toUInt() == 2 && onResponse) {
        onResponse({closed.identifier, closed.category, UserNotificationResponse::dismissAction, closed.url});
    }
}

}  // namespace kelo
