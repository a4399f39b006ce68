/*
 * Gives the rest of the program Qt's own xcb connection and the first screen's root window, and
 * builds two small services on them: whether a compositing manager holds the screen-0 compositing
 * selection, and replacing a window's input shape. Each call fetches the connection anew through
 * shared(), so without Qt's xcb platform they return null, XCB_WINDOW_NONE or false, or do
 * nothing.
 */
#include "Kelo/platform/x11/X11Connection.hpp"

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
    // A setup that lists no screen yields XCB_WINDOW_NONE; otherwise only the first screen's root
    // is ever used.
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace kelo

#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/shape.h>

namespace kelo {

bool X11Connection::compositorRunning() {
    xcb_connection_t* c = shared();
    if (!c) return false;
    const std::string name = "_NET_WM_CM_S0";
    auto* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (!atom) return false;
    bool running = false;
    if (atom->atom != XCB_ATOM_NONE) {
        auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        // A missing reply counts as not running.
        running = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    return running;
}

void X11Connection::setInputShape(xcb_window_t window, const std::vector<InputRect>& rects) {
    xcb_connection_t* c = shared();
    if (!c || window == XCB_WINDOW_NONE) return;
    std::vector<xcb_rectangle_t> shape;
    for (const auto& r : rects) {
        // Empty or negative rectangles are dropped, so a list of only such rectangles sends an
        // empty shape and the whole window lets the pointer through.
        if (r.width <= 0 || r.height <= 0) continue;
        shape.push_back({static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), static_cast<uint16_t>(r.width),
                         static_cast<uint16_t>(r.height)});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<uint32_t>(shape.size()), shape.data());
    // Flushed here so the new shape reaches the server without waiting for Qt's next flush.
    xcb_flush(c);
}

}  // namespace kelo
