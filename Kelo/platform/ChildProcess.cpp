#include "Kelo/platform/ChildProcess.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace kelo::ChildProcess {

namespace {

std::string describe(int error) {
    return std::generic_category().message(error);
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::vector<char*> argv(const std::string& executable, const std::vector<std::string>& arguments) {
    std::vector<char*> out;
    out.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& a : arguments) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// A fresh child: empty signal mask and default handling of the signals a parent
// commonly catches or ignores, so `timeout`, `sleep` and friends behave.
struct SpawnAttributes {
    posix_spawnattr_t attr{};
    explicit SpawnAttributes(short extraFlags) {
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGALRM}) sigaddset(&defaults, s);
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

int waitForExit(pid_t pid, int& status) {
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

Expected<Output, std::string> run(const std::string& executable, const std::vector<std::string>& arguments) {
    std::array<int, 2> out{-1, -1}, err{-1, -1};
    if (::pipe2(out.data(), O_CLOEXEC) != 0) return Unexpected{describe(errno)};
    Descriptor outRead(out[0]), outWrite(out[1]);
    if (::pipe2(err.data(), O_CLOEXEC) != 0) return Unexpected{describe(errno)};
    Descriptor errRead(err[0]), errWrite(err[1]);

    FileActions files;
    posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files.actions, outWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, errWrite.get(), STDERR_FILENO);
    SpawnAttributes attributes(0);
    auto args = argv(executable, arguments);
    pid_t pid = -1;
    if (int e = posix_spawn(&pid, executable.c_str(), &files.actions, &attributes.attr, args.data(), environ); e != 0) {
        return Unexpected{describe(e)};
    }
    // Only the child may hold the write ends, or we would never see end-of-file.
    outWrite.reset();
    errWrite.reset();

    Output output;
    std::array<pollfd, 2> fds{pollfd{outRead.get(), POLLIN, 0}, pollfd{errRead.get(), POLLIN, 0}};
    std::array<Bytes*, 2> sinks{&output.standardOutput, &output.standardError};
    std::array<std::uint8_t, 16384> buffer{};
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->insert(sinks[i]->end(), buffer.begin(), buffer.begin() + n);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                fds[i].fd = -1;  // poll skips negative descriptors
                --open;
            }
        }
    }
    // Closed before the wait: a child still writing after a failed poll gets EPIPE instead of blocking us both.
    outRead.reset();
    errRead.reset();
    int status = 0;
    if (int e = waitForExit(pid, status); e != 0) return Unexpected{describe(e)};
    if (WIFSIGNALED(status)) {
        output.status = WTERMSIG(status);
        output.signalled = true;
    } else {
        output.status = WEXITSTATUS(status);
    }
    return output;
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
