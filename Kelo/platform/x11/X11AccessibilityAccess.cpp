#include "Kelo/platform/x11/X11AccessibilityAccess.hpp"

#include "Kelo/platform/x11/X11Reply.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace kelo::X11AccessibilityAccess {

namespace {

using X11Reply::Clock;

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct ConnectionDeleter {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

using X11Reply::Reply;
using X11Reply::Wait;
using X11Reply::await;

Connection connect(const SessionEnvironment& environment) {
    if (classify(environment) != SessionKind::x11) return nullptr;
    Connection c(xcb_connect(environment.display.c_str(), nullptr));
    if (!c || xcb_connection_has_error(c.get())) return nullptr;
    return c;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    return setup ? xcb_setup_roots_iterator(setup).data->root : XCB_NONE;
}

// The outcome of one step that did not end in a plain reply.
AXProbeResult failure(Wait wait, int errorCode) {
    switch (wait) {
        case Wait::xError:
            return AXProbeResult::other(errorCode);
        case Wait::reply:
        case Wait::timedOut:
        case Wait::broken:
            break;
    }
    return AXProbeResult::other(AXProbeResult::cannotCompleteCode);
}

struct WindowProperty {
    std::optional<AXProbeResult> failed;
    std::optional<xcb_window_t> window;
};

WindowProperty readWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom, Clock::time_point deadline) {
    const auto cookie = xcb_get_property(c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1);
    xcb_flush(c);
    Reply<xcb_get_property_reply_t> reply(nullptr, &std::free);
    int code = 0;
    const Wait wait = await(c, cookie.sequence, deadline, reply, code);
    if (wait == Wait::xError && code == XCB_WINDOW) return {std::nullopt, std::nullopt};  // the window is gone
    if (wait != Wait::reply) return {failure(wait, code), std::nullopt};
    if (reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return {std::nullopt, std::nullopt};
    return {std::nullopt, *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()))};
}

}  // namespace

SessionEnvironment SessionEnvironment::current() {
    return {environmentText("DISPLAY"), environmentText("XDG_SESSION_TYPE"), environmentText("WAYLAND_DISPLAY")};
}

SessionKind classify(const SessionEnvironment& environment) {
    if (environment.sessionType == "wayland") return SessionKind::wayland;
    if (environment.sessionType.empty() && !environment.waylandDisplay.empty()) return SessionKind::wayland;
    return environment.display.empty() ? SessionKind::none : SessionKind::x11;
}

bool isTrusted(const SessionEnvironment& environment, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Connection c = connect(environment);
    if (!c) return false;
    const char* name = "XTEST";
    const auto cookie = xcb_query_extension(c.get(), static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_flush(c.get());
    Reply<xcb_query_extension_reply_t> reply(nullptr, &std::free);
    int code = 0;
    return await(c.get(), cookie.sequence, deadline, reply, code) == Wait::reply && reply->present;
}

AXProbeResult probe(const SessionEnvironment& environment, std::chrono::milliseconds timeout) {
    const auto start = Clock::now();
    Connection c = connect(environment);
    if (!c) return AXProbeResult::apiDisabled();
    return probe(c.get(), std::chrono::ceil<std::chrono::milliseconds>(timeout - (Clock::now() - start)));
}

AXProbeResult probe(xcb_connection_t* x, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const xcb_window_t root = rootOf(x);

    // Both atoms in one round trip. Only-if-exists for the check: no manager ever ran when it is missing.
    const char* checkName = "_NET_SUPPORTING_WM_CHECK";
    const char* activeName = "_NET_ACTIVE_WINDOW";
    const auto checkCookie = xcb_intern_atom(x, 1, static_cast<std::uint16_t>(std::strlen(checkName)), checkName);
    const auto activeCookie = xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(activeName)), activeName);
    xcb_flush(x);
    Reply<xcb_intern_atom_reply_t> checkAtom(nullptr, &std::free), activeAtom(nullptr, &std::free);
    int code = 0;
    if (Wait w = await(x, checkCookie.sequence, deadline, checkAtom, code); w != Wait::reply) return failure(w, code);
    if (Wait w = await(x, activeCookie.sequence, deadline, activeAtom, code); w != Wait::reply) return failure(w, code);
    if (checkAtom->atom == XCB_ATOM_NONE) return AXProbeResult::noTarget();

    const auto supporting = readWindow(x, root, checkAtom->atom, deadline);
    if (supporting.failed) return *supporting.failed;
    if (!supporting.window || *supporting.window == XCB_NONE) return AXProbeResult::noTarget();
    const auto self = readWindow(x, *supporting.window, checkAtom->atom, deadline);
    if (self.failed) return *self.failed;
    if (self.window != supporting.window) return AXProbeResult::noTarget();

    // The call whose answer counts; its value is not used.
    const auto activeCookie2 = xcb_get_property(x, 0, root, activeAtom->atom, XCB_ATOM_WINDOW, 0, 1);
    xcb_flush(x);
    Reply<xcb_get_property_reply_t> active(nullptr, &std::free);
    if (Wait w = await(x, activeCookie2.sequence, deadline, active, code); w != Wait::reply) return failure(w, code);
    return AXProbeResult::success();
}

}  // namespace kelo::X11AccessibilityAccess
