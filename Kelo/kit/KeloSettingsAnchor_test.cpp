/*
 * Tests settings focus and anchors on a real KeloSettingsPage of twenty 40-pixel rows. The cases
 * cover focus reaching every row, which anchor lights up, the fade with and without Reduce Motion,
 * the fill showing behind the row, and scrolling an anchor to the middle, clamped at the page
 * ends. Asynchronous steps are awaited with processEventsUntil, with a limit of 3000 ms.
 */
#include "Kelo/kit/KeloSettingsAnchor.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>

namespace kelo {
namespace {

using ID = KeloSettingsOptionID;

// A page of twenty rows; rows 1, 10 and 19 mark options.
struct Page {
    Page() {
        for (int i = 0; i < 20; ++i) {
            auto* row = new QLabel(QString("Linha %1").arg(i));
            row->setFixedHeight(40);
            // The rows are marked before they join the page, so their first refresh comes from the
            // ParentChange and Show events.
            if (i == 1) keloSettingsAnchor(row, ID::felpo);
            if (i == 10) keloSettingsAnchor(row, ID::lyrics);
            if (i == 19) keloSettingsAnchor(row, ID::feedback);
            page.add(row);
        }
        page.resize(400, 300);
        page.show();
        // Lets the layout and the first show settle before any geometry is read.
        QApplication::processEvents();
    }
    QWidget* row(ID option) { return KeloSettingsAnchor::find(&page, option); }
    KeloSettingsAnchor* anchor(ID option) { return KeloSettingsAnchor::of(row(option)); }
    int centreInView(ID option) {
        QWidget* r = row(option);
        // The centre is mapped into viewport coordinates, so it compares directly with half the
        // viewport's height.
        return r->mapTo(page.viewport(), r->rect().center()).y();
    }

    KeloSettingsPage page;
};

TEST(KeloSettingsAnchorTest, TheFocusReachesEveryAnchorOfThePageAndOnlyItsOwnLightsUp) {
    Page p;
    ASSERT_NE(p.anchor(ID::felpo), nullptr);
    EXPECT_EQ(p.row(ID::backup), nullptr);
    // The body is not marked, and of() looks only at direct children.
    EXPECT_EQ(KeloSettingsAnchor::of(p.page.body()), nullptr);
    // Reduce Motion is set before the focus, so the change lands at once and the opacity can be
    // checked without waiting.
    KeloEnvironment::setReduceMotion(&p.page, true);
    KeloSettingsFocus::set(&p.page, ID::lyrics);
    // Any row, even an unrelated one, reads the page's focus through its parents.
    EXPECT_EQ(KeloSettingsFocus::value(p.row(ID::felpo)), ID::lyrics);
    EXPECT_TRUE(p.anchor(ID::lyrics)->isHighlighted());
    EXPECT_DOUBLE_EQ(p.anchor(ID::lyrics)->opacity(), 0.22) << "at once under Reduce Motion";
    EXPECT_FALSE(p.anchor(ID::felpo)->isHighlighted());
    EXPECT_EQ(p.anchor(ID::felpo)->opacity(), 0);
    KeloSettingsFocus::set(&p.page, std::nullopt);
    EXPECT_FALSE(p.anchor(ID::lyrics)->isHighlighted());
    EXPECT_EQ(p.anchor(ID::lyrics)->opacity(), 0);

    // A row made while the page already focuses its option shows the highlight as it joins.
    KeloSettingsFocus::set(&p.page, ID::backup);
    auto* late = new QLabel("Backup");
    keloSettingsAnchor(late, ID::backup);
    // Joining the page triggers a refresh without animation, so the highlight is already on.
    p.page.add(late);
    EXPECT_TRUE(KeloSettingsAnchor::of(late)->isHighlighted());
}

TEST(KeloSettingsAnchorTest, TheHighlightFadesInAndOutWithoutReduceMotion) {
    Page p;
    KeloSettingsFocus::set(&p.page, ID::felpo);
    KeloSettingsAnchor* felpo = p.anchor(ID::felpo);
    EXPECT_TRUE(felpo->isHighlighted());
    // Right after set(), the fade has only begun.
    EXPECT_LT(felpo->opacity(), 0.22) << "it fades in";
    ASSERT_TRUE(testing::processEventsUntil([&] { return felpo->opacity() >= 0.22; }, 3000));
    // Drawn behind the row: the accent shows through the label's clear background.
    const QImage image = p.row(ID::felpo)->grab().toImage();
    // A pixel near the right edge, at half height, away from the short label text. A nonzero alpha
    // there means the fill was drawn.
    const QColor pixel = image.pixelColor(image.width() - 4, image.height() / 2);
    EXPECT_GT(pixel.alpha(), 0);
    KeloSettingsFocus::set(&p.page, std::nullopt);
    // Right after the focus is cleared, the fade out is still under way.
    EXPECT_GT(felpo->opacity(), 0) << "it fades out";
    ASSERT_TRUE(testing::processEventsUntil([&] { return felpo->opacity() == 0; }, 3000));
}

TEST(KeloSettingsAnchorTest, ScrollingBringsTheAnchorToTheMiddleWithinThePagesEnds) {
    Page p;
    const QScrollBar* bar = p.page.verticalScrollBar();
    const int middle = p.page.viewport()->height() / 2;
    ASSERT_TRUE(keloScrollToCentre(p.row(ID::lyrics), false));
    EXPECT_NEAR(p.centreInView(ID::lyrics), middle, 1);
    ASSERT_TRUE(keloScrollToCentre(p.row(ID::feedback), false));
    // Row 19 is the last one: its target is clamped to the bar's maximum.
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last row cannot come to the middle";
    ASSERT_TRUE(keloScrollToCentre(p.row(ID::felpo), true));
    // Row 1 sits near the top, so its target clamps to 0.
    ASSERT_TRUE(testing::processEventsUntil([&] { return bar->value() == 0; }, 3000)) << "the first rows neither";
    ASSERT_TRUE(keloScrollToCentre(p.row(ID::lyrics), true));
    // The animated scroll runs back from the top until the row is within 1 pixel of the middle.
    ASSERT_TRUE(testing::processEventsUntil([&] { return std::abs(p.centreInView(ID::lyrics) - middle) <= 1; }, 3000));
    QLabel loose("fora de qualquer página");
    // A label outside any scroll area answers false, as does null.
    EXPECT_FALSE(keloScrollToCentre(&loose, false));
    EXPECT_FALSE(keloScrollToCentre(nullptr, true));
}

}  // namespace
}  // namespace kelo
