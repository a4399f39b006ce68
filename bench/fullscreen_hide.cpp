// Times how long a program's windows stay up after another window goes full
// screen, on the X server of $DISPLAY: the "full-screen window → panels
// hidden" figure of Kelo.
//   fullscreen_hide RUNS PID
// Shows an ordinary window of its own, activates it, and each run asks the
// window manager to make it full screen (_NET_WM_STATE, as a pager would).
// The clock starts when the manager's change arrives (PropertyNotify of
// _NET_WM_STATE on our window: the moment an event-driven watcher could know)
// and stops when one of PID's windows that were showing is unmapped. Between
// runs the window leaves full screen and PID's windows are awaited back.
// Prints each run, then the medians of the manager's own delay (request to
// change) and of the hide.
#include "XcbProbe.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using kelo::bench::internAtom;
using kelo::bench::pidOf;

using Clock = std::chrono::steady_clock;

bool viewable(xcb_connection_t* c, xcb_window_t w) {
    auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
}

// The showing windows of `pid`: top-level ones, or clients inside a manager's frame.
void collect(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom, std::uint32_t pid, int depth,
             std::set<xcb_window_t>& out) {
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (!viewable(c, children[i])) continue;
        if (pidOf(c, children[i], pidAtom) == pid) {
            out.insert(children[i]);
        } else if (depth < 2) {
            collect(c, children[i], pidAtom, pid, depth + 1, out);
        }
    }
    std::free(tree);
}

void sendState(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t state, xcb_atom_t fullScreen,
               bool on) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = state;
    message.data.data32[0] = on ? 1 : 0;  // add / remove
    message.data.data32[1] = fullScreen;
    message.data.data32[3] = 1;  // a normal application asks
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Waits up to `seconds` for an event `want` accepts; false on time-out.
template <typename Want>
bool waitFor(xcb_connection_t* c, double seconds, Want&& want) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool done = want(event);
            std::free(event);
            if (done) return true;
            continue;
        }
        if (xcb_connection_has_error(c)) return false;
        usleep(200);
    }
    return false;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fullscreen_hide RUNS PID\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const auto pid = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "fullscreen_hide: no X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t fullScreen = internAtom(c, "_NET_WM_STATE_FULLSCREEN");
    const xcb_atom_t active = internAtom(c, "_NET_ACTIVE_WINDOW");

    // An ordinary application window, named and owned like one.
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel,
                                    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 200, 200, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char name[] = "fullscreen_hide";
    const char wmClass[] = "fullscreen_hide\0FullscreenHide";
    const std::uint32_t ownPid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &ownPid);
    xcb_map_window(c, window);
    xcb_flush(c);
    waitFor(c, 5, [&](xcb_generic_event_t* e) {
        return (e->response_type & ~0x80) == XCB_MAP_NOTIFY &&
               reinterpret_cast<xcb_map_notify_event_t*>(e)->window == window;
    });
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = window;
    activate.type = active;
    activate.data.data32[0] = 2;  // a pager asks
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&activate));
    xcb_flush(c);
    usleep(1500000);  // the watcher's own settling after an activation

    std::vector<double> managerDelays;
    std::vector<double> hides;
    int missed = 0;
    for (int run = 1; run <= runs; ++run) {
        std::set<xcb_window_t> watched;
        collect(c, root, pidAtom, pid, 0, watched);
        if (watched.empty()) {
            std::fprintf(stderr, "fullscreen_hide: no showing window of pid %u\n", pid);
            return 1;
        }
        const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        for (xcb_window_t w : watched) xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &structure);
        xcb_flush(c);

        const auto asked = Clock::now();
        sendState(c, root, window, state, fullScreen, true);
        std::optional<Clock::time_point> changed;
        std::optional<double> hiddenAfter;
        waitFor(c, 3, [&](xcb_generic_event_t* e) {
            const auto type = e->response_type & ~0x80;
            if (type == XCB_PROPERTY_NOTIFY && !changed) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p->window == window && p->atom == state) changed = Clock::now();
            } else if (type == XCB_UNMAP_NOTIFY && changed) {
                const auto* u = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
                if (watched.count(u->window)) hiddenAfter = msSince(*changed);
            }
            return hiddenAfter.has_value();
        });
        if (!changed) {
            std::fprintf(stderr, "fullscreen_hide: no window manager made the window full screen\n");
            return 1;
        }
        const double managerMs = std::chrono::duration<double, std::milli>(*changed - asked).count();
        if (hiddenAfter) {
            std::printf("run %d: manager %.1f ms, hidden %.1f ms after its change\n", run, managerMs, *hiddenAfter);
            hides.push_back(*hiddenAfter);
        } else {
            std::printf("run %d: manager %.1f ms, not hidden within 3 s\n", run, managerMs);
            ++missed;
        }
        managerDelays.push_back(managerMs);

        // Back to an ordinary window; wait for the windows to show again.
        sendState(c, root, window, state, fullScreen, false);
        std::size_t back = 0;
        waitFor(c, 3, [&](xcb_generic_event_t* e) {
            if ((e->response_type & ~0x80) == XCB_MAP_NOTIFY &&
                watched.count(reinterpret_cast<xcb_map_notify_event_t*>(e)->window)) {
                ++back;
            }
            return back >= watched.size();
        });
        usleep(700000);
    }
    std::printf("median: manager %.1f ms, hidden %.1f ms after the change (%d of %d not hidden)\n",
                median(managerDelays), median(hides), missed, runs);
    xcb_destroy_window(c, window);
    xcb_disconnect(c);
    return 0;
}
