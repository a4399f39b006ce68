/*
 * Runs the accessibility trust reader and probe on a private serial queue, then posts each answer
 * back through the main executor, where it sets isTrusted_ and calls the completion. A shared
 * pointer holding the object's address serves as the liveness token. Each job captures a weak
 * reference, and the destructor stops the queue and clears that address, so posts that arrive
 * later return without touching the object. shared() builds one instance over QtMainExecutor and
 * SystemPermissions.
 */
#include "Kelo/app/AccessibilityAccess.hpp"

#include "core/support/MainExecutor.hpp"
#include "Kelo/app/SystemPermissions.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

namespace kelo {

AccessibilityAccessQueue::AccessibilityAccessQueue(MainExecutor& main, TrustReader trusted, Prober probe)
    : main_(main),
      trusted_(std::move(trusted)),
      probe_(std::move(probe)),
      self_(std::make_shared<AccessibilityAccessQueue*>(this)) {}

AccessibilityAccessQueue::~AccessibilityAccessQueue() {
    // The queue is stopped before the address is cleared, so a post still waiting on the main
    // thread sees null and returns.
    queue_.stop();
    *self_ = nullptr;  // main-thread jobs already posted find no owner
}

AccessibilityAccessQueue& AccessibilityAccessQueue::shared() {
    static AccessibilityAccessQueue queue(QtMainExecutor::shared(), &SystemPermissions::isProcessTrusted,
                                          &SystemPermissions::accessibilityProbe);
    return queue;
}

void AccessibilityAccessQueue::evaluateAccessOffMain(std::function<void(bool, AXProbeResult)> completion) {
    std::weak_ptr<AccessibilityAccessQueue*> weak = self_;
    // trusted_ and probe_ run on the queue's thread. Only the post back touches isTrusted_ and
    // calls the completion.
    queue_.async([this, weak, completion = std::move(completion)]() mutable {
        const bool trusted = trusted_();
        const AXProbeResult probe = probe_();
        main_.post([weak, trusted, probe, completion = std::move(completion)] {
            auto owner = weak.lock();
            if (!owner || !*owner) return;
            (*owner)->isTrusted_ = trusted || probe.kind == AXProbeResult::Kind::success;
            if (completion) completion(trusted, probe);
        });
    });
}

void AccessibilityAccessQueue::checkTrustOffMain(bool /*prompt: no system prompt exists here*/,
                                                 std::function<void(bool)> completion) {
    std::weak_ptr<AccessibilityAccessQueue*> weak = self_;
    queue_.async([this, weak, completion = std::move(completion)]() mutable {
        const bool trusted = trusted_();
        main_.post([weak, trusted, completion = std::move(completion)] {
            auto owner = weak.lock();
            if (!owner || !*owner) return;
            (*owner)->isTrusted_ = trusted;
            if (completion) completion(trusted);
        });
    });
}

void AccessibilityAccessQueue::openAccessibilitySettings() {
    SystemPermissions::openPrivacyPane("Privacy_Accessibility");
}

}  // namespace kelo
