#pragma once

#include <chrono>

namespace kelo::testing {

// Watches the running tests: when one runs longer than `limit`, writes its
// name and every thread's stack (through gdb, when it is installed) to
// standard error and aborts. A hang then ends as a failure that says where it
// stood, before CTest's timeout kills the program without a word.
void watchForHangs(std::chrono::seconds limit);

// Below CTest's 300 s timeout, well above the slowest test.
inline constexpr std::chrono::seconds defaultHangLimit{240};

}  // namespace kelo::testing
