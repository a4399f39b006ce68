/*
 * Reaches the xcb connection behind Qt's X11 integration and the root window of its first screen;
 * both answer null or XCB_WINDOW_NONE when Qt is not running on X11.
 */
#include "platform/X11Connection.hpp"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

namespace kelo {

xcb_connection_t* X11Connection::shared() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t X11Connection::rootWindow() {
    xcb_connection_t* c = shared();
    if (!c) return XCB_WINDOW_NONE;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // it.rem counts the screens left; with none, there is no root to give.
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace kelo
