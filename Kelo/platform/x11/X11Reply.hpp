#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace kelo::X11Reply {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> none() {
    return Reply<T>(nullptr, &std::free);
}

enum class Wait { reply, xError, timedOut, broken };

// Waits until the socket is readable or the deadline passes; false once it has passed.
inline bool pollUntil(xcb_connection_t* c, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
    return true;
}

// Waits for one reply without ever blocking past the deadline: xcb's own
// waiting calls have no time-out, so poll the connection's socket ourselves.
template <typename T>
Wait await(xcb_connection_t* c, unsigned int sequence, Clock::time_point deadline, Reply<T>& reply, int& errorCode) {
    for (;;) {
        void* raw = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, sequence, &raw, &error)) {
            if (error) {
                errorCode = error->error_code;
                std::free(error);
                std::free(raw);
                return Wait::xError;
            }
            if (!raw) return Wait::broken;
            reply.reset(static_cast<T*>(raw));
            return Wait::reply;
        }
        if (xcb_connection_has_error(c)) return Wait::broken;
        if (!pollUntil(c, deadline)) return Wait::timedOut;
    }
}

}  // namespace kelo::X11Reply
