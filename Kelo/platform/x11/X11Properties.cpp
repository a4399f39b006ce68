#include "Kelo/platform/x11/X11Properties.hpp"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <QGuiApplication>
#include <QScreen>
#include <utility>

namespace kelo {

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbReply<T> owned(T* reply) {
    return XcbReply<T>(reply, &std::free);
}

}  // namespace

xcb_atom_t X11Properties::atom(xcb_connection_t* c, std::string_view name) {
    // Atoms are the server's, the same on every connection to it.
    static std::mutex mutex;
    static std::map<std::pair<const xcb_setup_t*, std::string>, xcb_atom_t> cache;
    if (!c) return XCB_ATOM_NONE;
    const auto key = std::make_pair(xcb_get_setup(c), std::string(name));
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    auto reply = owned(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    if (!reply) return XCB_ATOM_NONE;
    std::lock_guard lock(mutex);
    cache[key] = reply->atom;
    return reply->atom;
}

std::vector<std::uint32_t> X11Properties::read32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                 xcb_atom_t type) {
    if (!c || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE) return {};
    // 4096 items is far beyond any list read here (windows of a desktop, states of a window).
    auto reply = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(data, data + count);
}

std::optional<std::uint32_t> X11Properties::readOne32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                      xcb_atom_t type) {
    const auto values = read32(c, window, property, type);
    if (values.empty()) return std::nullopt;
    return values.front();
}

std::optional<std::string> X11Properties::readUTF8(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                   std::uint32_t maxBytes) {
    if (!c || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE) return std::nullopt;
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    // The length is asked in 32-bit units.
    auto reply = owned(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, utf8, 0, (maxBytes + 3) / 4), nullptr));
    if (!reply || reply->format != 8 || reply->type != utf8) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    std::string value(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    if (const std::size_t nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
    if (value.size() > maxBytes) value.resize(maxBytes);
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<X11Properties::WMClass> X11Properties::readWMClass(xcb_connection_t* c, xcb_window_t window) {
    if (!c || window == XCB_WINDOW_NONE) return std::nullopt;
    auto reply = owned(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    // "instance\0class\0"; a client may leave out the last terminator.
    const std::string_view all(data, length);
    const std::size_t split = all.find('\0');
    if (split == std::string_view::npos) return WMClass{std::string(all), {}};
    std::string_view rest = all.substr(split + 1);
    if (const std::size_t end = rest.find('\0'); end != std::string_view::npos) rest = rest.substr(0, end);
    return WMClass{std::string(all.substr(0, split)), std::string(rest)};
}

std::optional<QRectF> X11Properties::rootGeometry(xcb_connection_t* c, xcb_window_t window) {
    if (!c || window == XCB_WINDOW_NONE) return std::nullopt;
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry) return std::nullopt;
    auto origin =
        owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    return QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::vector<X11Properties::ScreenScale> X11Properties::screenScales() {
    std::vector<ScreenScale> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back({QRectF(screen->geometry()), screen->devicePixelRatio()});
    }
    return screens;
}

QPointF X11Properties::logicalFromNative(QPointF native) {
    return logicalFromNative(native, screenScales());
}

QRectF X11Properties::logicalFromNative(const QRectF& native) {
    return logicalFromNative(native, screenScales());
}

namespace {

QRectF nativeArea(const X11Properties::ScreenScale& screen) {
    return {screen.geometry.topLeft(), screen.geometry.size() * screen.scale};
}

}  // namespace

QPointF X11Properties::logicalFromNative(QPointF native, const std::vector<ScreenScale>& screens) {
    for (const ScreenScale& screen : screens) {
        const QPointF origin = screen.geometry.topLeft();
        if (nativeArea(screen).contains(native)) return origin + (native - origin) / screen.scale;
    }
    return native;
}

QRectF X11Properties::logicalFromNative(const QRectF& native, const std::vector<ScreenScale>& screens) {
    const ScreenScale* home = nullptr;
    for (const ScreenScale& screen : screens) {
        if (nativeArea(screen).contains(native.center())) home = &screen;
    }
    if (!home) return native;
    const QPointF origin = home->geometry.topLeft();
    return {origin + (native.topLeft() - origin) / home->scale, native.size() / home->scale};
}

QPointF X11Properties::nativeFromLogical(QPointF logical, const std::vector<ScreenScale>& screens) {
    for (const ScreenScale& screen : screens) {
        const QPointF origin = screen.geometry.topLeft();
        if (screen.geometry.contains(logical)) return origin + (logical - origin) * screen.scale;
    }
    return logical;
}

QRectF X11Properties::nativeFromLogical(const QRectF& logical, const std::vector<ScreenScale>& screens) {
    const ScreenScale* home = nullptr;
    for (const ScreenScale& screen : screens) {
        if (screen.geometry.contains(logical.center())) home = &screen;
    }
    if (!home) return logical;
    const QPointF origin = home->geometry.topLeft();
    return {origin + (logical.topLeft() - origin) * home->scale, logical.size() * home->scale};
}

}  // namespace kelo
