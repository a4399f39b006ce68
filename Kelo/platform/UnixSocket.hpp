#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>

namespace kelo {

// A Unix stream socket's address: a path in the file system, or a name in
// Linux's abstract namespace (no file).
struct UnixSocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;

    // None when the name does not fit in an address.
    static std::optional<UnixSocketAddress> path(std::string_view path);
    static std::optional<UnixSocketAddress> abstract(std::string_view name);
};

using SocketDeadline = std::chrono::steady_clock::time_point;

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitForSocket(int fd, short events, SocketDeadline deadline);

// A non-blocking stream socket connected to `address`, or -1 with errno set
// (EAGAIN: the listener's queue is full; ECONNREFUSED or ENOENT: nobody
// listens). A Unix socket connects at once or not at all, so nothing waits.
int connectUnixSocket(const UnixSocketAddress& address);

}  // namespace kelo
