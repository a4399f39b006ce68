/*
 * Drives the bar with synthetic mouse events under reduced motion, covering a slide past the end,
 * a press off the selected chip, and short moves that stay clicks.
 */
#include "Kelo/shell/TabBarView.hpp"

#include "Kelo/kit/TabChip.hpp"

#include <gtest/gtest.h>
#include <QMouseEvent>
#include <QTest>

namespace kelo {
namespace {

class TabBarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar_.setTabs({{"home", "Início", "house.fill", "Atalho Ctrl+1"},
                      {"notas", "Notas", "note.text", "Atalho Ctrl+2"},
                      {"calculadora", "Calculadora", "plus.forwardslash.minus", "Atalho Ctrl+3"}},
                     ModuleID("home"), 600, reduceMotion_);
        bar_.onSelect = [this](const ModuleID& id) { selections_.push_back(id.rawValue); };
        bar_.resize(600, 34);
        bar_.show();
        QCoreApplication::processEvents();
    }
    // Mouse events in the chip's coordinates, the way the strip receives them.
    void drag(TabChip* from, int startX, int endX) {
        const int y = from->height() / 2;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(startX, y), from->mapToGlobal(QPointF(startX, y)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &press);
        const int step = endX > startX ? 2 : -2;
        // Moves step by 2 with the left button held; sendEvent lets the bar's filter see each one
        // before the chip does.
        for (int x = startX; endX > startX ? x < endX : x > endX; x += step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), from->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(from, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(endX, y), from->mapToGlobal(QPointF(endX, y)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &release);
    }

    // Reduced motion means chips get no selector and a slide's capsule is removed at release,
    // before onSelect.
    bool reduceMotion_ = true;
    TabBarView bar_;
    std::vector<std::string> selections_;
};

TEST_F(TabBarViewTest, SlidingTheCapsulePastTheLastChipSelectsTheLastTab) {
    TabChip* home = bar_.chip("home");
    ASSERT_NE(home, nullptr);
    // The press at x 10 is on home, the selected chip; the capsule center is clamped to the rail,
    // so its nearest tab is the last one.
    drag(home, 10, 2000);
    EXPECT_EQ(selections_, std::vector<std::string>{"calculadora"});
    EXPECT_FALSE(bar_.dragging());
    EXPECT_FALSE(bar_.dragCenter());  // reduce motion: the capsule disappears at release
}

TEST_F(TabBarViewTest, ASlideStartingOffTheSelectedChipMovesNothingButAClickStillSelects) {
    TabChip* notes = bar_.chip("notas");
    // notas isn't selected, so no slide starts and the moves pass through unconsumed.
    drag(notes, 10, 200);
    EXPECT_TRUE(selections_.empty());
    QTest::mouseClick(notes, Qt::LeftButton, Qt::NoModifier, QPoint(10, notes->height() / 2));
    EXPECT_EQ(selections_, std::vector<std::string>{"notas"});
}

TEST_F(TabBarViewTest, ShortMovesAreClicksAndReleasingOnTheSelectedChipSelectsNothing) {
    TabChip* home = bar_.chip("home");
    drag(home, 10, 13);  // under 4 pt: a click
    // The unconsumed release lets the chip click, and a click reports home even though it is
    // already selected.
    EXPECT_EQ(selections_, std::vector<std::string>{"home"});
    selections_.clear();
    // The release is consumed as the end of a slide, and ending on the already selected home calls
    // no onSelect.
    drag(home, 10, 30);  // a slide that ends over the selected chip
    EXPECT_TRUE(selections_.empty());
}

}  // namespace
}  // namespace kelo
