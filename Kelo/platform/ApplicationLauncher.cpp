#include "Kelo/platform/ApplicationLauncher.hpp"

#include "Kelo/platform/ChildProcess.hpp"

#include <cerrno>
#include <QSocketNotifier>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelo {

struct DetachedApplicationLauncher::Child {
    int pidfd = -1;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Child() {
        notifier.reset();
        if (pidfd >= 0) ::close(pidfd);
    }
};

DetachedApplicationLauncher::DetachedApplicationLauncher(QObject* parent) : QObject(parent) {}

// Children still running are left to init once Kelo is gone.
DetachedApplicationLauncher::~DetachedApplicationLauncher() = default;

Expected<std::int32_t, std::string> DetachedApplicationLauncher::launch(const std::string& program,
                                                                        const std::vector<std::string>& arguments) {
    const auto pid = ChildProcess::spawnDetached(program, arguments);
    if (!pid) return Unexpected{pid.error()};
    auto child = std::make_unique<Child>();
    // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage under C++.
    child->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0));
    if (child->pidfd < 0) {
        // No pidfd (an old kernel): a thread waits for this one child instead.
        const pid_t waited = *pid;
        std::thread([waited] {
            int status = 0;
            while (::waitpid(waited, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
        return static_cast<std::int32_t>(*pid);
    }
    const std::int32_t id = static_cast<std::int32_t>(*pid);
    child->notifier = std::make_unique<QSocketNotifier>(child->pidfd, QSocketNotifier::Read);
    connect(child->notifier.get(), &QSocketNotifier::activated, this, [this, id] { reap(id); });
    children_[id] = std::move(child);
    return id;
}

void DetachedApplicationLauncher::reap(std::int32_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {}
    // Freed later, since this runs inside the notifier's own signal; kept
    // until then, so a launcher that goes first frees it too.
    if (auto it = children_.find(pid); it != children_.end()) {
        it->second->notifier->setEnabled(false);
        reaped_.push_back(std::move(it->second));
        children_.erase(it);
        QMetaObject::invokeMethod(this, [this] { reaped_.clear(); }, Qt::QueuedConnection);
    }
}

}  // namespace kelo
