#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The shell command that starts Kelo again once the running copy has ended.
//
// The helper inherits, as descriptor 3, the read end of a pipe whose write end
// only the old process holds. The old process's exit closes it, so the helper
// reads end-of-file exactly when every stop step has run; only then, after the
// short delay, does it start the new copy. If the old process has not ended
// within the limit, nothing is started: two copies never write the same files.
// The executable path reaches the script as "$1", never as part of its text.
namespace RelaunchCommand {

inline constexpr const char* executable = "/bin/sh";
inline constexpr const char* scriptName = "kelo-relaunch";
inline constexpr int lifelineDescriptor = 3;
inline constexpr double defaultExitWaitLimit = 10.0;

// "-c", the script, "kelo-relaunch", the executable path. The delay is clamped to
// 0.1…5.0 s (not a number gives 5.0), the exit wait to 0.1…60.0 s (not a number gives 10.0).
std::vector<std::string> arguments(std::string_view executablePath, double delaySeconds,
                                   double exitWaitLimitSeconds = defaultExitWaitLimit);

}  // namespace RelaunchCommand

}  // namespace kelo
