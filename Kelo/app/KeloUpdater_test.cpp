#include "Kelo/app/KeloUpdater.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kelo {
namespace {

TEST(KeloUpdateCheckRowTest, TheButtonIsShownDisabledWhileNoCheckIsPossible) {
    KeloUpdater& updater = KeloUpdater::shared();
    KeloUpdateCheckRow row(updater);
    row.show();
    auto* button = row.findChild<QPushButton*>("checkForUpdates");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    updater.setCanCheckForUpdates(true);
    EXPECT_TRUE(button->isEnabled());
    updater.setCanCheckForUpdates(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isVisible());
}

// The brightest grey of a picture, the text's on the dark settings page.
int brightest(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
    }
    return most;
}

TEST(KeloUpdateCheckRowTest, ADisabledButtonLooksDisabledOnTheDarkPage) {
    KeloUpdater& updater = KeloUpdater::shared();
    QWidget page;
    page.setStyleSheet("background: black;");
    auto* row = new KeloUpdateCheckRow(updater, &page);
    page.resize(600, 60);
    row->resize(600, 60);
    auto* button = row->findChild<QPushButton*>("checkForUpdates");
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->isEnabled());
    // Dimmed text, as the other pages' disabled buttons: not the primary white.
    EXPECT_LT(brightest(button->grab().toImage()), 160);
    updater.setCanCheckForUpdates(true);
    EXPECT_GT(brightest(button->grab().toImage()), 230);
    updater.setCanCheckForUpdates(false);
}

TEST(KeloUpdateCheckRowTest, AFoundVersionShowsUntilTheNextCheckStarts) {
    KeloUpdater& updater = KeloUpdater::shared();
    KeloUpdateCheckRow row(updater);
    row.show();
    auto* found = row.findChild<QLabel*>("pendingUpdate");
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->isVisible());
    updater.setPendingUpdateVersion("1.3");
    EXPECT_TRUE(found->isVisible());
    EXPECT_EQ(found->text(), "Nova versão 1.3 disponível");
    updater.setCanCheckForUpdates(true);
    QTest::mouseClick(row.findChild<QPushButton*>("checkForUpdates"), Qt::LeftButton);
    EXPECT_FALSE(found->isVisible()) << "gone at once, before any answer";
    EXPECT_EQ(updater.pendingUpdateVersion(), std::nullopt);
    updater.setCanCheckForUpdates(false);
}

TEST(KeloUpdateCheckRowTest, AMissingVersionPartReadsAsAQuestionMark) {
    EXPECT_EQ(KeloUpdateCheckRow::versionText("1.2", "34"), "Versão 1.2 (34)");
    EXPECT_EQ(KeloUpdateCheckRow::versionText("1.2", ""), "Versão 1.2 (?)");
    EXPECT_EQ(KeloUpdateCheckRow::versionText("", ""), "Versão ? (?)");
}

}  // namespace
}  // namespace kelo
