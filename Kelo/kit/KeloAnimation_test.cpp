#include "Kelo/kit/KeloAnimation.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <set>
#include <vector>

namespace kelo {
namespace {

TEST(KeloAnimatedValueTest, ValuesMovingTogetherStepInTheSamePass) {
    // Started half a frame apart, two values still step in the same pass of the
    // event loop, so the views they move repaint once a frame, not twice.
    KeloAnimatedValue a(0), b(0);
    int pass = 0;
    std::set<int> passesOfA;
    std::vector<int> passesOfB;
    a.onChange = [&] { passesOfA.insert(pass); };
    b.onChange = [&] { passesOfB.push_back(pass); };
    a.animateTo(1, MotionCurve::easeOut(0.3));
    testing::processEventsFor(8);
    b.animateTo(1, MotionCurve::easeOut(0.2));
    QElapsedTimer limit;
    limit.start();
    while (b.isRunning() && limit.elapsed() < 3000) {
        ++pass;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ASSERT_FALSE(b.isRunning());
    EXPECT_EQ(b.value(), 1);
    ASSERT_FALSE(passesOfB.empty());
    for (int p : passesOfB) EXPECT_TRUE(passesOfA.count(p)) << "b stepped alone in pass " << p;
}

TEST(KeloAnimatedValueTest, AStepMayStopOrDestroyAnotherMovingValue) {
    auto doomed = std::make_unique<KeloAnimatedValue>(0);
    KeloAnimatedValue stopped(0), killer(0);
    killer.onChange = [&] {
        doomed.reset();
        stopped.setImmediately(5);
    };
    killer.animateTo(1, MotionCurve::easeOut(0.1));
    doomed->animateTo(1, MotionCurve::easeOut(0.1));
    stopped.animateTo(1, MotionCurve::easeOut(0.1));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !killer.isRunning(); }));
    EXPECT_EQ(doomed, nullptr);
    EXPECT_FALSE(stopped.isRunning());
    EXPECT_EQ(stopped.value(), 5);
    // The tick stops with nothing moving, and starts again for the next move.
    killer.onChange = nullptr;
    killer.animateTo(0, MotionCurve::easeOut(0.05));
    EXPECT_TRUE(killer.isRunning());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !killer.isRunning(); }));
    EXPECT_EQ(killer.value(), 0);
}

}  // namespace
}  // namespace kelo
