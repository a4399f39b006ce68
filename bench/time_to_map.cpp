// Times a program from its start to the first window it maps, on the X server
// of $DISPLAY: the start-up figure of Kelo's island beside its floor.
//   time_to_map RUNS program [arguments...]
// Prints each run's milliseconds and their median. Every run is killed once
// its window shows. The window is found by _NET_WM_PID, on the mapped window
// or, under a reparenting window manager, on a child of the mapped frame.
#include "XcbProbe.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using kelo::bench::internAtom;
using kelo::bench::pidOf;

bool belongsTo(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom, pid_t pid, int depth = 0) {
    if (pidOf(c, w, pidAtom) == static_cast<std::uint32_t>(pid)) return true;
    if (depth >= 2) return false;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    bool found = false;
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        found = belongsTo(c, children[i], pidAtom, pid, depth + 1);
    }
    std::free(tree);
    return found;
}

double runOnce(xcb_connection_t* c, xcb_window_t root, xcb_atom_t pidAtom, char** argv) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    double ms = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
        const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        std::free(event);
        if (mapped && belongsTo(c, window, pidAtom, child)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    (void)root;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: time_to_map RUNS program [arguments...]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "time_to_map: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = runOnce(c, root, pidAtom, argv + 2);
        std::printf("run %d: %.1f ms\n", i + 1, ms);
        times.push_back(ms);
        usleep(300000);  // let the server settle between runs
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %.1f ms\n", times[times.size() / 2]);
    xcb_disconnect(c);
}
