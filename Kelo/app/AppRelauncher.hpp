#pragma once

#include "core/app/RelaunchCommand.hpp"
#include "core/support/Expected.hpp"

#include <string>

namespace kelo {

// Restarting Kelo as a new process, which takes a fresh look at the session.
namespace AppRelauncher {

inline constexpr double delaySeconds = 0.8;

// Starts the relaunch helper for `executable` and returns its lifeline: the
// write end of the pipe the helper waits on. Keep it open until this process
// ends; closing it is what lets the new copy start. The error is the system's text.
Expected<int, std::string> startHelper(const std::string& executable, double delay = delaySeconds,
                                       double exitWaitLimit = RelaunchCommand::defaultExitWaitLimit);

// Main thread. Starts the helper for the running executable and asks the
// application to quit; when the helper cannot start, logs it under "app" and
// Kelo keeps running.
void relaunch();

}  // namespace AppRelauncher

}  // namespace kelo
