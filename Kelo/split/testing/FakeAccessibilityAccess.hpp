/*
 * Stands in for the window-access trust checks in tests: an evaluation answers with the current
 * trusted flag and probe, at once or, with holdAnswers set, queued in pending. Each trust check
 * records its prompt flag and answers at once, and counters record evaluations and settings
 * openings.
 */
#pragma once

#include "Kelo/split/AccessibilityAccessChecking.hpp"

#include <deque>
#include <vector>

namespace kelo {

// Window-access answers under a test's control: given at once, or held until answerNext().
class FakeAccessibilityAccess final : public AccessibilityAccessChecking {
public:
    void evaluateAccessOffMain(std::function<void(bool, AXProbeResult)> completion) override {
        ++evaluations;
        if (holdAnswers) {
            pending.push_back(std::move(completion));
        } else {
            completion(trusted, probe);
        }
    }
    void checkTrustOffMain(bool prompt, std::function<void(bool)> completion) override {
        prompts.push_back(prompt);
        completion(trusted);
    }
    void openAccessibilitySettings() override { ++settingsOpened; }

    // Needs at least one held answer; it reports trusted and probe as they are now, not as they
    // were when the request was queued.
    void answerNext() {
        auto completion = std::move(pending.front());
        pending.pop_front();
        completion(trusted, probe);
    }

    bool trusted = false;
    AXProbeResult probe = AXProbeResult::noTarget();
    bool holdAnswers = false;
    int evaluations = 0;
    int settingsOpened = 0;
    std::vector<bool> prompts;
    std::deque<std::function<void(bool, AXProbeResult)>> pending;
};

}  // namespace kelo
