/*
 * Watches one folder through an inotify descriptor that a QSocketNotifier checks on the Qt event
 * loop. start opens a fresh descriptor after ending any earlier watch. When the descriptor turns
 * readable, readEvents drains every queued event. It then emits vanished, after ending the watch,
 * if the folder itself went away, or otherwise changed if any entry event or a queue overflow
 * arrived. A descriptor_ of -1 means nothing is watched, and stop may be called any number of
 * times.
 */
#include "Kelo/platform/FolderWatch.hpp"

#include <array>
#include <cerrno>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

namespace kelo {

namespace {

// IN_CLOSE_WRITE reports a file once its writer closes it, not on each write.
constexpr std::uint32_t childEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE;
// start never asks for IN_IGNORED or IN_UNMOUNT, but inotify reports them whenever a watch ends,
// so they too mean the folder is gone.
constexpr std::uint32_t selfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

}  // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch() {
    stop();
}

bool FolderWatch::start(const std::string& path) {
    stop();
    // Nonblocking, so the drain loop in readEvents ends on an empty queue instead of waiting.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return false;
    // IN_ONLYDIR makes a path that is not a folder fail here rather than watch a file.
    if (inotify_add_watch(fd, path.c_str(), childEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
        ::close(fd);
        return false;
    }
    descriptor_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    return true;
}

void FolderWatch::stop() {
    // The notifier goes before the descriptor is closed, so it never polls a closed descriptor.
    notifier_.reset();
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

bool FolderWatch::isWatching() const {
    return descriptor_ >= 0;
}

void FolderWatch::readEvents() {
    bool entries = false;
    bool gone = false;
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR) continue;
        // Zero, or a failure such as the empty queue of a nonblocking read, ends the drain.
        if (length <= 0) break;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (event->mask & selfEvents) gone = true;
            // A full queue lost events: look at the folder anyway.
            if (event->mask & (childEvents | IN_Q_OVERFLOW)) entries = true;
            // Each record is the header plus len bytes of name: with a 16-byte header and len 16,
            // offset moves by 32.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Vanished wins: entry events from the same batch are not reported once the folder is gone.
    if (gone) {
        stop();
        emit vanished();
    } else if (entries) {
        emit changed();
    }
}

}  // namespace kelo
