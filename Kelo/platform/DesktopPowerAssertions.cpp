/*
 * Implements keep-awake assertions for an X11 desktop: each assertion records which mechanisms
 * took it and gives them back on release or destruction. The first createAssertion builds Impl,
 * which starts owner tracking on the session and system buses and takes Qt's X connection when
 * asked to; the constructor itself sends nothing. Every D-Bus request is a blocking call bounded
 * by callTimeoutMs, and a service whose name has no owner is skipped without a call. Ids come from
 * a counter in Impl, so an id that was released is not handed out again.
 */
#include "Kelo/platform/DesktopPowerAssertions.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"

#include <cstdlib>
#include <map>
#include <optional>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <unistd.h>
#include <xcb/screensaver.h>

namespace kelo {

// Named (not anonymous): the implementation's fields use these types.
namespace desktop_power {

// Sent as the application name in each Inhibit call.
constexpr const char* appName = "Kelo";

// Service names, paths and interfaces of the inhibitors.
struct CookieService {
    // The label mechanisms() reports for this service; `releaseMethod` is kept per service because
    // the spelling differs (UnInhibit against Uninhibit).
    const char* mechanism;
    const char* name;
    const char* path;
    const char* interface;
    const char* releaseMethod;
};
constexpr CookieService screenSaver{"screensaver", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                    "org.freedesktop.ScreenSaver", "UnInhibit"};
constexpr CookieService gnomeSession{"gnome-session", "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                     "org.gnome.SessionManager", "Uninhibit"};
constexpr CookieService powerManagement{"powermanagement", "org.freedesktop.PowerManagement",
                                        "/org/freedesktop/PowerManagement/Inhibit",
                                        "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"};
// logind is asked on the system bus, the other three on the session bus.
constexpr const char* logindName = "org.freedesktop.login1";
// GNOME's flag for "session idle".
constexpr std::uint32_t gnomeIdleFlag = 8;

// Follows whether names have an owner, from NameOwnerChanged; a name not heard
// of yet is asked once, within the time bound.
class OwnerTracker {
public:
    // With an unconnected bus the watcher is left unconfigured and hasOwner answers false for
    // every name.
    OwnerTracker(const QDBusConnection& bus, const QStringList& names)
        : bus_(bus),
          watcher_(std::make_unique<QDBusServiceWatcher>()) {
        if (!bus_.isConnected()) return;
        watcher_->setConnection(bus_);
        watcher_->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        watcher_->setWatchedServices(names);
        QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                         [this](const QString& name, const QString&, const QString& newOwner) {
                             // An empty new owner means the name was released, so later hasOwner
                             // calls answer false without asking.
                             owned_[name] = !newOwner.isEmpty();
                         });
    }

    bool hasOwner(const QString& name) {
        if (!bus_.isConnected()) return false;
        // A name already heard of through the watcher or an earlier answer is not asked again.
        if (auto it = owned_.find(name); it != owned_.end()) return it->second;
        QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "NameHasOwner");
        ask << name;
        // Blocks for at most callTimeoutMs; a timeout comes back as an error message and fails the
        // check below.
        const QDBusMessage reply = bus_.call(ask, QDBus::Block, DesktopPowerAssertions::callTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
            reply.arguments().front().typeId() != QMetaType::Bool) {
            return false;  // unknown stays unknown: asked again next time
        }
        const bool owned = reply.arguments().front().toBool();
        owned_[name] = owned;
        return owned;
    }

    const QDBusConnection& bus() const { return bus_; }

private:
    QDBusConnection bus_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::map<QString, bool> owned_;
};

// A null SessionBus becomes a disconnected connection, so the trackers and calls on it refuse
// without special cases.
QDBusConnection connectionOf(const std::shared_ptr<SessionBus>& bus) {
    return bus ? bus->connection() : SessionBus::disconnected()->connection();
}

// One bounded call; the reply only when it is a reply with exactly these types.
std::optional<QDBusMessage> boundedCall(const QDBusConnection& bus, const QDBusMessage& call,
                                        std::initializer_list<int> types) {
    // Example: Inhibit is checked with {UInt}, so a cookie sent back as a string, a timeout or an
    // error all give nullopt; release is checked with {}, so only an empty reply counts.
    const QDBusMessage reply = bus.call(call, QDBus::Block, DesktopPowerAssertions::callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    const QVariantList args = reply.arguments();
    if (args.size() != static_cast<qsizetype>(types.size())) return std::nullopt;
    int i = 0;
    for (const int type : types) {
        // The meta type must match exactly: an int where a uint is expected fails.
        if (args[i++].userType() != type) return std::nullopt;
    }
    return reply;
}

}  // namespace desktop_power

struct DesktopPowerAssertions::Impl {
    struct Held {
        // What one assertion holds: whether the X server was suspended, a cookie for each session
        // service that granted it, and logind's descriptor, -1 for none.
        PowerAssertionKind kind = PowerAssertionKind::preventDisplaySleep;
        bool xSuspended = false;
        std::map<const desktop_power::CookieService*, std::uint32_t> cookies;
        int logindFD = -1;
    };

