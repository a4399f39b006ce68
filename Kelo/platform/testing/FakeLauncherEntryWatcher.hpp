#pragma once

#include "Kelo/platform/LauncherEntryWatcher.hpp"

#include <atomic>
#include <mutex>

namespace kelo {

// Counters a test sets; read() hands back the reading as it stands, with
// `active` deciding whether the subscription is reported.
class FakeLauncherEntryWatcher final : public LauncherEntryWatching {
public:
    void setActive(bool on) override {
        active = on;
        ++activations;
    }
    bool isConnected() const override { return connected; }
    LauncherEntryReading read() override {
        ++reads;
        std::lock_guard lock(mutex);
        LauncherEntryReading copy = reading;
        copy.connected = connected;
        if (!active) copy.subscribeError.reset();
        return copy;
    }

    std::mutex mutex;
    LauncherEntryReading reading{true, true, 0, {}};
    std::atomic<bool> connected = true;
    std::atomic<bool> active = false;
    std::atomic<int> activations = 0;
    std::atomic<int> reads = 0;
};

}  // namespace kelo
