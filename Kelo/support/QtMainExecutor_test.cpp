/*
 * Checks that jobs posted from a worker thread wait for the main event loop to turn, then run on
 * the main thread in the order they were posted.
 */
#include "Kelo/support/QtMainExecutor.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <thread>
#include <vector>

namespace kelo {
namespace {

TEST(QtMainExecutorTest, JobsFromWorkerThreadsRunOnTheMainThreadInOrder) {
    auto& executor = QtMainExecutor::shared();
    EXPECT_TRUE(executor.isMainThread());
    std::vector<int> order;
    bool allOnMain = true;
    std::thread worker([&] {
        EXPECT_FALSE(executor.isMainThread());
        for (int i = 0; i < 5; ++i) {
            executor.post([&, i] {
                allOnMain = allOnMain && executor.isMainThread();
                order.push_back(i);
            });
        }
    });
    // Joined first, so all five jobs are queued before the loop runs.
    worker.join();
    EXPECT_TRUE(order.empty());  // not before the loop turns
    QEventLoop loop;
    // The quit is posted after the five job events, so a single turn of the loop delivers them
    // before it stops.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
}

}  // namespace
}  // namespace kelo
