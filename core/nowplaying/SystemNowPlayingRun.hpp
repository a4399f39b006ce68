#pragma once

#include "core/support/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelo {

// The record of one one-shot run of the now-playing adapter.
struct SystemNowPlayingRun {
    std::string command;  // the command line, as the report shows it
    std::int32_t exitCode = 0;
    bool timedOut = false;  // stopped for passing its time limit
    std::optional<std::string> launchError;  // why it did not start; nothing when it started
    std::string standardOutput;  // as text, ill-formed UTF-8 replaced
    std::string standardError;
    double seconds = 0;  // how long the run took
    Date finishedAt;

    bool operator==(const SystemNowPlayingRun&) const = default;
};

}  // namespace kelo
