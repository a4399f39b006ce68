#pragma once

#include "core/nowplaying/AdapterFiles.hpp"
#include "core/nowplaying/AdapterOutputBuffer.hpp"
#include "core/nowplaying/SystemNowPlayingRun.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kelo {

namespace ChildProcess {
class Handle;
}

// Runs the now-playing adapter: the long-lived stream, split into lines, and
// one-shot commands. Every handler is called on one of the runner's threads,
// never on the main thread; the caller hops over itself.
class AdapterRunner {
public:
    // One line of the stream's output, without its line feed; never empty.
    using LineHandler = std::function<void(std::string line)>;
    // The stream ended by itself: its exit status (the signal number when a
    // signal ended it), the head of its standard error, and how long it ran.
    using ExitHandler = std::function<void(std::int32_t code, std::string standardError, double ranFor)>;
    using RunHandler = std::function<void(SystemNowPlayingRun run)>;

    virtual ~AdapterRunner() = default;

    // Starts the stream, stopping any earlier one first. A stream that cannot
    // start reports an exit at once: code -1, the reason, 0 seconds.
    virtual void start(const AdapterFiles& files, LineHandler onLine, ExitHandler onExit) = 0;
    // Ends the stream without reporting its exit; nothing when none runs.
    virtual void stop() = 0;
    // The stream's standard error so far (its head), as text.
    virtual std::string stderrSnapshot() const = 0;
    // Runs the adapter once with the words of `tail`, for at most `timeout`
    // seconds, on a worker of its own; `done` gets the record there.
    virtual void runOnce(const AdapterFiles& files, std::vector<std::string> tail, double timeout, RunHandler done) = 0;
};

// The runner over real processes (ChildProcess). The stream's output is split
// by an AdapterOutputBuffer under a lock; one-shot runs read both pipes
// together, keep at most `outputCap` bytes of each, end with SIGTERM at their
// time-out and SIGKILL `killGrace` seconds later, and are always reaped. Every
// child loses the variables of AdapterCommand::cleanedEnvironment and gets
// `environment` set; it dies with the thread that started it.
class ProcessAdapterRunner final : public AdapterRunner {
public:
    static constexpr std::size_t outputCap = 1024 * 1024;
    static constexpr double killGrace = 2;

    // `home` writes the command lines as the report shows them.
    explicit ProcessAdapterRunner(std::string home, std::vector<std::pair<std::string, std::string>> environment = {});
    // Stops the stream.
    ~ProcessAdapterRunner() override;

    void start(const AdapterFiles& files, LineHandler onLine, ExitHandler onExit) override;
    void stop() override;
    std::string stderrSnapshot() const override;
    void runOnce(const AdapterFiles& files, std::vector<std::string> tail, double timeout, RunHandler done) override;

    // The running stream's process, for diagnostics and tests.
    std::optional<pid_t> streamProcessID() const;

private:
    struct Stream {
        mutable std::mutex mutex;
        AdapterOutputBuffer buffer;
    };

    std::string home_;
    std::vector<std::pair<std::string, std::string>> environment_;
    mutable std::mutex mutex_;  // guards the two below
    std::unique_ptr<ChildProcess::Handle> process_;
    std::shared_ptr<Stream> stream_;
};

}  // namespace kelo
