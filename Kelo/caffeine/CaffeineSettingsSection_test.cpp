/*
 * Checks that the settings section writes each widget edit through ToolsSettingsModel, writes
 * nothing when first shown, and follows an outside setCaffeine without writing back. The
 * onCaffeineChanged counter tracks writes: three widget edits give three, and one outside change
 * brings it to four. The page is then shown on a dark background and saved as a picture under the
 * artifacts directory.
 */
#include "Kelo/caffeine/CaffeineSettingsSection.hpp"

#include "core/settings/DataStoring.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>

namespace kelo {
namespace {

TEST(CaffeineSettingsSectionTest, WritesThroughTheToolSettingsAndFollowsThem) {
    MemoryDataStore store;
    ToolsSettingsModel tools(store);
    int announced = 0;
    tools.onCaffeineChanged = [&](const CaffeineSettings&) { ++announced; };
    KeloSettingsPage page;
    auto* section = new CaffeineSettingsSection(tools, page.body());
    page.add(section);

    QStringList modes;
    for (int i = 0; i < section->modeBox()->count(); ++i) modes << section->modeBox()->itemText(i);
    EXPECT_EQ(modes, (QStringList{"Manter a tela acesa", "Só impedir o computador de dormir (tela pode apagar)"}));
    EXPECT_EQ(section->durationBox()->currentText(), "1 hora");
    EXPECT_EQ(announced, 0);  // showing the page writes nothing

    // Index 1 of the duration list is the 15-minute option; each of these three edits stores once.
    section->durationBox()->setCurrentIndex(1);
    section->modeBox()->setCurrentIndex(1);
    section->showRemainingBox()->setChecked(true);
    EXPECT_EQ(tools.caffeine(), (CaffeineSettings{CaffeineDuration::minutes15, CaffeineMode::systemOnly, true}));
    EXPECT_EQ(announced, 3);
    EXPECT_TRUE(store.storedData("kelo.settings.caffeine"));

    // A change from elsewhere (an import, the tab's chips) shows here without writing back.
    tools.setCaffeine(CaffeineSettings{CaffeineDuration::indefinite, CaffeineMode::displayAndSystem, false});
    EXPECT_EQ(section->durationBox()->currentText(), "Sem limite");
    EXPECT_EQ(section->modeBox()->currentIndex(), 0);
    EXPECT_FALSE(section->showRemainingBox()->isChecked());
    // Only the outside write is counted; the widget updates it causes are held back by the loading
    // guard.
    EXPECT_EQ(announced, 4);

    // The settings window's dark surface behind it.
    page.setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }");
    // The page is sized and processed before grab so the picture shows the laid-out widgets.
    page.resize(560, 360);
    page.show();
    QApplication::processEvents();
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(page.grab().save(dir + "/extras-caffeine.png"));
}

}  // namespace
}  // namespace kelo