    // Built lazily by impl(): the owner watches start here, and the X connection is taken only
    // when `xServer` is set.
    explicit Impl(const Connections& c)
        : session(
              desktop_power::connectionOf(c.session),
              {desktop_power::screenSaver.name, desktop_power::gnomeSession.name, desktop_power::powerManagement.name}),
          system(desktop_power::connectionOf(c.system), {desktop_power::logindName}),
          x(c.xServer ? X11Connection::shared() : nullptr) {}

    // False when there is no X connection, the server lacks the screensaver extension, or the
    // request fails; `suspend` false resumes the server's timer.
    bool suspendXServer(bool suspend) {
        if (!x) return false;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x, &xcb_screensaver_id);
        if (!extension || !extension->present) return false;
        // A checked request waits for the server's answer, so a failure is known before returning.
        xcb_generic_error_t* error = xcb_request_check(x, xcb_screensaver_suspend_checked(x, suspend ? 1 : 0));
        if (error) {
            std::free(error);
            return false;
        }
        return true;
    }

    std::optional<std::uint32_t> inhibitWithCookie(const desktop_power::CookieService& service,
                                                   const std::string& reason) {
        if (!session.hasOwner(service.name)) return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(service.name, service.path, service.interface, "Inhibit");
        const QString why = QString::fromStdString(reason);
        // GNOME's Inhibit takes application, toplevel window id 0, reason and flags (the idle
        // flag); the other services take only application and reason.
        if (&service == &desktop_power::gnomeSession) {
            call << QString(desktop_power::appName) << 0u << why << desktop_power::gnomeIdleFlag;
        } else {
            call << QString(desktop_power::appName) << why;
        }
        const auto reply = desktop_power::boundedCall(session.bus(), call, {QMetaType::UInt});
        if (!reply) {
            KeloLog::shared().log("cafeina", std::string(service.name) + " recusou ou não respondeu");
            return std::nullopt;
        }
        // The cookie the service handed out, needed later to release this inhibition.
        return reply->arguments().front().toUInt();
    }

    bool releaseCookie(const desktop_power::CookieService& service, std::uint32_t cookie) {
        // The cookie went with its owner.
        if (!session.hasOwner(service.name)) return true;
        QDBusMessage call =
            QDBusMessage::createMethodCall(service.name, service.path, service.interface, service.releaseMethod);
        call << cookie;
        // Succeeds only when the service sends back an empty reply within the bound.
        return desktop_power::boundedCall(session.bus(), call, {}).has_value();
    }

