/*
 * Tests that wait returns only after every job ran, inline on the caller with no threads and only
 * on workers otherwise. They also test that an exception thrown by a job comes out of the next
 * wait once while the other jobs still run, and that the destructor runs every queued job before
 * it finishes.
 */
#include "core/support/WorkerPool.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kelo {
namespace {

TEST(WorkerPoolTest, WaitReturnsOnceEveryJobRanOnTheWorkersOrInlineWithoutThem) {
    // Zero threads takes the inline path in async, and the other counts take the queue.
    for (const std::size_t threads : {0, 1, 3}) {
        WorkerPool pool("app.kelo.test", threads);
        const auto caller = std::this_thread::get_id();
        std::atomic<int> ran{0};
        std::atomic<int> onCaller{0};
        for (int round = 0; round < 2; ++round) {  // a pool serves waits after waits
            for (int i = 0; i < 500; ++i) {
                pool.async([&] {
                    if (std::this_thread::get_id() == caller) ++onCaller;
                    ++ran;
                });
            }
            pool.wait();
            EXPECT_EQ(ran.load(), 500 * (round + 1)) << threads;
        }
        // Jobs run on the caller only when the pool has no threads.
        EXPECT_EQ(onCaller.load(), threads == 0 ? 1000 : 0) << threads;
    }
}

TEST(WorkerPoolTest, AThrownExceptionComesOutOfTheNextWaitOnceAndTheOtherJobsStillRun) {
    for (const std::size_t threads : {0, 2}) {
        WorkerPool pool("app.kelo.test", threads);
        std::atomic<int> ran{0};
        for (int i = 0; i < 100; ++i) {
            pool.async([&, i] {
                // Ten of the 100 jobs throw (i = 3, 13, …, 93), so 90 count.
                if (i % 10 == 3) throw std::runtime_error("falhou");
                ++ran;
            });
        }
        EXPECT_THROW(pool.wait(), std::runtime_error) << threads;
        EXPECT_EQ(ran.load(), 90) << threads;
        // The first wait cleared the stored failure, so this one returns normally.
        EXPECT_NO_THROW(pool.wait()) << threads;
    }
}

TEST(WorkerPoolTest, GoingAwayRunsWhatIsQueuedFirst) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool("app.kelo.test", 2);
        for (int i = 0; i < 200; ++i) pool.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 200);
}

}  // namespace
}  // namespace kelo
