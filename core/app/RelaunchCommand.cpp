#include "core/app/RelaunchCommand.hpp"

#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

std::string clampedSeconds(double value, double low, double high, double fallback) {
    const double seconds = std::isnan(value) ? fallback : std::clamp(value, low, high);
    return text::formatFixed(seconds, 1);
}

}  // namespace

std::vector<std::string> RelaunchCommand::arguments(std::string_view executablePath, double delaySeconds,
                                                    double exitWaitLimitSeconds) {
    const std::string delay = clampedSeconds(delaySeconds, 0.1, 5.0, 5.0);
    const std::string limit = clampedSeconds(exitWaitLimitSeconds, 0.1, 60.0, defaultExitWaitLimit);
    // `cat` returns at end-of-file on the lifeline; `timeout` bounds the wait and fails when it runs out.
    std::string script = "timeout " + limit + " cat <&3 >/dev/null || exit 1; sleep " + delay + "; exec \"$1\" 3<&-";
    return {"-c", std::move(script), scriptName, std::string(executablePath)};
}

}  // namespace kelo
