#include "Kelo/app/StatusBarPresenter.hpp"

#include "Kelo/app/testing/AppFakes.hpp"

#include <gtest/gtest.h>
#include <QImage>

namespace kelo {
namespace {

TEST(StatusBarPresenterTest, RendersOnlyWhenTheContentChanges) {
    FakeStatusItem item;
    StatusBarPresenter presenter(&item);
    presenter.render();
    presenter.render();
    EXPECT_EQ(item.iconSets, 1);
    EXPECT_EQ(item.tooltip, "Kelo");
    EXPECT_EQ(item.title, "");
    presenter.pomodoroText = "12:00";
    presenter.render();
    EXPECT_EQ(item.iconSets, 2);
    EXPECT_EQ(item.title, "12:00");
    EXPECT_EQ(item.tooltip, "Kelo · Pomodoro: 12:00");

    StatusBarPresenter withoutItem(nullptr);
    withoutItem.render();
    EXPECT_TRUE(withoutItem.lastContent());
    EXPECT_EQ(withoutItem.renderCount(), 0);
}

TEST(StatusBarPresenterTest, CaffeineShowsTheCupAsATemplateAndItsTextInTheTooltip) {
    FakeStatusItem item;
    StatusBarPresenter presenter(&item);
    presenter.render();
    presenter.caffeineOn = true;
    presenter.render();
    EXPECT_EQ(item.tooltip, "Kelo · Cafeína ligada");
    EXPECT_EQ(item.title, "");
    EXPECT_TRUE(item.icon.isMask());
    // Drawn, not looked up in a theme that has no such name.
    const QImage cup = item.icon.pixmap(36, 36).toImage();
    EXPECT_NE(cup, KeloStatusGlyph::image().pixmap(36, 36).toImage());
    int inked = 0;
    for (int y = 0; y < cup.height(); ++y)
        for (int x = 0; x < cup.width(); ++x) inked += qAlpha(cup.pixel(x, y)) > 100;
    EXPECT_GT(inked, 50);
    presenter.caffeineText = "12 min";
    presenter.render();
    EXPECT_EQ(item.tooltip, "Kelo · 12 min");
    presenter.caffeineOn = false;
    presenter.render();
    EXPECT_EQ(item.tooltip, "Kelo");
}

TEST(StatusBarPresenterTest, GlyphIsDrawnWithTheIslandAtTheTop) {
    const QImage image = KeloStatusGlyph::image().pixmap(36, 36).toImage();
    ASSERT_EQ(image.width(), 36);
    // The filled island sits in the upper part (y up 10…13 of 18 is rows 10…16 of 36 from the top).
    EXPECT_GT(qAlpha(image.pixel(18, 12)), 200);
    EXPECT_EQ(qAlpha(image.pixel(18, 24)), 0);  // inside the frame, below the island: empty
    EXPECT_GT(qAlpha(image.pixel(4, 18)), 100);  // the frame's left edge
}

}  // namespace
}  // namespace kelo
