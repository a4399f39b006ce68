#include "Kelo/testing/XvfbServer.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace kelo::testing {

namespace {

pid_t spawn(const std::vector<std::string>& argv, const std::string& display) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Child: quiet, own process group so a stop reaches everything it starts.
    setpgid(0, 0);
    // A test that aborts (a failed check, a sanitizer report) skips the
    // destructor: the server must not outlive it and hold its display.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The lock file names the server that owns a display; parallel tests may race for one.
pid_t lockOwner(int number) {
    FILE* lock = std::fopen(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), "r");
    if (!lock) return -1;
    long pid = -1;
    if (std::fscanf(lock, "%ld", &pid) != 1) pid = -1;
    std::fclose(lock);
    return static_cast<pid_t>(pid);
}

bool canConnect(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (c) xcb_disconnect(c);
    return ok;
}

// A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root.
bool windowManagerReady(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const char* name = "_NET_SUPPORTING_WM_CHECK";
    auto atomReply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(strlen(name)), name), nullptr);
    bool ready = false;
    if (atomReply && atomReply->atom != XCB_ATOM_NONE) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto prop =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atomReply->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        ready = prop && xcb_get_property_value_length(prop) > 0;
        free(prop);
    }
    free(atomReply);
    xcb_disconnect(c);
    return ready;
}

// The window manager announces itself before it manages new windows: a window
// mapped in between can stay unmapped for good. Ready means a probe window gets
// framed (reparented away from the root); a probe that fell into that gap is
// given up and a fresh one mapped, so readiness costs what the manager takes.
bool windowManagerFramesWindows(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    bool framed = false;
    for (int attempt = 0; attempt < 25 && !framed; ++attempt) {
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c, probe);
        xcb_flush(c);
        for (int i = 0; i < 10 && !framed; ++i) {
            if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr)) {
                framed = tree->parent != screen->root;
                free(tree);
            }
            if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        xcb_destroy_window(c, probe);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return framed;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs(path);
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool XvfbServer::available() {
    return onPath("Xvfb");
}

XvfbServer::XvfbServer(Options options) {
    if (!available()) {
        failure_ = "Xvfb não está instalado";
        return;
    }
    for (int number = 90; number < 140 && xvfb_ <= 0; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (std::filesystem::exists(lock)) continue;
        const std::string display = ":" + std::to_string(number);
        const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
        // -noreset: the server must not reset when its last client (our own readiness probe) leaves.
        pid_t pid =
            spawn({"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "+extension", "RANDR"}, "");
        for (int i = 0; i < 250; ++i) {
            if (lockOwner(number) == pid && canConnect(display)) {
                xvfb_ = pid;
                display_ = display;
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // lost the race for this display
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (xvfb_ <= 0 && waitpid(pid, nullptr, WNOHANG) == 0) stop(pid);
    }
    if (xvfb_ <= 0) {
        failure_ = "não consegui iniciar o Xvfb";
        return;
    }
    if (options.windowManager && onPath("openbox")) {
        windowManager_ = spawn({"openbox", "--sm-disable"}, display_);
        for (int i = 0; i < 250 && !windowManagerReady(display_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        windowManagerFramesWindows(display_);
    }
}

XvfbServer::~XvfbServer() {
    stop(windowManager_);
    stop(xvfb_);
}

}  // namespace kelo::testing
