/*
 * Checks the layout that keeps scroll content at least as tall as the visible area. A pure sizing
 * function is tested against fixed numbers. Then a real scroll area is tested with short and with
 * tall content, and a bare layout with two items. The widget checks read geometry right after
 * show(), with no event processing in between.
 */
#include "Kelo/kit/KeloOverflowScroll.hpp"

#include "Kelo/kit/EmptyStateView.hpp"

#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollBar>

namespace kelo {
namespace {

TEST(KeloFillOrGrowLayoutTest, FittingSize) {
    using L = KeloFillOrGrowLayout;
    // fittingSize takes an optional width, the viewport height and the item sizes. With width 300
    // and viewport 200, a 100×50 item comes out 300×200: the width is taken as given, and the
    // height is the larger of viewport and content.
    EXPECT_EQ(L::fittingSize(300.0, 200, {{100, 50}}), QSizeF(300, 200));  // short content fills
    // Here 500 exceeds the viewport's 200, so the content height wins.
    EXPECT_EQ(L::fittingSize(300.0, 200, {{100, 500}}), QSizeF(300, 500));  // tall content grows
    // A negative viewport height is left out of the maximum, so only the item heights count.
    EXPECT_EQ(L::fittingSize(300.0, -5, {{100, 50}}), QSizeF(300, 50));  // no viewport: the tallest item
    // With no width, the widest item sets it: max(100, 140) = 140. The height is max(200, 50, 20)
    // = 200.
    EXPECT_EQ(L::fittingSize(std::nullopt, 200, {{100, 50}, {140, 20}}), QSizeF(140, 200));
    // With no items the width falls to 0, but the viewport height still holds.
    EXPECT_EQ(L::fittingSize(std::nullopt, 200, {}), QSizeF(0, 200));
}

// With nothing to scroll, the bar's maximum is 0 and the bar stays hidden.
TEST(KeloOverflowScrollTest, ShortContentFillsTheVisibleHeight) {
    auto* empty = new EmptyStateView("tray", "Nada por aqui", "Quando houver algo, aparece aqui.");
    KeloOverflowScroll scroll(empty);
    scroll.resize(300, 240);
    scroll.show();
    EXPECT_EQ(empty->geometry(), QRect(0, 0, 300, 240));
    EXPECT_FALSE(scroll.verticalScrollBar()->isVisible());
    EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0);
}

TEST(KeloOverflowScrollTest, TallContentScrolls) {
    auto* tall = new QLabel("alto");
    tall->setFixedHeight(900);
    KeloOverflowScroll scroll(tall);
    scroll.resize(300, 240);
    scroll.show();
    // The label's own fixed height is kept; only its width is set to the viewport's.
    EXPECT_EQ(tall->height(), 900);
    EXPECT_EQ(tall->width(), scroll.viewport()->width());
    EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0);
}

// Every item gets the same full rectangle at the origin instead of being stacked, so b lies over
// a.
TEST(KeloOverflowScrollTest, ItemsOverlapAtTheTopLeft) {
    QWidget host;
    auto* layout = new KeloFillOrGrowLayout(&host);
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    layout->addWidget(a);
    layout->addWidget(b);
    layout->setViewportHeight(120);
    host.resize(200, 120);
    host.show();
    EXPECT_EQ(a->geometry(), QRect(0, 0, 200, 120));
    EXPECT_EQ(b->geometry(), QRect(0, 0, 200, 120));
}

}  // namespace
}  // namespace kelo
