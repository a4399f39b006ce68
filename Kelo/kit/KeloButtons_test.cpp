#include "Kelo/kit/KeloButtons.hpp"

#include "Kelo/kit/HoverHighlight.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/TabChip.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kelo {
namespace {

void hover(QWidget& widget, bool inside) {
    if (inside) {
        const QPointF centre = QRectF(widget.rect()).center();
        QEnterEvent event(centre, centre, widget.mapToGlobal(centre));
        QCoreApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(KeloPillButtonTest, HoverFillsAndPressShrinks) {
    KeloPillButton button("Ativar");
    button.resize(button.sizeHint());
    button.show();
    EXPECT_NEAR(render(button).pixelColor(4, button.height() / 2).alphaF(), 0.10, 0.01);

    hover(button, true);
    testing::processEventsFor(200);
    EXPECT_EQ(button.hoverProgress(), 1);
    EXPECT_NEAR(render(button).pixelColor(4, button.height() / 2).alphaF(), 0.20, 0.01);

    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    testing::processEventsFor(150);
    EXPECT_DOUBLE_EQ(button.pressScale(), 0.97);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    testing::processEventsFor(150);
    EXPECT_DOUBLE_EQ(button.pressScale(), 1);
    EXPECT_TRUE(button.isHovering());  // the fill stays until the pointer leaves
    hover(button, false);
    testing::processEventsFor(200);
    EXPECT_EQ(button.hoverProgress(), 0);
}

TEST(KeloIconButtonTest, NoCircleAtRestButTheWholeCircleClicks) {
    KeloIconButton button("gearshape", 30);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.show();
    EXPECT_EQ(render(button).pixelColor(15, 3).alpha(), 0);  // inside the circle, outside the glyph
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(15, 2));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));  // the square's corner
    EXPECT_EQ(clicks, 1);

    hover(button, true);
    testing::processEventsFor(200);
    EXPECT_NEAR(render(button).pixelColor(15, 3).alphaF(), 0.10, 0.02);
}

TEST(KeloKeyButtonTest, ReduceMotionKeepsTheSizeButStillLightens) {
    QWidget root;
    KeloEnvironment::setReduceMotion(&root, true);
    auto* key = new KeloKeyButton("7", false, &root);
    key->resize(44, 36);
    root.show();
    const double rest = render(*key).pixelColor(3, 18).alphaF();
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(22, 18));
    EXPECT_EQ(key->pressScale(), 1);
    EXPECT_NEAR(render(*key).pixelColor(3, 18).alphaF() - rest, 0.10, 0.01);
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(22, 18));

    KeloKeyButton moving("8", true);
    moving.resize(44, 36);
    moving.show();
    QTest::mousePress(&moving, Qt::LeftButton, {}, QPoint(22, 18));
    testing::processEventsFor(150);
    EXPECT_DOUBLE_EQ(moving.pressScale(), 0.96);
    QTest::mouseRelease(&moving, Qt::LeftButton, {}, QPoint(22, 18));
}

TEST(TabChipTest, SelectedChipWithoutSelectorShowsOnlyItsTitle) {
    TabChip chip("Música", "music.note", true, nullptr, false, false, nullptr);
    chip.resize(chip.sizeHint());
    chip.show();
    EXPECT_EQ(chip.selectorOpacity(), 0);
    hover(chip, true);
    testing::processEventsFor(250);
    EXPECT_EQ(render(chip).pixelColor(3, chip.height() / 2).alpha(), 0);  // no hover fill on a selected chip

    TabChip shown("Música", "music.note", true, nullptr, false, true, nullptr);
    EXPECT_EQ(shown.selectorOpacity(), 1);
    shown.setSelected(false);
    testing::processEventsFor(300);
    EXPECT_EQ(shown.selectorOpacity(), 0);
}

TEST(TabChipTest, GrowsWithItsTitleAndClicks) {
    int clicks = 0;
    TabChip shortChip("Casa", "house.fill", false, nullptr, false, true, [&] { ++clicks; });
    TabChip longChip("Uma aba com um título bem comprido", "house.fill", false, nullptr, false, true, nullptr);
    EXPECT_GT(longChip.sizeHint().width(), 2 * shortChip.sizeHint().width());
    shortChip.resize(shortChip.sizeHint());
    shortChip.show();
    QTest::mouseClick(&shortChip, Qt::LeftButton, {}, shortChip.rect().center());
    EXPECT_EQ(clicks, 1);
}

TEST(TabChipTest, OneCapsuleSlidesBetweenChips) {
    QWidget strip;
    strip.resize(300, 30);
    auto* selector = new KeloTabSelectorNamespace(&strip);
    auto* first = new TabChip("Casa", "house.fill", true, selector, false, true, nullptr, &strip);
    auto* second = new TabChip("Música", "music.note", false, selector, false, true, nullptr, &strip);
    first->setGeometry(0, 0, 60, 26);
    second->setGeometry(70, 0, 80, 26);
    strip.show();
    EXPECT_EQ(selector->capsuleRect(), QRectF(0, 0, 60, 26));
    first->setSelected(false);
    second->setSelected(true);
    EXPECT_EQ(selector->capsuleRect(), QRectF(0, 0, 60, 26));  // it slides from where it was
    testing::processEventsFor(900);
    EXPECT_EQ(selector->capsuleRect(), QRectF(70, 0, 80, 26));
}

TEST(HoverHighlightTest, FadesInBehindTheRow) {
    QLabel row("Linha");
    row.resize(100, 24);
    HoverHighlight* highlight = HoverHighlight::install(&row, 6);
    row.show();
    hover(row, true);
    testing::processEventsFor(200);
    EXPECT_EQ(highlight->progress(), 1);
    EXPECT_NEAR(render(row).pixelColor(50, 2).alphaF(), 0.10, 0.02);
    hover(row, false);
    testing::processEventsFor(200);
    EXPECT_EQ(highlight->progress(), 0);
}

}  // namespace
}  // namespace kelo
