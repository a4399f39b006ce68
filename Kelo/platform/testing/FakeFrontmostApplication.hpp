#pragma once

#include "Kelo/platform/FrontmostApplication.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelo {

// Frontmost is whatever the test sets; activations are recorded and make the application frontmost.
class FakeFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<RunningApplication> current;
    std::int32_t pid = 4242;
    std::optional<std::string> identifier = std::string("Kelo");
    int activations = 0;
    std::optional<RunningApplication> lastActivated;

    std::optional<RunningApplication> frontmost() override { return current; }
    bool activate(const RunningApplication& application) override {
        ++activations;
        lastActivated = application;
        current = application;
        return true;
    }
    std::int32_t ownPID() const override { return pid; }
    std::optional<std::string> ownIdentifier() const override { return identifier; }
};

}  // namespace kelo
