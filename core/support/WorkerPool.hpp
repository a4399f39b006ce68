#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelo {

// A few named threads that run jobs in any order, for work that splits into
// independent parts. Unlike a SerialQueue it is made for one task and gone
// with it.
class WorkerPool {
public:
    using Job = std::function<void()>;

    // With no threads every job runs on the caller, inside async; so does it
    // when the system would start none (it starts what it can).
    WorkerPool(std::string name, std::size_t threads);
    ~WorkerPool();  // runs what is queued, then joins

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that did start.
    std::size_t threads() const { return workers_.size(); }

    void async(Job job);
    // Waits for every job given so far, then rethrows the first exception one
    // of them threw, if any (once).
    void wait();

    // How many threads to use beside the calling one: a core is left to it, and no more than `limit`.
    static std::size_t threadsBesideCaller(std::size_t limit);

private:
    void run();
    void finished(std::exception_ptr thrown);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::size_t pending_ = 0;  // queued or running
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace kelo
