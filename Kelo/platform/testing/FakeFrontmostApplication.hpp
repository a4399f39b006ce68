/*
 * Stands in for the frontmost-application service, with every answer taken from public fields.
 * frontmost() returns `current`, activate() always succeeds and makes its argument current, and
 * application(pid) searches `windows`. The process's own id and identifier are fixed values a test
 * can change.
 */
#pragma once

#include "Kelo/platform/FrontmostApplication.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Frontmost is whatever the test sets; activations are recorded and make the application frontmost.
class FakeFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<RunningApplication> current;
    std::int32_t pid = 4242;
    std::optional<std::string> identifier = std::string("Kelo");
    int activations = 0;
    std::optional<RunningApplication> lastActivated;
    // What application(pid) finds.
    std::vector<RunningApplication> windows;

    std::optional<RunningApplication> frontmost() override { return current; }
    bool activate(const RunningApplication& application) override {
        ++activations;
        lastActivated = application;
        current = application;
        return true;
    }
    std::optional<RunningApplication> application(std::int32_t processID) override {
        for (const RunningApplication& app : windows) {
            // With duplicate pids, the first entry in `windows` wins.
            if (app.pid == processID) return app;
        }
        return std::nullopt;
    }
    std::int32_t ownPID() const override { return pid; }
    std::optional<std::string> ownIdentifier() const override { return identifier; }
};

}  // namespace kelo
