/*
 * Runs one worker thread that drains a mutex-guarded deque, woken by a condition variable for each
 * new job or for stop. async only enqueues; sync enqueues a wrapper and blocks on a promise until
 * it has run; stop sets the flag, lets the worker drain the queue, and joins it.
 */
#include "core/support/SerialQueue.hpp"

#include <future>
#include <pthread.h>

namespace kelo {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {
    worker_ = std::thread([this] { run(); });
    // Linux thread names hold 15 bytes; keep the distinctive tail ("...clipboard.io").
    std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
    // The worker is named after it starts; a 20-byte name keeps only its last 15 bytes.
    pthread_setname_np(worker_.native_handle(), shortName.c_str());
}

SerialQueue::~SerialQueue() {
    stop();
}

bool SerialQueue::async(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

bool SerialQueue::sync(const Job& job) {
    if (isCurrent()) {
        job();
        return true;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // The wrapper captures `job` and `done` by reference; both stay alive because this call waits
    // below until the wrapper has run.
    if (!async([&] {
            job();
            done.set_value();
        })) {
        return false;
    }
    finished.wait();
    return true;
}

void SerialQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // A join from the worker itself would never return, so a stop called from inside a job only
    // sets the flag.
    if (worker_.joinable() && !isCurrent()) worker_.join();
}

bool SerialQueue::isCurrent() const {
    return std::this_thread::get_id() == worker_.get_id();
}

void SerialQueue::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // The wait ends with an empty queue only once stopping_ is set, so jobs queued before
            // stop still run.
            if (jobs_.empty()) return;  // stopping and drained
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace kelo
