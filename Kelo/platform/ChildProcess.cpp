#include "Kelo/platform/ChildProcess.hpp"

#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kelo::ChildProcess {

namespace {

using Clock = std::chrono::steady_clock;

std::string describe(int error) {
    return std::generic_category().message(error);
}

}  // namespace

// Not file-local: Handle::Shared, declared in the header, holds one.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

namespace {

std::vector<char*> argv(const std::string& executable, const std::vector<std::string>& arguments) {
    std::vector<char*> out;
    out.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& a : arguments) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// The signals a parent commonly catches or ignores: a child gets their default
// handling, so `timeout`, `sleep` and friends behave.
constexpr std::array<int, 6> defaultedSignals{SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGALRM};

// A fresh child: empty signal mask and default handling of the signals above.
struct SpawnAttributes {
    posix_spawnattr_t attr{};
    explicit SpawnAttributes(short extraFlags) {
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : defaultedSignals) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr,
                                 static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags));
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

struct FileActions {
    posix_spawn_file_actions_t actions{};
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Our environment with the options' variables set, then removed.
std::vector<std::string> environment(const Options& options) {
    const auto listed = [&](std::string_view name) {
        if (std::find(options.removeEnvironment.begin(), options.removeEnvironment.end(), name) !=
            options.removeEnvironment.end()) {
            return true;
        }
        return std::any_of(options.setEnvironment.begin(), options.setEnvironment.end(),
                           [&](const auto& entry) { return entry.first == name; });
    };
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (!listed(text.substr(0, text.find('=')))) out.emplace_back(text);
    }
    for (const auto& [name, value] : options.setEnvironment) {
        if (std::find(options.removeEnvironment.begin(), options.removeEnvironment.end(), name) ==
            options.removeEnvironment.end()) {
            out.push_back(name + "=" + value);
        }
    }
    return out;
}

// A descriptor numbered 3 or above, close-on-exec: moving it onto 0, 1 or 2 in
// the child then never meets itself.
Expected<Descriptor, std::string> aboveStandardStreams(Descriptor fd) {
    if (fd.get() > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return Unexpected{describe(errno)};
    return Descriptor(moved);
}

struct Pipe {
    Descriptor read;  // ours, non-blocking
    Descriptor write;  // the child's
};

Expected<Pipe, std::string> makePipe() {
    std::array<int, 2> fds{-1, -1};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) return Unexpected{describe(errno)};
    Pipe pipe{Descriptor(fds[0]), Descriptor(fds[1])};
    // Only our end: the child writes with ordinary blocking writes.
    if (::fcntl(pipe.read.get(), F_SETFL, O_NONBLOCK) != 0) return Unexpected{describe(errno)};
    auto write = aboveStandardStreams(std::move(pipe.write));
    if (!write) return Unexpected{write.error()};
    pipe.write = std::move(*write);
    return pipe;
}

struct Spawned {
    pid_t pid = -1;
    Descriptor pidfd;  // readable once the child has exited
};

// What a child needs up to its exec, all made before it starts.
struct ChildSetup {
    const char* executable = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    pid_t parent = -1;
    int in = -1, out = -1, err = -1;
    int report = -1;  // a failed exec writes its errno here
};

