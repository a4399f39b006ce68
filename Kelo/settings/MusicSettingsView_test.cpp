/*
 * Tests the Music view against a MusicModel over test fakes. A fresh install shows every switch
 * on, no offset, and each control anchored to its search option. The offset label, help and button
 * states follow the stored value by sign and range ends. Half-second steps stay within limits and
 * reset returns to zero. An out-of-range stored value shows clamped. The switches and offset
 * persist through a JSON defaults file across two separate model lifetimes.
 */
#include "Kelo/settings/MusicSettingsView.hpp"

#include "core/artwork/CoverTint.hpp"
#include "core/lyrics/LyricsSyncOffset.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/settings/SettingsControls.hpp"
#include "Kelo/settings/testing/SettingsPageHost.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <unistd.h>

namespace kelo {
namespace {

// The model over the fakes, but on the given defaults.
std::unique_ptr<MusicModel> modelOn(testing::MusicTestEnvironment& fakes, Defaults& defaults) {
    // The fake environment is built first, then its parts are moved into an environment that uses
    // the caller's defaults, so the model reads and writes that store instead of the fakes' own.
    MusicEnvironment made = fakes.environment();
    MusicEnvironment env(defaults, made.scheduler, made.log, made.appleEvents, made.players);
    env.systemNowPlaying = std::move(made.systemNowPlaying);
    env.artwork = std::move(made.artwork);
    env.safari = std::move(made.safari);
    env.lookupLyrics = std::move(made.lookupLyrics);
    env.clock = made.clock;
    env.timeZoneID = made.timeZoneID;
    return std::make_unique<MusicModel>(std::move(env));
}

class MusicSettingsViewTest : public ::testing::Test {
protected:
    // Each test gets a fresh model, so no stored switch or offset carries over.
    void SetUp() override { model_ = std::make_unique<MusicModel>(fakes_.environment()); }

    testing::MusicTestEnvironment fakes_;
    std::unique_ptr<MusicModel> model_;
};

TEST_F(MusicSettingsViewTest, AFreshInstallShowsEverySwitchOnAndNoOffset) {
    testing::SettingsPageHost host(SettingsTab::music,
                                   [this](const SettingsPageContext&) { return MusicSettingsView::makePage(*model_); });
    auto* view = host.find<MusicSettingsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->panelTintSwitch()->isChecked());
    EXPECT_TRUE(view->pillTintSwitch()->isChecked());
    EXPECT_TRUE(view->lyricsSwitch()->isChecked());
    EXPECT_EQ(view->offsetStepper()->label()->text(), "Sincronia da letra: 0,0 s");
    EXPECT_EQ(view->offsetHelp()->text(), "Sem ajuste.");
    EXPECT_FALSE(view->resetButton()->isEnabled());
    // Each searchable row carries its option.
    const std::pair<KeloSettingsOptionID, QWidget*> anchors[] = {
        {KeloSettingsOptionID::coverTintPanel, view->panelTintSwitch()},
        {KeloSettingsOptionID::coverTintPill, view->pillTintSwitch()},
        {KeloSettingsOptionID::lyrics, view->lyricsSwitch()},
        {KeloSettingsOptionID::lyricsSync, view->offsetStepper()},
    };
    // Each option id must lead to exactly its own widget within the view.
    for (const auto& [option, widget] : anchors) EXPECT_EQ(KeloSettingsAnchor::find(view, option), widget);
    EXPECT_TRUE(host.save("music"));
}

TEST_F(MusicSettingsViewTest, TheOffsetShowsItsLabelHelpAndResetBySign) {
    MusicSettingsView view(*model_);
    struct Case {
        std::int64_t stored;
        const char* label;
        const char* help;
        bool resetEnabled;
        bool upEnabled;
        bool downEnabled;
    };
    // The limits are ±10000 ms. At +10000 only up is off, and at -10000 only down is off. Negative
    // labels use the U+2212 minus sign, and every label uses a decimal comma.
    const Case cases[] = {
        {10000, "Sincronia da letra: +10,0 s", "A letra aparece mais cedo.", true, false, true},
        {1500, "Sincronia da letra: +1,5 s", "A letra aparece mais cedo.", true, true, true},
        {-500, "Sincronia da letra: \u22120,5 s", "A letra aparece mais tarde.", true, true, true},
        {-10000, "Sincronia da letra: \u221210,0 s", "A letra aparece mais tarde.", true, true, false},
        {0, "Sincronia da letra: 0,0 s", "Sem ajuste.", false, true, true},
    };
    for (const Case& c : cases) {
        // Setting the model directly, without touching the view, checks that settingsChanged alone
        // updates all three widgets.
        model_->setLyricsOffset(c.stored);  // as a settings import would
        EXPECT_EQ(view.offsetStepper()->label()->text().toStdString(), c.label) << c.stored;
        EXPECT_EQ(view.offsetHelp()->text().toStdString(), c.help) << c.stored;
        EXPECT_EQ(view.resetButton()->isEnabled(), c.resetEnabled) << c.stored;
        EXPECT_EQ(view.offsetStepper()->upButton()->isEnabled(), c.upEnabled) << c.stored;
        EXPECT_EQ(view.offsetStepper()->downButton()->isEnabled(), c.downEnabled) << c.stored;
    }
}

TEST_F(MusicSettingsViewTest, TheStepperMovesByHalfASecondWithinTheRangeAndResetReturnsToZero) {
    testing::SettingsPageHost host(SettingsTab::music,
                                   [this](const SettingsPageContext&) { return MusicSettingsView::makePage(*model_); });
    auto* view = host.find<MusicSettingsView>();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i) view->offsetStepper()->upButton()->click();
    // Three presses from 0 reach 1500, so each step is 500 ms. The value is also written to the
    // fakes' defaults under LyricsSyncOffset's key.
    EXPECT_EQ(model_->lyricsOffsetMs(), 1500);
    EXPECT_EQ(fakes_.defaults.integer(LyricsSyncOffset::defaultsKey), 1500);
    EXPECT_EQ(view->offsetHelp()->text(), "A letra aparece mais cedo.");
    EXPECT_TRUE(host.save("music-offset"));
    for (int i = 0; i < 5; ++i) view->offsetStepper()->downButton()->click();
    // Five presses down from 1500 give 1500 − 2500 = −1000.
    EXPECT_EQ(model_->lyricsOffsetMs(), -1000);
    view->resetButton()->click();
    EXPECT_EQ(model_->lyricsOffsetMs(), 0);
    EXPECT_FALSE(view->resetButton()->isEnabled());

