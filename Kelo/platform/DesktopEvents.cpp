#include "Kelo/platform/DesktopEvents.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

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
    if (!watchingX11_) return;
    unfollow();
    QCoreApplication::instance()->removeNativeEventFilter(this);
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
    clientListAtom_ = X11Properties::atom(c, "_NET_CLIENT_LIST");
    supportingCheckAtom_ = X11Properties::atom(c, "_NET_SUPPORTING_WM_CHECK");
    wmStateAtom_ = X11Properties::atom(c, "_NET_WM_STATE");
    fullScreenAtom_ = X11Properties::atom(c, "_NET_WM_STATE_FULLSCREEN");
    // Event masks are per client: add property changes to whatever Qt already selects on the root.
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr);
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchingX11_ = true;
    readWindowManager();
    followActiveWindow();
}

void DesktopEvents::readWindowManager() {
    xcb_connection_t* c = X11Connection::shared();
    // The check window must exist and point at itself, or the manager has gone.
    const auto check = X11Properties::readOne32(c, root_, supportingCheckAtom_, XCB_ATOM_WINDOW);
    ewmh_ = check && *check != 0 && X11Properties::readOne32(c, *check, supportingCheckAtom_, XCB_ATOM_WINDOW) == check;
}

bool DesktopEvents::readFullScreen(std::uint32_t window) {
    const auto states = X11Properties::read32(X11Connection::shared(), window, wmStateAtom_, XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), fullScreenAtom_) != states.end();
}

// Property and structure changes of the active window tell when it enters or
// leaves full screen, or moves to another screen while in it.
void DesktopEvents::followActiveWindow() {
    xcb_connection_t* c = X11Connection::shared();
    std::uint32_t active = X11Properties::readOne32(c, root_, activeWindowAtom_, XCB_ATOM_WINDOW).value_or(0);
    // Kelo's own windows keep the event mask Qt gave them.
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && static_cast<std::uint32_t>(window->winId()) == active) active = 0;
    }
    if (active == followed_) return;
    unfollow();
    if (active == 0) return;
    // Masks are per client: keep whatever this connection already selects there.
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, active), nullptr);
    if (!attributes) return;  // gone already
    followedMaskBefore_ = attributes->your_event_mask;
    std::free(attributes);
    const std::uint32_t mask = followedMaskBefore_ | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Checked and discarded: a window that vanished meanwhile is no error worth a log line.
    xcb_discard_reply(c, xcb_change_window_attributes_checked(c, active, XCB_CW_EVENT_MASK, &mask).sequence);
    followed_ = active;
    followedIsFullScreen_ = readFullScreen(active);
}

void DesktopEvents::unfollow() {
    if (followed_ == 0) return;
    xcb_connection_t* c = X11Connection::shared();
    xcb_discard_reply(
        c, xcb_change_window_attributes_checked(c, followed_, XCB_CW_EVENT_MASK, &followedMaskBefore_).sequence);
    xcb_flush(c);
    followed_ = 0;
    followedIsFullScreen_ = false;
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
    switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == root_) {
                if (notify->atom == currentDesktopAtom_) {
                    emit workspaceChanged();
                } else if (notify->atom == activeWindowAtom_) {
                    followActiveWindow();
                    emit activeWindowChanged();
                } else if (notify->atom == clientListAtom_) {
                    emit windowListChanged();
                } else if (notify->atom == supportingCheckAtom_) {
                    readWindowManager();
                    emit windowManagerChanged();
                }
            } else if (followed_ != 0 && notify->window == followed_ && notify->atom == wmStateAtom_) {
                followedIsFullScreen_ = readFullScreen(followed_);
                emit activeWindowStateChanged();
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            // Only a full-screen window's frame matters; ordinary resizes stay quiet.
            if (followed_ != 0 && notify->window == followed_ && followedIsFullScreen_) emit activeWindowStateChanged();
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            if (followed_ != 0 && notify->window == followed_) {
                followed_ = 0;
                followedIsFullScreen_ = false;
            }
            break;
        }
        default:
            break;
    }
    return false;  // Qt needs these events too
}

}  // namespace kelo
