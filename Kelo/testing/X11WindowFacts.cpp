/*
 * Asks the X server, over the shared connection, for a window's override-redirect flag,
 * root-relative geometry, stacking position and input shape. xcb allocates each reply with malloc,
 * so each one is released with free(). A request that fails leaves the matching WindowFacts field
 * at its default.
 */
#include "Kelo/testing/X11WindowFacts.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"

#include <cstdlib>
#include <xcb/shape.h>

namespace kelo::testing {

WindowFacts windowFacts(xcb_window_t window) {
    xcb_connection_t* c = X11Connection::shared();
    WindowFacts f;
    if (auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) {
        // Override-redirect windows are not framed by the window manager.
        f.overrideRedirect = attrs->override_redirect;
        free(attrs);
    }
    auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* tr = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, X11Connection::rootWindow(), 0, 0), nullptr);
    // If either reply failed, the geometry stays an empty QRect.
    if (geo && tr) f.geometry = QRect(tr->dst_x, tr->dst_y, geo->width, geo->height);
    free(geo);
    free(tr);
    f.stacking = stackingIndex(window);
    f.input = inputShape(window);
    return f;
}

xcb_window_t topLevelOf(xcb_window_t window) {
    xcb_connection_t* c = X11Connection::shared();
    const xcb_window_t root = X11Connection::rootWindow();
    // Walks up the parents until the next one would be the root.
    for (;;) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        // A failed query, for example on a window that is gone, ends the walk at the current
        // window.
        if (!tree) return window;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
}

int stackingIndex(xcb_window_t window) {
    xcb_connection_t* c = X11Connection::shared();
    const xcb_window_t top = topLevelOf(window);
    int index = -1;
    if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, X11Connection::rootWindow()), nullptr)) {
        auto* children = xcb_query_tree_children(tree);
        // The query-tree reply lists the root's children bottom to top, so the index is the
        // stacking position.
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == top) index = i;
        }
        free(tree);
    }
    return index;
}

std::vector<xcb_rectangle_t> inputShape(xcb_window_t window) {
    xcb_connection_t* c = X11Connection::shared();
    // Asks for the input kind of shape; a failed request leaves the vector empty, and
    // free(nullptr) does nothing.
    auto* reply = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr);
    std::vector<xcb_rectangle_t> rects;
    if (reply) {
        auto* r = xcb_shape_get_rectangles_rectangles(reply);
        rects.assign(r, r + xcb_shape_get_rectangles_rectangles_length(reply));
    }
    free(reply);
    return rects;
}

}  // namespace kelo::testing
