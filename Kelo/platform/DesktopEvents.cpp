#include "Kelo/platform/DesktopEvents.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <atomic>
#include <cstdlib>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace kelo {

DesktopEvents::DesktopEvents(QObject* parent) : DesktopEvents(QDBusConnection::systemBus(), parent) {}

DesktopEvents::DesktopEvents(const QDBusConnection& systemBus, QObject* parent) : QObject(parent) {
    watchX11();
    watchSleep(systemBus);
    if (auto* app = qGuiApp) {
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            emit screensChanged();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &DesktopEvents::screensChanged);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &DesktopEvents::screensChanged);
        for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    }
}

DesktopEvents::~DesktopEvents() {
    if (watchingX11_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void DesktopEvents::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &DesktopEvents::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &DesktopEvents::screensChanged);
}

void DesktopEvents::watchX11() {
    xcb_connection_t* c = X11Connection::shared();
    if (!c) return;
    root_ = X11Connection::rootWindow();
    currentDesktopAtom_ = X11Properties::atom(c, "_NET_CURRENT_DESKTOP");
    activeWindowAtom_ = X11Properties::atom(c, "_NET_ACTIVE_WINDOW");
    // Event masks are per client: add property changes to whatever Qt already selects on the root.
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr);
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchingX11_ = true;
}

void DesktopEvents::watchSleep(const QDBusConnection& bus) {
    watchingSleep_ =
        bus.isConnected() && QDBusConnection(bus).connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                                          "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                                                          SLOT(prepareForSleep(bool)));
    if (!watchingSleep_) {
        // Said once per process: every instance would say the same.
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) {
            KeloLog::shared().log("casca", "sem barramento do sistema; a volta do repouso não será notada");
        }
    }
}

void DesktopEvents::prepareForSleep(bool starting) {
    if (!starting) emit didWake();
}

bool DesktopEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
    if (notify->window != root_) return false;
    if (notify->atom == currentDesktopAtom_)
        emit workspaceChanged();
    else if (notify->atom == activeWindowAtom_)
        emit activeWindowChanged();
    return false;  // Qt needs root property changes too
}

}  // namespace kelo
