/*
 * Tests the mascot pictures and views. Both SVGs load with a 90 × 96 view box and stay cached, and
 * a failed availability check persists after the pictures come back. KeloFelpoView cross-fades
 * between pictures and rises only on its first show, and Reduce Motion places it at once. The paws
 * view's mask keeps only the strip below the capsule. The asset tests reset the process-wide
 * caches first.
 */
#include "Kelo/island/KeloFelpoView.hpp"

#include "core/island/KeloFelpoPlanner.hpp"
#include "Kelo/island/KeloFelpoAssets.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(KeloFelpoAssetsTest, BothPicturesLoadWithTheirProportions) {
    // Clears any verdict left by other tests so that isAvailable() decides afresh here.
    KeloFelpoAssets::resetForTesting();
    EXPECT_TRUE(KeloFelpoAssets::isAvailable());
    for (KeloFelpoImage image : kAllKeloFelpoImages) {
        const auto picture = KeloFelpoAssets::image(image);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->viewBoxF(), QRectF(0, 0, 90, 96));  // 96 rows, width / height = 0.9375
        EXPECT_EQ(KeloFelpoAssets::image(image), picture);  // loaded once
    }
}

TEST(KeloFelpoAssetsTest, AMissingPictureTurnsTheMascotOffForGood) {
    KeloFelpoAssets::resetForTesting();
    // A directory with no pictures makes every load fail.
    KeloFelpoAssets::setResourceDirectoryForTesting(":/nowhere");
    EXPECT_FALSE(KeloFelpoAssets::isAvailable());
    EXPECT_EQ(KeloFelpoAssets::image(KeloFelpoImage::looking), nullptr);
    // The pictures come back, but the decision stays for the process.
    KeloFelpoAssets::setResourceDirectoryForTesting(":/felpo");
    EXPECT_NE(KeloFelpoAssets::image(KeloFelpoImage::looking), nullptr);
    EXPECT_FALSE(KeloFelpoAssets::isAvailable());
    // Resets again so that the kept false verdict does not carry into later tests.
    KeloFelpoAssets::resetForTesting();
}

TEST(KeloFelpoViewTest, CrossFadesBetweenPicturesAndRisesOnce) {
    QWidget host;
    host.resize(120, 40);
    const auto idle = KeloFelpoPlanner::layout(KeloFelpoMode::idleCentered, {}, {64, 24});
    auto* view = new KeloFelpoView(idle, &host);
    EXPECT_EQ(view->opacity(KeloFelpoImage::looking), 1);
    EXPECT_EQ(view->opacity(KeloFelpoImage::headphones), 0);
    EXPECT_EQ(view->riseOffset(), 9);

    host.show();
    testing::processEventsFor(800);
    EXPECT_TRUE(view->hasRisen());
    EXPECT_NEAR(view->riseOffset(), 0, 1e-9);

    const auto music = KeloFelpoPlanner::layout(KeloFelpoMode::withMusic, {IslandSegment::music}, {111.92, 26});
    view->setFelpoLayout(music);
    // A cross-fade, not a cut: nothing has moved yet.
    EXPECT_EQ(view->opacity(KeloFelpoImage::headphones), 0);
    EXPECT_EQ(view->opacity(KeloFelpoImage::looking), 1);
    // 300 ms is longer than the 0.18 s cross-fade, so both opacities have reached their ends.
    testing::processEventsFor(300);
    EXPECT_EQ(view->opacity(KeloFelpoImage::headphones), 1);
    EXPECT_EQ(view->opacity(KeloFelpoImage::looking), 0);

    // Shown again: no second rise.
    host.hide();
    host.show();
    // No events are processed: the offset was already 0 and the second show starts nothing.
    EXPECT_EQ(view->riseOffset(), 0);

    // Disabled: both pictures fade out.
    view->setFelpoLayout(KeloFelpoLayout::disabled());
    testing::processEventsFor(300);
    EXPECT_EQ(view->opacity(KeloFelpoImage::headphones), 0);
    EXPECT_EQ(view->opacity(KeloFelpoImage::looking), 0);
}

TEST(KeloFelpoViewTest, ReduceMotionPlacesItAtOnce) {
    QWidget host;
    KeloEnvironment::setReduceMotion(&host, true);
    auto* view = new KeloFelpoView(KeloFelpoPlanner::layout(KeloFelpoMode::idleCentered, {}, {64, 24}), &host);
    host.show();
    EXPECT_EQ(view->riseOffset(), 0);
}

TEST(KeloFelpoPawsViewTest, ShowsOnlyTheStripBelowTheCapsule) {
    const Size capsule{111.92, 26};
    const auto layout = KeloFelpoPlanner::layout(KeloFelpoMode::withMusic, {IslandSegment::music}, capsule);
    KeloFelpoPawsView paws(layout, capsule);
    // A width of 111.92 rounds up to 112, and 26 plus the layout's extra room rounds up to 30,
    // which leaves a 4-row strip from y = 26.
    EXPECT_EQ(paws.size(), QSize(112, 30));
    EXPECT_TRUE(paws.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(paws.felpoView()->mask(), QRegion(0, 26, 112, 4));
}

}  // namespace
}  // namespace kelo
