#pragma once

#include "core/app/AXProbeResult.hpp"

#include <functional>

namespace kelo {

// Where the window-access answers come from: the split-screen controller, on
// its "app.kelo.split.ax" queue. The Home card only needs these three calls.
class AccessibilityAccessChecking {
public:
    virtual ~AccessibilityAccessChecking() = default;
    // Main thread. Reads the trust and runs the probe off the main thread, then
    // calls back once on the main thread with both answers.
    virtual void evaluateAccessOffMain(std::function<void(bool trusted, AXProbeResult probe)> completion) = 0;
    // Main thread. The trust alone; `prompt` asks the system to prompt where it can.
    virtual void checkTrustOffMain(bool prompt, std::function<void(bool trusted)> completion) = 0;
    virtual void openAccessibilitySettings() = 0;
};

}  // namespace kelo
