#pragma once

#include "core/app/AXProbeResult.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/split/AccessibilityAccessChecking.hpp"

#include <functional>
#include <memory>

namespace kelo {

class MainExecutor;

// The checks on their own serial queue, "app.kelo.split.ax", with the trust
// flag they publish. Answers whose owner is gone are dropped.
class AccessibilityAccessQueue final : public AccessibilityAccessChecking {
public:
    using TrustReader = std::function<bool()>;
    using Prober = std::function<AXProbeResult()>;

    AccessibilityAccessQueue(MainExecutor& main, TrustReader trusted, Prober probe);
    ~AccessibilityAccessQueue() override;

    // The process-wide one over the real session.
    static AccessibilityAccessQueue& shared();

    void evaluateAccessOffMain(std::function<void(bool, AXProbeResult)> completion) override;
    void checkTrustOffMain(bool prompt, std::function<void(bool)> completion) override;
    void openAccessibilitySettings() override;

    // Main thread: the latest answer (trusted, or the probe succeeded).
    bool isTrusted() const { return isTrusted_; }

private:
    MainExecutor& main_;
    TrustReader trusted_;
    Prober probe_;
    bool isTrusted_ = false;
    std::shared_ptr<AccessibilityAccessQueue*> self_;
    SerialQueue queue_{"app.kelo.split.ax"};
};

}  // namespace kelo
