/*
 * Connects Qt-side window shaping to XCB. It converts logical regions to device rectangles, clamps
 * them to X's 16-bit fields, and sets input and bounding shapes or the blur-behind property on a
 * window. It also reads a window's placement. Every call works on the shared connection and
 * returns early when there is none or the window is None. Requests are flushed because nothing
 * else waits for their replies.
 */
#include "Kelo/platform/WindowInput.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <QRect>
#include <QRegion>
#include <xcb/shape.h>

namespace kelo {

namespace {

constexpr const char* kBlurBehind = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// Saturates to the target range, so 40000 becomes 32767 for int16_t and −5 becomes 0 for uint16_t.
template <typename T>
T clampTo(int value) {
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Drops rectangles with zero or negative width or height, so the output can be shorter than the
// input.
std::vector<xcb_rectangle_t> xcbRects(const std::vector<WindowInput::Rect>& rects) {
    std::vector<xcb_rectangle_t> out;
    out.reserve(rects.size());
    for (const auto& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        out.push_back(
            {clampTo<int16_t>(r.x), clampTo<int16_t>(r.y), clampTo<uint16_t>(r.width), clampTo<uint16_t>(r.height)});
    }
    return out;
}

}  // namespace

// Flooring the left and top edges and ceiling the right and bottom edges makes the device
// rectangles cover the whole region. For x=1 and width 1 at ratio 1.5, this gives left 1 and right
// 3, so width 2.
std::vector<WindowInput::Rect> WindowInput::deviceRects(const QRegion& region, double ratio) {
    std::vector<Rect> rects;
    for (const QRect& r : region) {
        const int left = static_cast<int>(std::floor(r.x() * ratio));
        const int top = static_cast<int>(std::floor(r.y() * ratio));
        const int right = static_cast<int>(std::ceil((r.x() + r.width()) * ratio));
        const int bottom = static_cast<int>(std::ceil((r.y() + r.height()) * ratio));
        rects.push_back({left, top, right - left, bottom - top});
    }
    return rects;
}

bool WindowInput::compositorRunning() {
    return X11Connection::compositorRunning();
}

void WindowInput::setInputShape(std::uintptr_t window, const std::vector<Rect>& rects) {
    std::vector<X11Connection::InputRect> x11Rects;
    x11Rects.reserve(rects.size());
    for (const Rect& r : rects) x11Rects.push_back({r.x, r.y, r.width, r.height});
    X11Connection::setInputShape(static_cast<xcb_window_t>(window), x11Rects);
}

void WindowInput::setBoundingShape(std::uintptr_t window, const std::optional<std::vector<Rect>>& rects) {
    xcb_connection_t* c = X11Connection::shared();
    const auto id = static_cast<xcb_window_t>(window);
    if (!c || id == XCB_WINDOW_NONE) return;
    if (!rects) {
        // A mask of None gives the window back its plain rectangle.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        const auto shape = xcbRects(*rects);
        // SO_SET replaces any earlier bounding shape. The rectangles come in no particular order,
        // so they are declared unsorted.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<uint32_t>(shape.size()), shape.data());
    }
    xcb_flush(c);
}

std::optional<WindowInput::Placement> WindowInput::placement(std::uintptr_t window) {
    xcb_connection_t* c = X11Connection::shared();
    const auto id = static_cast<xcb_window_t>(window);
    if (!c || id == XCB_WINDOW_NONE) return std::nullopt;
    // All three requests are sent before any reply is awaited, so the placement costs a single
    // round trip.
    const auto attributesCookie = xcb_get_window_attributes(c, id);
    const auto geometryCookie = xcb_get_geometry(c, id);
    // Translating (0,0) to the root gives the absolute position. The geometry's own x and y are
    // relative to the parent, which may be a manager's frame.
    const auto translateCookie = xcb_translate_coordinates(c, id, X11Connection::rootWindow(), 0, 0);
    auto* attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    auto* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    auto* translated = xcb_translate_coordinates_reply(c, translateCookie, nullptr);
    std::optional<Placement> result;
    // If any reply is missing, for example because the window is gone, the result is no placement.
    // All three replies are still freed.
    if (attributes && geometry && translated) {
        const QRect logical = X11Properties::logicalFromNative(
                                  QRectF(translated->dst_x, translated->dst_y, geometry->width, geometry->height))
                                  .toAlignedRect();
        result = Placement{{logical.x(), logical.y(), logical.width(), logical.height()},
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE};
    }
    std::free(attributes);
    std::free(geometry);
    std::free(translated);
    return result;
}

bool WindowInput::backdropBlurAvailable() {
    xcb_connection_t* c = X11Connection::shared();
    if (!c) return false;
    // Only ask the server for the atom; creating it would announce nothing.
    const std::string_view name = kBlurBehind;
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    if (atom == XCB_ATOM_NONE) return false;
    // Blur counts as available only when the root window carries a property with this atom.
    auto* properties = xcb_list_properties_reply(c, xcb_list_properties(c, X11Connection::rootWindow()), nullptr);
    bool announced = false;
    if (properties) {
        const xcb_atom_t* atoms = xcb_list_properties_atoms(properties);
        for (int i = 0; i < xcb_list_properties_atoms_length(properties); ++i) announced |= atoms[i] == atom;
    }
    std::free(properties);
    return announced;
}

void WindowInput::setBackdropBlur(std::uintptr_t window, const std::optional<std::vector<Rect>>& region) {
    xcb_connection_t* c = X11Connection::shared();
    const auto id = static_cast<xcb_window_t>(window);
    if (!c || id == XCB_WINDOW_NONE) return;
    const xcb_atom_t atom = X11Properties::atom(c, kBlurBehind);
    if (atom == XCB_ATOM_NONE) return;
    if (!region) {
        xcb_delete_property(c, id, atom);
    } else {
        // x, y, width, height per rectangle (an empty list would mean the whole window).
        std::vector<uint32_t> data;
        for (const auto& r : xcbRects(*region)) {
            // The property holds unsigned values, so negative origins are clamped to 0. Widths and
            // heights are already positive after xcbRects.
            data.insert(data.end(), {static_cast<uint32_t>(std::max<int>(r.x, 0)),
                                     static_cast<uint32_t>(std::max<int>(r.y, 0)), r.width, r.height});
        }
        // When every rectangle was dropped as empty, the property is deleted rather than written
        // empty.
        if (data.empty()) {
            xcb_delete_property(c, id, atom);
        } else {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32,
                                static_cast<uint32_t>(data.size()), data.data());
        }
    }
    xcb_flush(c);
}

}  // namespace kelo
