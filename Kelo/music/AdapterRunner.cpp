/*
 * Launches the now-playing adapter as child processes in two ways. `start` keeps one long-lived
 * stream: its handlers share a Stream whose AdapterOutputBuffer turns output chunks into lines and
 * keeps standard error, while the runner holds the process handle and that Stream under `mutex_`.
 * `runOnce` builds a one-shot command and runs it to completion on a detached thread, turning its
 * bytes into a SystemNowPlayingRun record. Both kinds of child get their base options from
 * `childOptions`, built from the runner's environment.
 */
#include "Kelo/music/AdapterRunner.hpp"

#include "core/support/Date.hpp"
#include "core/text/Utf8.hpp"
#include "Kelo/platform/ChildProcess.hpp"

#include <chrono>
#include <thread>

namespace kelo {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Pipe bytes are read as characters and passed through repairedUTF8 before they go into a run
// record.
std::string asText(const Bytes& bytes) {
    return text::repairedUTF8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Every child gets the grace period, the extra variables and the removal list; only one-shot runs
// add a time-out and a byte cap on top.
ChildProcess::Options childOptions(const std::vector<std::pair<std::string, std::string>>& environment) {
    ChildProcess::Options options;
    options.killGrace = ProcessAdapterRunner::killGrace;
    options.setEnvironment = environment;
    options.removeEnvironment.assign(AdapterCommand::cleanedEnvironment.begin(),
                                     AdapterCommand::cleanedEnvironment.end());
    return options;
}

}  // namespace

ProcessAdapterRunner::ProcessAdapterRunner(std::string home,
                                           std::vector<std::pair<std::string, std::string>> environment)
    : home_(std::move(home)),
      environment_(std::move(environment)) {}

ProcessAdapterRunner::~ProcessAdapterRunner() {
    stop();
}

void ProcessAdapterRunner::start(const AdapterFiles& files, LineHandler onLine, ExitHandler onExit) {
    stop();
    // Each process has its own buffers: a late chunk of the one before never
    // lands in the next one's.
    auto stream = std::make_shared<Stream>();
    const auto started = Clock::now();
    ChildProcess::Handle::Handlers handlers;
    // The handlers copy the shared_ptr, so the Stream stays alive for late callbacks even after
    // `stream_` moves on to a newer process.
    handlers.output = [stream, onLine](std::string_view chunk) {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(stream->mutex);
            lines = stream->buffer.appendOutput(chunk);
        }
        // Lines are handed out after the lock is released, so a handler that calls stderrSnapshot
        // never waits on a mutex this thread already holds.
        for (auto& line : lines) onLine(std::move(line));
    };
    handlers.error = [stream](std::string_view chunk) {
        std::lock_guard lock(stream->mutex);
        stream->buffer.appendError(chunk);
    };
    // The exit reports the error text gathered so far and the seconds since `started`, measured on
    // the steady clock.
    handlers.exited = [stream, onExit, started](ChildProcess::Handle::Exit exit) {
        std::string error;
        {
            std::lock_guard lock(stream->mutex);
            error = stream->buffer.errorText();
        }
        onExit(exit.status, std::move(error), secondsSince(started));
    };
    auto process = ChildProcess::Handle::start(AdapterCommand::executable(files),
                                               AdapterCommand::arguments(files, AdapterCommand::stream()),
                                               std::move(handlers), childOptions(environment_));
    {
        std::lock_guard lock(mutex_);
        // `stream_` is replaced even when the launch fails, so stderrSnapshot then reads the fresh
        // buffer rather than the previous process's.
        stream_ = stream;
        if (process) process_ = std::move(*process);
    }
    // A failed launch reports its exit synchronously on the caller's thread, after `mutex_` is
    // released, with the launch error as its text.
    if (!process) onExit(-1, process.error(), 0);
}

void ProcessAdapterRunner::stop() {
    std::unique_ptr<ChildProcess::Handle> process;
    {
        std::lock_guard lock(mutex_);
        // The handle is taken out under the lock and stopped after it is released, so `mutex_` is
        // not held while the child is ended; `stream_` stays, and stderrSnapshot still reads the
        // last stream.
        process = std::move(process_);
    }
    if (process) process->stop();
}

std::string ProcessAdapterRunner::stderrSnapshot() const {
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        // Only the shared_ptr is copied under `mutex_`; the two locks are never held together
        // here.
        stream = stream_;
    }
    if (!stream) return {};
    std::lock_guard lock(stream->mutex);
    return stream->buffer.errorText();
}

std::optional<pid_t> ProcessAdapterRunner::streamProcessID() const {
    std::lock_guard lock(mutex_);
    if (!process_) return std::nullopt;
    return process_->pid();
}

void ProcessAdapterRunner::runOnce(const AdapterFiles& files, std::vector<std::string> tail, double timeout,
                                   RunHandler done) {
    ChildProcess::Options options = childOptions(environment_);
    options.timeout = timeout;
    options.outputCap = outputCap;
    std::string executable = AdapterCommand::executable(files);
    std::vector<std::string> arguments = AdapterCommand::arguments(files, tail);
    std::string command = AdapterCommand::commandText(files, tail, home_);
    // Its own thread: runs may overlap, and each waits only for its own child.
    std::thread([executable = std::move(executable), arguments = std::move(arguments), command = std::move(command),
                 options = std::move(options), done = std::move(done)] {
        const auto started = Clock::now();
        const auto output = ChildProcess::run(executable, arguments, options);
        SystemNowPlayingRun run;
        run.command = command;
        // A launch failure leaves `exitCode` at -1 with `launchError` set; otherwise the status,
        // the time-out flag and both capped outputs are copied in.
        if (output) {
            run.exitCode = output->status;
            run.timedOut = output->timedOut;
            run.standardOutput = asText(output->standardOutput);
            run.standardError = asText(output->standardError);
        } else {
            run.exitCode = -1;
            run.launchError = output.error();
        }
        run.seconds = secondsSince(started);
        run.finishedAt = currentDate();
        done(std::move(run));
    }).detach();
}

}  // namespace kelo
