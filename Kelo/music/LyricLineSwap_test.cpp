/*
 * Tests LyricLineSwap with plain QLabel lines: a new key starts a transition with both lines
 * present, the same key replaces the line at once, and Reduce Motion fades without scaling. The
 * tests run the real event loop and wait on progress or on the outgoing line going away, and their
 * time limits also bound how long the animation may take.
 */
#include "Kelo/music/LyricLineSwap.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/PictureEffect.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QLabel>

namespace kelo {
namespace {

// Builds a plain-text QLabel under whatever parent the swap passes in.
LyricLineSwap::LineFactory text(const QString& line) {
    return [line](QWidget* parent) {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(line);
        return label;
    };
}

// Returns an empty string for a null widget or one that is not a QLabel.
QString shownText(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label ? label->text() : QString();
}

// Null when the widget is null or has no PictureEffect, as is the case for a line at rest.
PictureEffect* effect(QWidget* widget) {
    return widget ? qobject_cast<PictureEffect*>(widget->graphicsEffect()) : nullptr;
}

TEST(LyricLineSwapTest, ANewKeySwapsWithTheTransition) {
    LyricLineSwap swap(Qt::AlignCenter);
    swap.resize(300, 40);
    swap.show();
    swap.setLine("0", text("primeira"));
    EXPECT_EQ(swap.progress(), 1);  // the first line just appears
    EXPECT_EQ(swap.outgoing(), nullptr);

    swap.setLine("1", text("segunda"));
    EXPECT_EQ(shownText(swap.current()), "segunda");
    EXPECT_EQ(shownText(swap.outgoing()), "primeira");
    ASSERT_NE(effect(swap.current()), nullptr);
    // At the start of a swap the new line is invisible at scale 0.96, and the old line is at full
    // size.
    EXPECT_EQ(effect(swap.current())->opacity(), 0);
    EXPECT_DOUBLE_EQ(effect(swap.current())->scale(), 0.96);
    EXPECT_DOUBLE_EQ(effect(swap.outgoing())->scale(), 1);

    // Half way both lines share the place, one growing and one shrinking.
    ASSERT_TRUE(testing::processEventsUntil([&] { return swap.progress() > 0.3; }, 1000));
    EXPECT_GT(effect(swap.current())->scale(), 0.96);
    EXPECT_LT(effect(swap.outgoing())->scale(), 1);
    const QPointF newCentre = QRectF(swap.current()->geometry()).center();
    const QPointF oldCentre = QRectF(swap.outgoing()->geometry()).center();
    EXPECT_NEAR(newCentre.x(), oldCentre.x(), 1);
    EXPECT_NEAR(newCentre.y(), oldCentre.y(), 1);

    ASSERT_TRUE(testing::processEventsUntil([&] { return swap.outgoing() == nullptr; }, 1000));
    // At rest the line is drawn as it is: no effect is left on it.
    EXPECT_EQ(swap.current()->graphicsEffect(), nullptr);
}

TEST(LyricLineSwapTest, TheSameKeyReplacesAtOnce) {
    LyricLineSwap swap(Qt::AlignLeft | Qt::AlignVCenter);
    swap.resize(300, 40);
    swap.show();
    swap.setLine("3", text("antes"));
    swap.setLine("3", text("depois"));
    EXPECT_EQ(shownText(swap.current()), "depois");
    EXPECT_EQ(swap.outgoing(), nullptr);
    EXPECT_EQ(swap.progress(), 1);
    // Left alignment places the line at x 0.
    EXPECT_EQ(swap.current()->geometry().left(), 0);
}

TEST(LyricLineSwapTest, ReduceMotionFadesWithoutScaling) {
    LyricLineSwap swap;
    KeloEnvironment::setReduceMotion(&swap, true);
    swap.resize(300, 40);
    swap.show();
    swap.setLine("0", text("um"));
    swap.setLine("1", text("dois"));
    ASSERT_NE(swap.outgoing(), nullptr);
    // Under Reduce Motion the scale stays at 1 from the first frame onwards.
    EXPECT_EQ(effect(swap.current())->scale(), 1);
    // Waits, for up to 500 ms, for a point inside the fade.
    ASSERT_TRUE(testing::processEventsUntil([&] { return swap.progress() > 0.2 && swap.progress() < 1; }, 500));
    EXPECT_EQ(effect(swap.current())->scale(), 1);
    EXPECT_EQ(effect(swap.outgoing())->scale(), 1);
    // 0.08 s: long over well before a normal swap would be.
    EXPECT_TRUE(testing::processEventsUntil([&] { return swap.outgoing() == nullptr; }, 200));
}

}  // namespace
}  // namespace kelo
