/*
 * Tests the update-check row against the process-wide shared updater. The button stays visible,
 * and its enabled state follows setCanCheckForUpdates. It draws pixel for pixel like a kit
 * settings button in both states. A found version stays on show until a click starts the next
 * check. versionText puts a question mark in place of an empty part. Because the updater is one
 * shared object, each test that turns checking on sets it back to false before it ends, so the
 * next test starts disabled.
 */
#include "Kelo/app/KeloUpdater.hpp"

#include "Kelo/kit/KeloSettingsControls.hpp"

#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kelo {
namespace {

// The first disabled assertion relies on the shared updater being unable to check at this point,
// which the other tests' resets keep true.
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

TEST(KeloUpdateCheckRowTest, TheButtonIsDrawnAsThePagesOtherButtons) {
    // The platform's own button read as enabled on the dark page while disabled.
    KeloUpdater& updater = KeloUpdater::shared();
    QWidget page;
    page.setStyleSheet("background: black;");
    // Parented to the page so it takes the black stylesheet, and the page deletes it; the kit
    // button below sits on the same page, so both are drawn on the same background.
    auto* row = new KeloUpdateCheckRow(updater, &page);
    auto* button = row->findChild<QPushButton*>("checkForUpdates");
    ASSERT_NE(button, nullptr);
    QPushButton* kit = keloSettingsButton(button->text(), &page);
    page.show();
    for (const bool enabled : {false, true}) {
        updater.setCanCheckForUpdates(enabled);
        kit->setEnabled(enabled);
        // The kit button is sized to the row's button on each pass so the two grabbed images have
        // the same dimensions and can be compared directly.
        kit->resize(button->size());
        EXPECT_EQ(button->grab().toImage(), kit->grab().toImage()) << (enabled ? "enabled" : "disabled");
    }
    // Restores the shared updater's state for later tests.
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
    // The click clears the version in the updater itself, not only the label.
    EXPECT_EQ(updater.pendingUpdateVersion(), std::nullopt);
    updater.setCanCheckForUpdates(false);
}

TEST(KeloUpdateCheckRowTest, AMissingVersionPartReadsAsAQuestionMark) {
    EXPECT_EQ(KeloUpdateCheckRow::versionText("1.2", "34"), "Versão 1.2 (34)");
    EXPECT_EQ(KeloUpdateCheckRow::versionText("1.2", ""), "Versão 1.2 (?)");
    // Each empty part is replaced on its own, so both empty gives two question marks.
    EXPECT_EQ(KeloUpdateCheckRow::versionText("", ""), "Versão ? (?)");
}

}  // namespace
}  // namespace kelo
