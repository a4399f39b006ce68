#include "Kelo/platform/SystemClockWatch.hpp"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <QSocketNotifier>
#include <sys/timerfd.h>
#include <unistd.h>

namespace kelo {

namespace {
// Far enough ahead never to expire in a session, small enough for any time_t.
constexpr std::time_t clockWatchHorizon = 10L * 365 * 24 * 3600;
}  // namespace

SystemClockWatch::SystemClockWatch(QObject* parent) : QObject(parent) {
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) return;
    if (!arm()) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SystemClockWatch::readable);
}

SystemClockWatch::~SystemClockWatch() {
    delete notifier_;
    if (fd_ >= 0) ::close(fd_);
}

bool SystemClockWatch::arm() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    itimerspec deadline{};
    deadline.it_value.tv_sec = now.tv_sec + clockWatchHorizon;
    return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &deadline, nullptr) == 0;
}

void SystemClockWatch::readable() {
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(fd_, &expirations, sizeof expirations);
    const bool set = got < 0 && errno == ECANCELED;
    // Cancelled timers stay cancelled until armed again; an expiry (years on) just re-arms.
    if (got < 0 && errno == EAGAIN) return;
    arm();
    if (set) emit clockSet();
}

}  // namespace kelo