    // At the top nothing goes higher, pressed or not.
    model_->setLyricsOffset(10000);
    // The up button is disabled at 10000, so the click emits nothing and the value stays put.
    view->offsetStepper()->upButton()->click();
    EXPECT_EQ(model_->lyricsOffsetMs(), 10000);
    // The rows stay usable with the lyrics off.
    view->lyricsSwitch()->click();
    EXPECT_FALSE(model_->lyricsEnabled());
    EXPECT_TRUE(view->offsetStepper()->downButton()->isEnabled());
    view->offsetStepper()->downButton()->click();
    // The stepper does not depend on the lyrics switch: one step down from 10000 gives 9500.
    EXPECT_EQ(model_->lyricsOffsetMs(), 9500);
}

TEST_F(MusicSettingsViewTest, AStoredOffsetOutOfRangeShowsClamped) {
    // The stored value is written before the model is rebuilt, so the model reads it at
    // construction.
    fakes_.defaults.set(LyricsSyncOffset::defaultsKey, DefaultsValue(std::int64_t{250000}));
    model_ = std::make_unique<MusicModel>(fakes_.environment());
    MusicSettingsView view(*model_);
    EXPECT_EQ(view.offsetStepper()->label()->text(), "Sincronia da letra: +10,0 s");
    EXPECT_FALSE(view.offsetStepper()->upButton()->isEnabled());
}

TEST_F(MusicSettingsViewTest, TheSwitchesAreStoredAndSurviveARestart) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelo-music-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto file = folder / "defaults.json";
    {
        JSONFileDefaults defaults(file, nullptr);
        testing::MusicTestEnvironment fakes;
        auto model = modelOn(fakes, defaults);
        MusicSettingsView view(*model);
        view.pillTintSwitch()->click();
        view.panelTintSwitch()->click();
        view.lyricsSwitch()->click();
        view.offsetStepper()->downButton()->click();
        EXPECT_FALSE(model->coverTintPillEnabled());
        EXPECT_FALSE(model->coverTintPanelEnabled());
        EXPECT_FALSE(model->lyricsEnabled());
        EXPECT_FALSE(defaults.boolValue(CoverTint::pillPreferenceKey));
        ASSERT_TRUE(defaults.synchronize());
    }
    {
        JSONFileDefaults defaults(file, nullptr);
        testing::MusicTestEnvironment fakes;
        auto model = modelOn(fakes, defaults);
        MusicSettingsView view(*model);
        EXPECT_FALSE(view.pillTintSwitch()->isChecked());
        EXPECT_FALSE(view.panelTintSwitch()->isChecked());
        EXPECT_FALSE(view.lyricsSwitch()->isChecked());
        // One step down from 0 was stored, so the second model starts at −500.
        EXPECT_EQ(model->lyricsOffsetMs(), -500);
        EXPECT_EQ(view.offsetStepper()->label()->text(), "Sincronia da letra: \u22120,5 s");
        // Turned back on, the switch follows the model too.
        view.pillTintSwitch()->click();
        EXPECT_TRUE(model->coverTintPillEnabled());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelo
