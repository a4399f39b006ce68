#pragma once

#include "Kelo/platform/GlobalPointerMonitor.hpp"

#include <cstdint>
#include <vector>

namespace kelo {

// Delivers what the test hands it, while started, of the kinds watched.
class FakeGlobalPointerMonitor final : public GlobalPointerMonitor {
public:
    bool available = true;
    int starts = 0;
    std::vector<std::uint32_t> ownWindows;

    bool start() override {
        if (!available) return false;
        if (!running_) ++starts;
        running_ = true;
        return true;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    void setOwnWindows(std::vector<std::uint32_t> windows) override { ownWindows = std::move(windows); }

    void deliver(const Event& event) {
        if (!running_ || !watchedKinds.count(event.kind)) return;
        if (auto callback = onEvent) callback(event);
    }

    // The stream ends by itself, as when the server drops the recording.
    void endStream(unsigned reason) {
        if (!running_) return;
        running_ = false;
        if (auto callback = onStreamEnded) callback(reason);
    }

private:
    bool running_ = false;
};

}  // namespace kelo
