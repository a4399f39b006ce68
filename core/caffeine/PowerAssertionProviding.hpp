#pragma once

#include "core/caffeine/CaffeineSettings.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelo {

// Where keep-awake assertions come from: the desktop's inhibitors, or a fake.
class PowerAssertionProviding {
public:
    virtual ~PowerAssertionProviding() = default;
    // One assertion of `kind` named by `reason`; nothing when it was refused.
    virtual std::optional<std::uint32_t> createAssertion(PowerAssertionKind kind, const std::string& reason) = 0;
    // True when the release was accepted.
    virtual bool release(std::uint32_t id) = 0;
};

}  // namespace kelo
