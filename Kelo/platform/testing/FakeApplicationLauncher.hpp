#pragma once

#include "Kelo/platform/ApplicationLauncher.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Records what would start; answers a process id, or the error the test sets.
class FakeApplicationLauncher final : public ApplicationLaunching {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
        bool operator==(const Launch&) const = default;
    };

    Expected<std::int32_t, std::string> launch(const std::string& program,
                                               const std::vector<std::string>& arguments) override {
        launches.push_back({program, arguments});
        if (error) return Unexpected{*error};
        return 31337;
    }

    std::vector<Launch> launches;
    std::optional<std::string> error;
};

}  // namespace kelo
