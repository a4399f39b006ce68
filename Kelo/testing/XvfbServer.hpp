#pragma once

#include <string>
#include <sys/types.h>

namespace kelo::testing {

// A private X server (Xvfb) with a window manager (openbox) for tests that
// need real X11: the clipboard, window frames, key grabs. Started on the
// first free display from :90; stopped by the destructor.
class XvfbServer {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        bool windowManager = true;
    };

    explicit XvfbServer(Options options);
    XvfbServer() : XvfbServer(Options{}) {}
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return xvfb_ > 0; }
    // ":93"
    const std::string& display() const { return display_; }
    // Why it could not start, when it did not.
    const std::string& failure() const { return failure_; }

    // True when Xvfb is installed on this machine.
    static bool available();

private:
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string failure_;
};

}  // namespace kelo::testing
