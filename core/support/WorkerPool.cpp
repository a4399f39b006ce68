/*
 * Runs queued jobs on a fixed set of named threads. async adds a job to jobs_ and counts it in
 * pending_. Each worker in run takes jobs from the front, and finished decrements the count, keeps
 * the first exception and wakes wait when the count reaches zero. Every shared field is guarded by
 * mutex_. With no threads, async runs the job inline and then goes through finished, so wait
 * behaves the same either way.
 */
#include "core/support/WorkerPool.hpp"

#include <algorithm>
#include <pthread.h>
#include <system_error>

namespace kelo {

WorkerPool::WorkerPool(std::string name, std::size_t threads) {
    // Linux thread names hold 15 bytes; keep the distinctive tail.
    if (name.size() > 15) name = name.substr(name.size() - 15);
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            // The thread runs run() right away; the mutex, condition variables and queue are
            // declared before workers_, so they already exist by then.
            workers_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            break;  // out of threads: fewer do the work
        }
        pthread_setname_np(workers_.back().native_handle(), name.c_str());
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock, so a worker between its check and its wait cannot miss
        // the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // run returns only once the queue is empty, so queued jobs finish before each join.
    for (auto& worker : workers_) worker.join();
}

void WorkerPool::async(Job job) {
    if (workers_.empty()) {
        {
            std::lock_guard lock(mutex_);
            // The count goes up before the job runs, so the decrement in finished balances it
            // exactly as it does for worker jobs.
            ++pending_;
        }
        std::exception_ptr thrown;
        try {
            job();
        } catch (...) { thrown = std::current_exception(); }
        finished(thrown);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++pending_;
    }
    wake_.notify_one();
}

void WorkerPool::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
    if (!failure_) return;
    // failure_ is cleared before rethrowing, so the next wait does not throw it again.
    const std::exception_ptr thrown = std::exchange(failure_, nullptr);
    lock.unlock();
    std::rethrow_exception(thrown);
}

std::size_t WorkerPool::threadsBesideCaller(std::size_t limit) {
    const std::size_t cores = std::thread::hardware_concurrency();
    // For example, 8 cores and a limit of 4 give 4, while 1 core gives 0. hardware_concurrency
    // returns 0 when the count is unknown, which also gives 0.
    return std::min(limit, cores > 1 ? cores - 1 : 0);
}

void WorkerPool::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // The loop gets here only with jobs waiting or stopping_ set, so an empty queue means
            // stopping with nothing left.
            if (jobs_.empty()) return;  // stopping and drained
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::exception_ptr thrown;
        try {
            job();
        } catch (...) { thrown = std::current_exception(); }
        finished(thrown);
    }
}

void WorkerPool::finished(std::exception_ptr thrown) {
    std::lock_guard lock(mutex_);
    // Later exceptions are dropped while one is stored, so only the first thrown since the last
    // wait is kept.
    if (thrown && !failure_) failure_ = std::move(thrown);
    if (--pending_ == 0) idle_.notify_all();
}

}  // namespace kelo
