#pragma once

#include <functional>
#include <map>
#include <utility>

namespace kelo {

// Delayed work on the main thread, and the time it runs by. Delayed interface
// steps are never cancelled: each carries the token it was scheduled under and
// does nothing when a newer request has changed it.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    // Runs `job` on the main thread after `seconds` (0 or less: in a later turn).
    virtual void after(double seconds, std::function<void()> job) = 0;
};

// A scheduler under a test's control: time moves only when the test says.
class ManualScheduler final : public Scheduler {
public:
    double now() const override { return now_; }
    void after(double seconds, std::function<void()> job) override {
        jobs_.emplace(std::make_pair(now_ + (seconds > 0 ? seconds : 0), sequence_++), std::move(job));
    }

    // Moves time forward, running every job that falls due, in time order
    // (jobs they schedule run too when they fall inside the step).
    void advance(double seconds) {
        const double end = now_ + seconds;
        while (!jobs_.empty() && jobs_.begin()->first.first <= end) {
            auto node = jobs_.extract(jobs_.begin());
            now_ = node.key().first;
            node.mapped()();
        }
        now_ = end;
    }
    void runDue() { advance(0); }
    std::size_t pendingCount() const { return jobs_.size(); }

private:
    double now_ = 1000;  // uptime-like, never zero
    unsigned long long sequence_ = 0;
    std::map<std::pair<double, unsigned long long>, std::function<void()>> jobs_;
};

}  // namespace kelo
