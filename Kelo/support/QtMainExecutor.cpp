#include "Kelo/support/QtMainExecutor.hpp"

#include <deque>
#include <mutex>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace kelo {

namespace {

// Jobs wait here, under our own lock, and each posted event runs the oldest:
// a thread checker sees the hand-off from the posting thread, which it would
// not through Qt's own queue. One event per job keeps each job its own turn
// of the event loop, as a queued call would.
struct PendingJobs {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    QObject* receiver = nullptr;  // the live JobReceiver, if any
};

PendingJobs& pending() {
    static PendingJobs jobs;
    return jobs;
}

const QEvent::Type runJobEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Lives on the main thread and goes with the application, as do its events;
// the jobs left then are dropped with them.
class JobReceiver final : public QObject {
public:
    using QObject::QObject;

    ~JobReceiver() override {
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(pending().mutex);
        dropped.swap(pending().jobs);
        pending().receiver = nullptr;
    }

    bool event(QEvent* event) override {
        if (event->type() != runJobEvent) return QObject::event(event);
        std::function<void()> job;
        {
            std::lock_guard lock(pending().mutex);
            if (pending().jobs.empty()) return true;
            job = std::move(pending().jobs.front());
            pending().jobs.pop_front();
        }
        if (job) job();
        return true;
    }
};

}  // namespace

void QtMainExecutor::post(std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    if (!app) return;  // no event loop left (shutting down): nothing can run it
    PendingJobs& state = pending();
    // Under the lock throughout, so the receiver cannot go between the check and the post.
    std::lock_guard lock(state.mutex);
    if (!state.receiver) {
        // Made on whichever thread posts first, then handed to the main one.
        auto* made = new JobReceiver;
        made->moveToThread(app->thread());
        QObject::connect(
            app, &QObject::destroyed, made, [made] { delete made; }, Qt::DirectConnection);
        state.receiver = made;
    }
    state.jobs.push_back(std::move(job));
    QCoreApplication::postEvent(state.receiver, new QEvent(runJobEvent));
}

bool QtMainExecutor::isMainThread() const {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QtMainExecutor& QtMainExecutor::shared() {
    static QtMainExecutor executor;
    return executor;
}

}  // namespace kelo
