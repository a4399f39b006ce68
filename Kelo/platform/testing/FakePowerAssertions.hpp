#pragma once

#include "core/caffeine/PowerAssertionProviding.hpp"

#include <fmt/format.h>
#include <set>
#include <string>
#include <vector>

namespace kelo {

// Records every call ("create preventDisplaySleep", "release 1") and hands out
// ids 1, 2, 3 …; refuses the kinds in `refuse`, and every release with `refuseReleases`.
class FakePowerAssertions final : public PowerAssertionProviding {
public:
    std::optional<std::uint32_t> createAssertion(PowerAssertionKind kind, const std::string& reason) override {
        calls.push_back("create " + toString(kind));
        reasons.push_back(reason);
        if (refuse.count(kind)) return std::nullopt;
        held.insert(nextID);
        return nextID++;
    }
    bool release(std::uint32_t id) override {
        calls.push_back(fmt::format("release {}", id));
        held.erase(id);
        return !refuseReleases;
    }

    std::vector<std::string> calls;
    std::vector<std::string> reasons;
    std::set<std::uint32_t> held;
    std::set<PowerAssertionKind> refuse;
    bool refuseReleases = false;
    std::uint32_t nextID = 1;
};

}  // namespace kelo