    int inhibitLogind(const std::string& reason) {
        // -1 means logind holds nothing for this assertion.
        if (!system.hasOwner(desktop_power::logindName)) return -1;
        QDBusMessage call = QDBusMessage::createMethodCall(desktop_power::logindName, "/org/freedesktop/login1",
                                                           "org.freedesktop.login1.Manager", "Inhibit");
        // logind's arguments are what ("idle"), who, why and mode ("block").
        call << QString("idle") << QString(desktop_power::appName) << QString::fromStdString(reason)
             << QString("block");
        const auto reply = desktop_power::boundedCall(system.bus(), call, {qMetaTypeId<QDBusUnixFileDescriptor>()});
        if (!reply) {
            KeloLog::shared().log("cafeina", "logind recusou ou não respondeu");
            return -1;
        }
        const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply->arguments().front());
        // An unusable descriptor counts as a refusal, the same as no reply.
        if (!fd.isValid() || fd.fileDescriptor() < 0) return -1;
        // Ours to keep: the descriptor object closes its own copy.
        return ::dup(fd.fileDescriptor());
    }

    // Gives back each mechanism in `held` and reports whether every release succeeded; the release
    // call is always the left operand of &&, so an earlier failure never skips a later release.
    bool releaseAll(Held& held) {
        bool accepted = true;
        if (held.xSuspended) accepted = suspendXServer(false) && accepted;
        for (const auto& [service, cookie] : held.cookies) accepted = releaseCookie(*service, cookie) && accepted;
        if (held.logindFD >= 0) accepted = ::close(held.logindFD) == 0 && accepted;
        const PowerAssertionKind kind = held.kind;
        // Clears every mechanism but keeps the kind, so releasing this Held again does nothing.
        held = Held{};
        held.kind = kind;
        return accepted;
    }

    desktop_power::OwnerTracker session;
    desktop_power::OwnerTracker system;
    xcb_connection_t* x;
    // Assertions by id; `nextID` starts at 1 and only grows.
    std::map<std::uint32_t, Held> held;
    std::uint32_t nextID = 1;
};

// Only stores the connections; Impl and every bus request wait for the first assertion.
DesktopPowerAssertions::DesktopPowerAssertions(Connections connections) : connections_(std::move(connections)) {}

// Without Impl no assertion was ever made, so there is nothing to give back.
DesktopPowerAssertions::~DesktopPowerAssertions() {
    if (!impl_) return;
    for (auto& [id, held] : impl_->held) impl_->releaseAll(held);
}

DesktopPowerAssertions::Impl& DesktopPowerAssertions::impl() {
    // The name watches start here, off the launch path.
    if (!impl_) impl_ = std::make_unique<Impl>(connections_);
    return *impl_;
}

std::optional<std::uint32_t> DesktopPowerAssertions::createAssertion(PowerAssertionKind kind,
                                                                     const std::string& reason) {
    Impl& d = impl();
    Impl::Held held;
    held.kind = kind;
    if (kind == PowerAssertionKind::preventDisplaySleep) {
        // The display kind tries the X server and then each desktop inhibitor independently; any
        // of them failing leaves the others untouched.
        held.xSuspended = d.suspendXServer(true);
        for (const desktop_power::CookieService* service :
             {&desktop_power::screenSaver, &desktop_power::gnomeSession}) {
            if (auto cookie = d.inhibitWithCookie(*service, reason)) held.cookies[service] = *cookie;
        }
    } else {
        // The system kind tries logind and then PowerManagement.
        held.logindFD = d.inhibitLogind(reason);
        if (auto cookie = d.inhibitWithCookie(desktop_power::powerManagement, reason))
            held.cookies[&desktop_power::powerManagement] = *cookie;
    }
    // Granted when at least one mechanism took it; on refusal no id is used up and nothing is
    // stored.
    if (!held.xSuspended && held.cookies.empty() && held.logindFD < 0) return std::nullopt;
    const std::uint32_t id = d.nextID++;
    d.held.emplace(id, std::move(held));
    return id;
}

// False for an unknown id, and also when a mechanism refused its release, though the entry is
// removed either way.
bool DesktopPowerAssertions::release(std::uint32_t id) {
    if (!impl_) return false;
    auto it = impl_->held.find(id);
    if (it == impl_->held.end()) return false;
    const bool accepted = impl_->releaseAll(it->second);
    impl_->held.erase(it);
    return accepted;
}

// Lists mechanisms in a fixed order, xserver, screensaver, gnome-session, powermanagement, logind,
// whatever order they were taken in.
std::vector<std::string> DesktopPowerAssertions::mechanisms(std::uint32_t id) const {
    std::vector<std::string> result;
    if (!impl_) return result;
    auto it = impl_->held.find(id);
    if (it == impl_->held.end()) return result;
    const Impl::Held& held = it->second;
    if (held.xSuspended) result.emplace_back("xserver");
    for (const desktop_power::CookieService* service :
         {&desktop_power::screenSaver, &desktop_power::gnomeSession, &desktop_power::powerManagement}) {
        if (held.cookies.count(service)) result.emplace_back(service->mechanism);
    }
    if (held.logindFD >= 0) result.emplace_back("logind");
    return result;
}

}  // namespace kelo
