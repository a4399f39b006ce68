#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kelo::ChildProcess {

struct Output {
    // The exit status, or the signal number when a signal ended the child.
    int status = 0;
    bool signalled = false;
    Bytes standardOutput;
    Bytes standardError;
};

// Runs a program to its end with standard input on /dev/null. Both output pipes
// are read together until both close, so a child that fills one while we wait
// on the other can never stall. The error is the system's description of why
// it could not start. Blocks the calling thread; never call it on the main thread.
Expected<Output, std::string> run(const std::string& executable, const std::vector<std::string>& arguments);

// Starts a program that outlives us: its own session, standard streams on
// /dev/null, default signal handling, never waited for. Each (ours, theirs)
// pair makes our descriptor available in the child under their number.
Expected<pid_t, std::string> spawnDetached(const std::string& executable, const std::vector<std::string>& arguments,
                                           const std::vector<std::pair<int, int>>& descriptors = {});

}  // namespace kelo::ChildProcess
