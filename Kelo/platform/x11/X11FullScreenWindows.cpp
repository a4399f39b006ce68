/*
 * Samples the windows shown full screen on the current workspace. windowSamples lists the
 * manager's clients, keeps those that are viewable, carry _NET_WM_STATE_FULLSCREEN and are not
 * hidden, then reports each survivor's process id, a layer flag and its frame converted through
 * Qt's screen space and ScreenCoordinateConverter::cgRect with the primary screen's height.
 * Without Qt's X connection or a primary screen the list is empty.
 */
#include "Kelo/platform/FullScreenMonitor.hpp"

#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <algorithm>
#include <cstdlib>
#include <QGuiApplication>
#include <QScreen>

namespace kelo {

namespace {

bool contains(const std::vector<std::uint32_t>& list, xcb_atom_t atom) {
    // XCB_ATOM_NONE never matches, so an atom that failed to intern cannot match an empty slot in
    // a list.
    return atom != XCB_ATOM_NONE && std::find(list.begin(), list.end(), atom) != list.end();
}

class X11FullScreenWindows final : public FullScreenWindowReading {
public:
    std::vector<WindowSample> windowSamples() override {
        xcb_connection_t* c = X11Connection::shared();
        const std::optional<double> primaryHeight = primaryScreenHeight();
        if (!c || !primaryHeight) return {};
        const xcb_window_t root = X11Connection::rootWindow();
        const auto atom = [c](const char* name) { return X11Properties::atom(c, name); };
        const xcb_atom_t state = atom("_NET_WM_STATE");
        const xcb_atom_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
        const xcb_atom_t hidden = atom("_NET_WM_STATE_HIDDEN");
        const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
        const xcb_atom_t below = atom("_NET_WM_STATE_BELOW");

        const std::vector<std::uint32_t> clients =
            X11Properties::read32(c, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        // One round trip for all windows: ask everything first, then read the answers.
        std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
        std::vector<xcb_get_property_cookie_t> stateCookies;
        for (xcb_window_t w : clients) {
            attributeCookies.push_back(xcb_get_window_attributes(c, w));
            // At most 64 32-bit units of _NET_WM_STATE are asked for, so a window with more states
            // is judged on its first 64.
            stateCookies.push_back(xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64));
        }
        std::vector<std::pair<xcb_window_t, std::vector<std::uint32_t>>> candidates;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // Replies are read in request order; a window that vanished meanwhile gives null
            // replies and counts as not viewable, with no states.
            auto* attributes = xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr);
            auto* states = xcb_get_property_reply(c, stateCookies[i], nullptr);
            // Viewable: mapped, and so is its frame: shown on the current workspace.
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::vector<std::uint32_t> stateList;
            if (states && states->format == 32 && states->type == XCB_ATOM_ATOM) {
                const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(states));
                // The value length is in bytes for a format-32 property, so dividing by 4 gives
                // the atom count.
                stateList.assign(data, data + xcb_get_property_value_length(states) / 4);
            }
            std::free(attributes);
            std::free(states);
            if (viewable && contains(stateList, fullScreen) && !contains(stateList, hidden)) {
                candidates.emplace_back(clients[i], std::move(stateList));
            }
        }

        const QtScreenSpace space = QtScreenSpace::current();
        std::vector<WindowSample> samples;
        for (const auto& [window, states] : candidates) {
            // Only candidates reach this second pass, which reads each window's properties one at
            // a time.
            const auto pid = X11Properties::readOne32(c, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            const auto native = X11Properties::rootGeometry(c, window);
            // A window without a usable pid (missing, 0 or beyond int32) or without a geometry is
            // left out.
            if (!pid || *pid == 0 || *pid > 0x7fffffffu || !native) continue;
            const std::vector<std::uint32_t> types =
                X11Properties::read32(c, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
            // A window with no _NET_WM_WINDOW_TYPE counts as an application window, like NORMAL
            // and DIALOG ones.
            const bool applicationWindow = types.empty() || contains(types, atom("_NET_WM_WINDOW_TYPE_NORMAL")) ||
                                           contains(types, atom("_NET_WM_WINDOW_TYPE_DIALOG"));
            const bool ordinaryLayer = applicationWindow && !contains(states, above) && !contains(states, below);
            const Rect screenSpace = space.toScreenSpace(X11Properties::logicalFromNative(*native));
            // Layer 0 is an ordinary application window; anything else gets 1, so a full-screen
            // NORMAL window that also has _NET_WM_STATE_ABOVE is reported in layer 1.
            samples.push_back({static_cast<std::int32_t>(*pid), ordinaryLayer ? 0 : 1,
                               ScreenCoordinateConverter::cgRect(screenSpace, *primaryHeight)});
        }
        return samples;
    }

    std::optional<double> primaryScreenHeight() override {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary) return std::nullopt;
        // The primary screen's height in Qt's logical pixels, the height cgRect converts against.
        return primary->geometry().height();
    }
};

}  // namespace

std::shared_ptr<FullScreenWindowReading> FullScreenWindowReading::system() {
    // One instance per process, created on first use; it holds no state of its own.
    static const std::shared_ptr<FullScreenWindowReading> shared = std::make_shared<X11FullScreenWindows>();
    return shared;
}

}  // namespace kelo
