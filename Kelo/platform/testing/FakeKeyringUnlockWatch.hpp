#pragma once

#include "Kelo/platform/KeyringUnlockWatch.hpp"

namespace kelo {

// A keyring watch a test fires by hand.
class FakeKeyringUnlockWatch final : public KeyringUnlockWatching {
public:
    void watch(std::function<void()> unlocked) override {
        unlocked_ = std::move(unlocked);
        ++watchCalls;
    }
    void stop() override { unlocked_ = nullptr; }
    bool isWatching() const { return static_cast<bool>(unlocked_); }
    // The keyring announced that its default collection is unlocked.
    void announceUnlocked() {
        if (auto call = unlocked_) call();
    }

    int watchCalls = 0;

private:
    std::function<void()> unlocked_;
};

}  // namespace kelo
