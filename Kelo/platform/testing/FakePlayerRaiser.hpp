/*
 * Queues each raise request with its completion and logs its bundle id in `asked`; answer() takes
 * the oldest request, removes it, then calls its completion, and throws logic_error when none
 * waits.
 */
#pragma once

#include "Kelo/platform/PlayerRaising.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kelo {

// Raise requests wait until the test answers them, oldest first.
class FakePlayerRaiser final : public PlayerRaising {
public:
    void raise(const std::string& bundleID, std::function<void(Outcome)> done) override {
        asked.push_back(bundleID);
        waiting.emplace_back(bundleID, std::move(done));
    }
    void answer(Outcome outcome) {
        if (waiting.empty()) throw std::logic_error("no raise waiting");
        auto done = std::move(waiting.front().second);
        waiting.erase(waiting.begin());
        done(outcome);
    }

    std::vector<std::string> asked;
    std::vector<std::pair<std::string, std::function<void(Outcome)>>> waiting;
};

}  // namespace kelo
