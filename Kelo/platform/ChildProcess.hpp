#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kelo::ChildProcess {

// How a child is started and, for `run`, how long and how much of it is kept.
struct Options {
    // `run` only: past this many seconds the child is asked to end (SIGTERM)
    // and the output says `timedOut`. None: it may run as long as it likes.
    std::optional<double> timeout;
    // `run` only: bytes kept of each pipe; the rest is read and dropped, so
    // the child never stalls on a full pipe.
    std::size_t outputCap = std::numeric_limits<std::size_t>::max();
    // Seconds between the SIGTERM of a time-out or a stop and the SIGKILL
    // that follows when the child is still there.
    double killGrace = 2;
    // The child's environment is ours with these variables set, then these removed.
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    std::vector<std::string> removeEnvironment;
};

struct Output {
    // The exit status, or the signal number when a signal ended the child.
    int status = 0;
    bool signalled = false;
    Bytes standardOutput;
    Bytes standardError;
    // The time-out passed and the child was asked to end.
    bool timedOut = false;
    // A pipe wrote more than `outputCap` bytes; the rest was dropped.
    bool standardOutputCut = false;
    bool standardErrorCut = false;
};

// Runs a program to its end with standard input on /dev/null. Both output pipes
// are read together, so a child that fills one while we wait on the other can
// never stall. It ends when the child has exited and is reaped: whatever the
// child left in the pipes is read, and a descendant still holding them open does
// not keep us waiting. A time-out sends SIGTERM, and SIGKILL `killGrace` seconds
// later; the child is reaped in every case. The child gets SIGKILL if the
// calling thread ends first (the kernel ties that signal to the thread), which
// `run` never lets happen. The error is the system's description of why it
// could not start. Blocks the calling thread; never call it on the main thread.
Expected<Output, std::string> run(const std::string& executable, const std::vector<std::string>& arguments,
                                  const Options& options = {});

// A long-lived child with its own pipes and a reader thread. Standard input is
// /dev/null. Its output arrives in chunks, on the reader thread, as it comes;
// `exited` is called once, after the last chunk, when the child ended by itself
// and has been reaped. The child gets SIGKILL when the thread that started it
// ends, and so never outlives the program when the main thread starts it.
class Handle {
public:
    struct Exit {
        int status = 0;  // exit status, or the signal number
        bool signalled = false;
        bool operator==(const Exit&) const = default;
    };
    struct Handlers {
        std::function<void(std::string_view chunk)> output;
        std::function<void(std::string_view chunk)> error;
        std::function<void(Exit)> exited;
    };

    // `timeout` and `outputCap` of the options do not apply.
    static Expected<std::unique_ptr<Handle>, std::string> start(const std::string& executable,
                                                                const std::vector<std::string>& arguments,
                                                                Handlers handlers, const Options& options = {});

    // Stops it.
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Asks the child to end (SIGTERM), then kills it (SIGKILL) when it is still
    // there `killGrace` seconds later, and reaps it, all on the reader thread:
    // the caller never waits. No handler starts after this; `exited` is never
    // called. Does nothing the second time or after the child ended by itself.
    void stop();

    pid_t pid() const { return pid_; }

    struct Shared;

private:
    Handle(pid_t pid, std::shared_ptr<Shared> shared) : pid_(pid), shared_(std::move(shared)) {}

    pid_t pid_;
    std::shared_ptr<Shared> shared_;
};

// Starts a program that outlives us: its own session, standard streams on
// /dev/null, default signal handling, never waited for. Each (ours, theirs)
// pair makes our descriptor available in the child under their number.
Expected<pid_t, std::string> spawnDetached(const std::string& executable, const std::vector<std::string>& arguments,
                                           const std::vector<std::pair<int, int>>& descriptors = {});

}  // namespace kelo::ChildProcess
