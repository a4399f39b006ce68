/*
 * Picks a screen color through the desktop portal's Screenshot interface, falling back to another
 * ColorPicking when it can't. pick() first reads the interface's version; only version 2 or later
 * goes on to pickColor. pickColor subscribes to the Response signal on the request path it
 * computes itself and then calls PickColor. The result arrives through response(), which converts
 * the "color" result and finishes. Errors, an old portal or no bus hand the pending `done_` to the
 * fallback, and clearing `done_` makes any later answer a no-op.
 */
#include "Kelo/platform/PortalColorPicker.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"

#include <cmath>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

namespace kelo {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Limit for each portal method call. The user's own picking time is not bounded, because the color
// comes later through the Response signal.
constexpr int answerTimeoutMs = 1500;

// The "color" result: a structure of three doubles (sRGB, 0 … 1).
std::optional<ColorComponents> colorOf(const QVariant& value) {
    // Anything other than a D-Bus structure yields nullopt. A structure with a non-finite
    // component is rejected as well.
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType) return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    for (double c : {red, green, blue}) {
        if (!std::isfinite(c)) return std::nullopt;
    }
    return ColorComponents{red, green, blue};
}

}  // namespace

PortalColorPicker::PortalColorPicker(std::shared_ptr<SessionBus> bus, std::shared_ptr<ColorPicking> fallback)
    : bus_(std::move(bus)),
      fallback_(std::move(fallback)) {}

void PortalColorPicker::pick(Done done) {
    done_ = std::move(done);
    // No bus, or a disconnected one, skips the portal entirely.
    if (!bus_ || !bus_->connection().isConnected()) {
        fallBack();
        return;
    }
    // Version 2 brought PickColor; an older portal, or none, leaves it to the loupe.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << screenshotInterface << QStringLiteral("version");
    QDBusConnection bus = bus_->connection();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, answerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A version that is missing or not a number converts to 0, so it also falls back.
        if (reply.isError() || reply.value().variant().toUInt() < 2) {
            fallBack();
            return;
        }
        pickColor();
    });
}

void PortalColorPicker::pickColor() {
    QDBusConnection bus = bus_->connection();
    // The request's object path is known before the call, so its answer cannot be missed.
    const QString token = QStringLiteral("kelo%1").arg(++token_);
    // The path follows the portal's rule: the caller's unique name without ':' and with '.'
    // replaced by '_'. For example ":1.42" with token "kelo3" gives ".../request/1_42/kelo3".
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    requestPath_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // Subscribing before PickColor is sent means a fast Response cannot arrive before the match
    // exists.
    bus.connect(portalService, requestPath_, requestInterface, QStringLiteral("Response"), this,
                SLOT(response(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface, QStringLiteral("PickColor"));
    // An empty parent window identifier; `handle_token` makes the portal use the path computed
    // above.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // A successful call's reply (the request handle) is ignored, since the color comes through
        // Response. Only an error or a timeout falls back.
        if (w->isError()) fallBack();
    });
}

void PortalColorPicker::response(uint code, const QVariantMap& results) {
    // `done_` is already gone once finish or fallBack has run, so a late or repeated Response does
    // nothing.
    if (!done_) return;
    QDBusConnection(bus_->connection())
        .disconnect(portalService, requestPath_, requestInterface, QStringLiteral("Response"), this,
                    SLOT(response(uint, QVariantMap)));
    // 0: chosen; 1: cancelled by the user; 2: the portal failed.
    finish(code == 0 ? colorOf(results.value(QStringLiteral("color"))) : std::nullopt);
}

void PortalColorPicker::fallBack() {
    if (!done_) return;
    // Unsubscribes only if pickColor ran. Falling back from pick() itself has no subscription to
    // remove.
    if (!requestPath_.isEmpty() && bus_) {
        QDBusConnection(bus_->connection())
            .disconnect(portalService, requestPath_, requestInterface, QStringLiteral("Response"), this,
                        SLOT(response(uint, QVariantMap)));
    }
    if (!fallback_) {
        finish(std::nullopt);
        return;
    }
    // `done_` is emptied before handing over, so a Response arriving after the fallback starts is
    // dropped by response()'s check.
    Done done = std::move(done_);
    done_ = nullptr;
    fallback_->pick(std::move(done));
}

void PortalColorPicker::finish(std::optional<ColorComponents> color) {
    // `done_` is moved out and cleared before the call, so a pick() made from within `done` starts
    // with its own callback.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(color);
}

}  // namespace kelo