// The child up to its exec. It may share our memory until then (see
// startChild), so it only makes system calls and touches its own stack.
[[noreturn]] void runChild(const ChildSetup& setup) {
    // Dies with the thread that started it; and at once if that is already gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != setup.parent) ::_exit(127);
    // Our handlers are not the child's: every caught signal, and those the
    // child must not inherit ignored, go back to their default before any
    // signal is let through.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        const bool caught = current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL;
        if (caught || std::find(defaultedSignals.begin(), defaultedSignals.end(), signal) != defaultedSignals.end()) {
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            sigemptyset(&byDefault.sa_mask);
            ::sigaction(signal, &byDefault, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(setup.in, STDIN_FILENO) >= 0 && ::dup2(setup.out, STDOUT_FILENO) >= 0 &&
        ::dup2(setup.err, STDERR_FILENO) >= 0) {
        ::execve(setup.executable, setup.argv, setup.envp);
    }
    const int e = errno;
    [[maybe_unused]] const auto n = ::write(setup.report, &e, sizeof e);
    ::_exit(127);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELO_CHILD_BY_FORK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELO_CHILD_BY_FORK 1
#endif
#endif

#ifndef KELO_CHILD_BY_FORK
int childEntry(void* setup) {
    runChild(*static_cast<const ChildSetup*>(setup));
}
#endif

// Starts the child; its pid, or -1 with errno.
pid_t startChild(const ChildSetup& setup) {
#ifdef KELO_CHILD_BY_FORK
    // The sanitizers follow a forked child, not one sharing our memory.
    const pid_t pid = ::fork();
    if (pid == 0) runChild(setup);
    return pid;
#else
    // As posix_spawn does: the child runs in our memory on a stack of its own
    // while this thread waits for its exec. A fork would copy the page tables
    // of this large process and leave every page we write afterwards to a
    // copy-on-write fault. Every signal is held meanwhile, so none of our
    // handlers runs on the child's stack.
    constexpr std::size_t stackSize = 64 * 1024;
    const auto stack = std::make_unique<char[]>(stackSize);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::clone(childEntry, stack.get() + stackSize, CLONE_VM | CLONE_VFORK | SIGCHLD,
                              const_cast<ChildSetup*>(&setup));
    const int e = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = e;
    return pid;
#endif
}
#undef KELO_CHILD_BY_FORK

// Starts a child running `executable` with standard input on /dev/null and
// standard output and error on the given descriptors.
Expected<Spawned, std::string> spawn(const std::string& executable, const std::vector<std::string>& arguments,
                                     const Options& options, int outWrite, int errWrite) {
    auto args = argv(executable, arguments);
    std::vector<std::string> envStorage = environment(options);
    std::vector<char*> envp;
    envp.reserve(envStorage.size() + 1);
    for (auto& entry : envStorage) envp.push_back(entry.data());
    envp.push_back(nullptr);

    Descriptor opened(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!opened.valid()) return Unexpected{describe(errno)};
    auto devNull = aboveStandardStreams(std::move(opened));
    if (!devNull) return Unexpected{devNull.error()};
    // exec closes the write end; a failed exec writes its errno there first.
    std::array<int, 2> report{-1, -1};
    if (::pipe2(report.data(), O_CLOEXEC) != 0) return Unexpected{describe(errno)};
    Descriptor reportRead(report[0]), reportWrite(report[1]);

    ChildSetup setup;
    setup.executable = executable.c_str();
    setup.argv = args.data();
    setup.envp = envp.data();
    setup.parent = ::getpid();
    setup.in = devNull->get();
    setup.out = outWrite;
    setup.err = errWrite;
    setup.report = reportWrite.get();
    const pid_t pid = startChild(setup);
    if (pid < 0) return Unexpected{describe(errno)};
    reportWrite.reset();
    int childError = 0;
    ssize_t got = 0;
    do { got = ::read(reportRead.get(), &childError, sizeof childError); } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof childError)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return Unexpected{describe(childError)};
    }
    Spawned spawned;
    spawned.pid = pid;
    // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage under C++.
    spawned.pidfd = Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!spawned.pidfd.valid()) {
        const int e = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return Unexpected{describe(e)};
    }
    return spawned;
}

// Reaps an exited child (its pidfd was readable, or it is about to end).
std::pair<int, bool> reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {-1, false};
    }
    if (WIFSIGNALED(status)) return {WTERMSIG(status), true};
    return {WEXITSTATUS(status), false};
}

// Milliseconds from now until `when`, for poll: at least 0, at most INT_MAX.
int millisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count() + 1;
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

Clock::duration seconds(double value) {
    const double clamped = clampedFinite(value, 0, 7 * 24 * 3600, 0);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
}

