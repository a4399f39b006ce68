#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kelo {

// A named worker thread that runs jobs one at a time, in the order given.
// Blocking work (file I/O, child processes, network) runs here and hands its
// result to the main thread through a MainExecutor.
class SerialQueue {
public:
    using Job = std::function<void()>;

    explicit SerialQueue(std::string name);
    ~SerialQueue();  // stops: runs what is queued, then joins

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& name() const { return name_; }

    // Queues a job. Returns false (and drops the job) once the queue is stopping.
    bool async(Job job);

    // Runs the job on the queue and waits for it. Called on the queue itself it
    // runs inline, so a job can never wait on itself. False when stopping.
    bool sync(const Job& job);

    // Stops taking jobs, finishes the ones already queued and joins the worker.
    // Idempotent; safe from any thread except the worker itself.
    void stop();

    bool isCurrent() const;

private:
    void run();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kelo
