/*
 * Turns Unix signals into calls from the Qt event loop: the handler writes the signal number as
 * one byte into a socket pair shared by every watcher, and a socket notifier on the other end
 * reads it back and passes it to onSignal_.
 */
#include "Kelo/platform/UnixSignalWatcher.hpp"

#include <csignal>
#include <fcntl.h>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

namespace kelo {

namespace {

// The handler may only do async-signal-safe work: write the number to a socket.
int signalSocket[2] = {-1, -1};

void handleSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] auto written = ::write(signalSocket[0], &byte, 1);
}

}  // namespace

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> signalNumbers, std::function<void(int)> onSignal,
                                     QObject* parent)
    : QObject(parent),
      onSignal_(std::move(onSignal)) {
    // The pair is made once per process; if socketpair fails, no notifier is made and no handler
    // installed.
    if (signalSocket[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0) return;
    ::fcntl(signalSocket[0], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignalWatcher::readSignal);
    for (int number : signalNumbers) {
        struct sigaction action {};
        action.sa_handler = handleSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

UnixSignalWatcher::~UnixSignalWatcher() = default;

void UnixSignalWatcher::readSignal() {
    unsigned char byte = 0;
    // One byte per read; the notifier fires again while more bytes wait.
    if (::read(signalSocket[1], &byte, 1) == 1 && onSignal_) onSignal_(byte);
}

}  // namespace kelo
