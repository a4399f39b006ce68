#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kelo {

// How core code hands work to the main thread. The app implements it on the
// Qt event loop; tests use ManualMainExecutor and drain it themselves.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    // Runs `job` on the main thread in a later turn of its loop, in posting order.
    virtual void post(std::function<void()> job) = 0;
    virtual bool isMainThread() const = 0;
};

// A main thread under a test's control: jobs wait until runPending().
class ManualMainExecutor final : public MainExecutor {
public:
    ManualMainExecutor() : owner_(std::this_thread::get_id()) {}

    void post(std::function<void()> job) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    bool isMainThread() const override { return std::this_thread::get_id() == owner_; }

    // Runs queued jobs, including ones they post, until none is left. Returns how many ran.
    int runPending() {
        int count = 0;
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex_);
                if (jobs_.empty()) return count;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            ++count;
        }
    }

    // Runs jobs as they come until `done` holds; false once `guard` has passed
    // (a guard against a hang, not a measure). Sleeps a little while none is queued.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds guard) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

private:
    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
};

}  // namespace kelo