// Reads what `fd` holds now into `sink`. False at end of file or on an error.
template <typename Sink>
bool readAvailable(int fd, Sink&& sink) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;
    }
}

// Keeps at most `cap` bytes; says when it had to drop some.
struct CappedSink {
    Bytes& bytes;
    bool& cut;
    std::size_t cap;
    void operator()(std::string_view chunk) const {
        const std::size_t room = cap - std::min(cap, bytes.size());
        const std::size_t take = std::min(room, chunk.size());
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(take));
        if (take < chunk.size()) cut = true;
    }
};

}  // namespace

Expected<Output, std::string> run(const std::string& executable, const std::vector<std::string>& arguments,
                                  const Options& options) {
    auto out = makePipe();
    if (!out) return Unexpected{out.error()};
    auto err = makePipe();
    if (!err) return Unexpected{err.error()};
    auto child = spawn(executable, arguments, options, out->write.get(), err->write.get());
    if (!child) return Unexpected{child.error()};
    // Only the child may hold the write ends, or we would never see end-of-file.
    out->write.reset();
    err->write.reset();

    Output output;
    const std::array<CappedSink, 2> sinks{
        CappedSink{output.standardOutput, output.standardOutputCut, options.outputCap},
        CappedSink{output.standardError, output.standardErrorCut, options.outputCap}};
    std::array<pollfd, 3> fds{pollfd{out->read.get(), POLLIN, 0}, pollfd{err->read.get(), POLLIN, 0},
                              pollfd{child->pidfd.get(), POLLIN, 0}};
    const auto started = Clock::now();
    std::optional<Clock::time_point> terminateAt;
    if (options.timeout) terminateAt = started + seconds(*options.timeout);
    std::optional<Clock::time_point> killAt;
    bool exited = false;
    while (!exited) {
        int wait = -1;
        if (terminateAt) {
            if (Clock::now() >= *terminateAt) {
                ::kill(child->pid, SIGTERM);
                output.timedOut = true;
                terminateAt.reset();
                killAt = Clock::now() + seconds(options.killGrace);
            } else {
                wait = millisecondsUntil(*terminateAt);
            }
        }
        if (killAt) {
            if (Clock::now() >= *killAt) {
                ::kill(child->pid, SIGKILL);
                killAt.reset();
            } else {
                wait = millisecondsUntil(*killAt);
            }
        }
        if (::poll(fds.data(), fds.size(), wait) < 0) {
            if (errno == EINTR) continue;
            // Nothing sensible is left to wait on: end it rather than hang.
            ::kill(child->pid, SIGKILL);
            break;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            if (!readAvailable(fds[i].fd, sinks[i])) fds[i].fd = -1;  // poll skips negative descriptors
        }
        exited = fds[2].revents != 0;
    }
    // The child is gone: what it wrote is in the pipes. Whoever else holds
    // them open (a descendant it left behind) is not waited for.
    for (std::size_t i = 0; i < 2; ++i) {
        if (fds[i].fd >= 0) readAvailable(fds[i].fd, sinks[i]);
    }
    const auto [status, signalled] = reap(child->pid);
    output.status = status;
    output.signalled = signalled;
    return output;
}

struct Handle::Shared {
    Handlers handlers;
    std::atomic<bool> stopped{false};
    Descriptor wake;  // an eventfd the reader thread watches for stop()
};

