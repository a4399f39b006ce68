/*
 * Exercises SerialQueue's guarantees: many async jobs run in order off the caller's thread, sync
 * called from a job runs inline, and stop drains queued work before refusing more.
 */
#include "core/support/SerialQueue.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace kelo {
namespace {

TEST(SerialQueueTest, RunsJobsInOrderOffTheCallingThread) {
    SerialQueue queue("app.kelo.test");
    std::vector<int> order;
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> offCaller{true};
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            if (std::this_thread::get_id() == caller) offCaller = false;
            order.push_back(i);
        });
    }
    // The empty sync job waits behind all hundred jobs, so the order is complete when it returns.
    queue.sync([] {});
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(offCaller);
}

TEST(SerialQueueTest, SyncFromTheQueueRunsInlineInsteadOfDeadlocking) {
    SerialQueue queue("app.kelo.test");
    bool inner = false;
    // The inner sync would wait on itself if it were queued; run inline, it sees itself on the
    // worker.
    queue.sync([&] { queue.sync([&] { inner = queue.isCurrent(); }); });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, StopFinishesQueuedJobsThenRefusesNewOnes) {
    std::atomic<int> ran{0};
    SerialQueue queue("app.kelo.test");
    for (int i = 0; i < 10; ++i) queue.async([&] { ++ran; });
    queue.stop();
    // stop joins the worker, so all ten jobs have already run.
    EXPECT_EQ(ran.load(), 10);
    EXPECT_FALSE(queue.async([&] { ++ran; }));
    EXPECT_FALSE(queue.sync([&] { ++ran; }));
    queue.stop();  // idempotent
    EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace kelo
