#include "Kelo/caffeine/CaffeineTabView.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/caffeine/CaffeineModule.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/TabChip.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/platform/testing/FakePowerAssertions.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace kelo {
namespace {

class CaffeineTabViewTest : public ::testing::Test {
protected:
    CaffeineTabViewTest() {
        module_.setActive(true);
        // The cast holds because CaffeineModule::makeTabView builds a CaffeineTabView.
        tab_ = static_cast<CaffeineTabView*>(module_.makeTabView(host_.surface()));
        host_.column()->addWidget(tab_);
        // The added 28 and 20 are the panel margins on both sides, 14 + 14 and 10 + 10.
        host_.resize(496 + 28, 260 + 20);
        host_.show();
    }

    void savePNG(const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/caffeine");
        QDir().mkpath(dir);
        EXPECT_TRUE(host_.grab().save(dir + "/" + name + ".png"));
    }

    MemoryDataStore store_;
    ToolsSettingsModel tools_{store_};
    FakePowerAssertions provider_;
    Date clock_ = Date{} + std::chrono::hours(24 * 365 * 50);
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    CaffeineModel model_{{tools_, provider_, [this] { return clock_; }, scheduler_, log_, nullptr}};
    CaffeineModule module_{model_};
    testing::PanelStandIn host_{QMargins(14, 10, 14, 10)};
    CaffeineTabView* tab_ = nullptr;
};

TEST_F(CaffeineTabViewTest, StatesAndPictures) {
    ASSERT_EQ(tab_->durationChips().size(), 5u);
    std::vector<std::string> titles;
    for (TabChip* chip : tab_->durationChips()) titles.push_back(chip->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Sem limite", "15 min", "30 min", "1 hora", "2 horas"}));
    // Index 3 is "1 hora" in the chip order checked above.
    EXPECT_TRUE(tab_->durationChips()[3]->isSelected());  // the default hour
    EXPECT_EQ(tab_->switchButton()->text(), "Ligar cafeína");
    EXPECT_FALSE(tab_->errorLabel()->isVisible());
    savePNG("off");

    QTest::mouseClick(tab_->switchButton(), Qt::LeftButton);
    EXPECT_TRUE(model_.isOn());
    EXPECT_EQ(tab_->switchButton()->text(), "Desligar cafeína");
    EXPECT_EQ(tab_->statusLabel()->text(), "Cafeína ligada · 1 h restantes");
    savePNG("on-60min");

    // A chip restarts the running period with its duration.
    QTest::mouseClick(tab_->durationChips()[0], Qt::LeftButton);
    EXPECT_EQ(tools_.caffeine().duration, CaffeineDuration::indefinite);
    EXPECT_TRUE(tab_->durationChips()[0]->isSelected());
    EXPECT_FALSE(tab_->durationChips()[3]->isSelected());
    EXPECT_EQ(tab_->statusLabel()->text(), "Cafeína ligada (sem limite)");
    savePNG("on-unlimited");

    // The first click turns it off; the refusal is then set so the second click tries a start that
    // fails on the system-sleep assertion.
    QTest::mouseClick(tab_->switchButton(), Qt::LeftButton);
    provider_.refuse = {PowerAssertionKind::preventSystemSleep};
    QTest::mouseClick(tab_->switchButton(), Qt::LeftButton);
    EXPECT_FALSE(model_.isOn());
    EXPECT_TRUE(tab_->errorLabel()->isVisible());
    // The label shows the model's message exactly.
    EXPECT_EQ(tab_->errorLabel()->text().toStdString(), model_.errorMessage());
    savePNG("error");
}

}  // namespace
}  // namespace kelo
