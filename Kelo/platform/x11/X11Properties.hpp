#pragma once

#include <cstdint>
#include <optional>
#include <QPointF>
#include <QRectF>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace kelo::X11Properties {

// The atom of a name, interned on first use; XCB_ATOM_NONE when the request fails.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name);

// 32-bit items of a property (CARDINAL, WINDOW, ATOM); empty when absent or of another format.
std::vector<std::uint32_t> read32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type);
std::optional<std::uint32_t> readOne32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type);

// A UTF8_STRING property (at most `maxBytes`); nothing when absent, empty or of another type.
std::optional<std::string> readUTF8(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                    std::uint32_t maxBytes = 1024);

// WM_CLASS: the instance and the class name.
struct WMClass {
    std::string instance;
    std::string className;
    bool operator==(const WMClass&) const = default;
};
std::optional<WMClass> readWMClass(xcb_connection_t* connection, xcb_window_t window);

// A window's rectangle in the root window's coordinates (device pixels); nothing when it is gone.
std::optional<QRectF> rootGeometry(xcb_connection_t* connection, xcb_window_t window);

// Device pixels of the X server to Qt's logical global coordinates: Qt keeps a
// screen's top-left in device pixels and scales only what lies inside it.
// Main thread only (reads Qt's screens).
QPointF logicalFromNative(QPointF native);
QRectF logicalFromNative(const QRectF& native);

// The same over a copy of the screens, for threads that cannot read Qt's.
struct ScreenScale {
    QRectF geometry;  // logical, as Qt lays the screen out
    double scale = 1;
};
std::vector<ScreenScale> screenScales();
QPointF logicalFromNative(QPointF native, const std::vector<ScreenScale>& screens);
QRectF logicalFromNative(const QRectF& native, const std::vector<ScreenScale>& screens);
// The inverse, for writes: logical global coordinates to device pixels.
QPointF nativeFromLogical(QPointF logical, const std::vector<ScreenScale>& screens);
QRectF nativeFromLogical(const QRectF& logical, const std::vector<ScreenScale>& screens);

}  // namespace kelo::X11Properties