namespace {

void readerLoop(const std::shared_ptr<Handle::Shared>& shared, pid_t pid, Descriptor outRead, Descriptor errRead,
                Descriptor pidfd, Clock::duration grace) {
    const auto deliver = [&](const std::function<void(std::string_view)>& handler) {
        return [&shared, &handler](std::string_view chunk) {
            if (!shared->stopped.load() && handler) handler(chunk);
        };
    };
    const auto toOutput = deliver(shared->handlers.output);
    const auto toError = deliver(shared->handlers.error);
    std::array<pollfd, 4> fds{pollfd{outRead.get(), POLLIN, 0}, pollfd{errRead.get(), POLLIN, 0},
                              pollfd{pidfd.get(), POLLIN, 0}, pollfd{shared->wake.get(), POLLIN, 0}};
    std::optional<Clock::time_point> killAt;
    for (;;) {
        int wait = -1;
        if (killAt) {
            if (Clock::now() >= *killAt) {
                ::kill(pid, SIGKILL);
                killAt.reset();
            } else {
                wait = millisecondsUntil(*killAt);
            }
        }
        if (::poll(fds.data(), fds.size(), wait) < 0) {
            if (errno == EINTR) continue;
            ::kill(pid, SIGKILL);
            break;
        }
        if (fds[3].revents != 0) {
            // stop(): ask, and insist after the grace period. Output is still
            // read (and dropped), so the child never blocks on a full pipe.
            fds[3].fd = -1;
            ::kill(pid, SIGTERM);
            killAt = Clock::now() + grace;
        }
        if (fds[0].fd >= 0 && fds[0].revents != 0 && !readAvailable(fds[0].fd, toOutput)) fds[0].fd = -1;
        if (fds[1].fd >= 0 && fds[1].revents != 0 && !readAvailable(fds[1].fd, toError)) fds[1].fd = -1;
        if (fds[2].revents != 0) break;
    }
    if (fds[0].fd >= 0) readAvailable(fds[0].fd, toOutput);
    if (fds[1].fd >= 0) readAvailable(fds[1].fd, toError);
    const auto [status, signalled] = reap(pid);
    if (!shared->stopped.load() && shared->handlers.exited) shared->handlers.exited(Handle::Exit{status, signalled});
}

}  // namespace

Expected<std::unique_ptr<Handle>, std::string> Handle::start(const std::string& executable,
                                                             const std::vector<std::string>& arguments,
                                                             Handlers handlers, const Options& options) {
    auto out = makePipe();
    if (!out) return Unexpected{out.error()};
    auto err = makePipe();
    if (!err) return Unexpected{err.error()};
    auto shared = std::make_shared<Shared>();
    shared->handlers = std::move(handlers);
    shared->wake = Descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!shared->wake.valid()) return Unexpected{describe(errno)};
    auto child = spawn(executable, arguments, options, out->write.get(), err->write.get());
    if (!child) return Unexpected{child.error()};
    out->write.reset();
    err->write.reset();
    const pid_t pid = child->pid;
    std::thread(readerLoop, shared, pid, std::move(out->read), std::move(err->read), std::move(child->pidfd),
                seconds(options.killGrace))
        .detach();
    return std::unique_ptr<Handle>(new Handle(pid, std::move(shared)));
}

Handle::~Handle() {
    stop();
}

void Handle::stop() {
    if (shared_->stopped.exchange(true)) return;
    // Only the reader thread signals the child, and only before it reaps it,
    // so a pid that has since been reused is never hit.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(shared_->wake.get(), &one, sizeof one);
}

Expected<pid_t, std::string> spawnDetached(const std::string& executable, const std::vector<std::string>& arguments,
                                           const std::vector<std::pair<int, int>>& descriptors) {
    // Move each source out of the way of every target first: a dup2 onto itself
    // would keep the close-on-exec flag, and one target could overwrite a later source.
    std::vector<Descriptor> parked;
    for (const auto& [ours, theirs] : descriptors) {
        const int high = ::fcntl(ours, F_DUPFD_CLOEXEC, 64);
        if (high < 0) return Unexpected{describe(errno)};
        parked.emplace_back(high);
    }
    FileActions files;
    posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        posix_spawn_file_actions_adddup2(&files.actions, parked[i].get(), descriptors[i].second);
    }
    SpawnAttributes attributes(POSIX_SPAWN_SETSID);
    auto args = argv(executable, arguments);
    pid_t pid = -1;
    if (int e = posix_spawn(&pid, executable.c_str(), &files.actions, &attributes.attr, args.data(), environ); e != 0) {
        return Unexpected{describe(e)};
    }
    return pid;
}

}  // namespace kelo::ChildProcess
