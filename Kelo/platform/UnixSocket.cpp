/*
 * Builds Unix socket addresses for file paths or abstract names, connects non-blocking stream
 * sockets to them, and waits on a socket with poll until a fixed deadline. Both kinds of address
 * go through one helper that refuses names too long for sun_path.
 */
#include "Kelo/platform/UnixSocket.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace kelo {

namespace {

// The address starts zeroed, so a path already has its closing NUL and an abstract name keeps its
// leading NUL at byte 0, with the name copied from offset 1. The length counts the name plus that
// one byte either way: a 5-byte name gives offsetof(sun_path) + 6.
std::optional<UnixSocketAddress> make(std::string_view name, bool abstract) {
    UnixSocketAddress result;
    result.address.sun_family = AF_UNIX;
    // A path ends in a NUL; an abstract name starts with one.
    if (name.size() + 1 > sizeof(result.address.sun_path)) return std::nullopt;
    std::memcpy(result.address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
    return result;
}

}  // namespace

std::optional<UnixSocketAddress> UnixSocketAddress::path(std::string_view path) {
    return make(path, false);
}

std::optional<UnixSocketAddress> UnixSocketAddress::abstract(std::string_view name) {
    return make(name, true);
}

bool waitForSocket(int fd, short events, SocketDeadline deadline) {
    for (;;) {
        // The time left is worked out again on each turn, so a poll cut short by a signal (EINTR)
        // retries with only what remains. Rounding up makes 0.4 ms left still poll for 1 ms
        // instead of timing out early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        // A ready socket whose revents hold only bits outside `events` (POLLERR, POLLHUP) counts
        // as false.
        if (ready > 0) return (watched.revents & events) != 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

int connectUnixSocket(const UnixSocketAddress& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) return fd;
    // errno is saved across close() so the caller sees connect's error, not anything close might
    // set.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace kelo
