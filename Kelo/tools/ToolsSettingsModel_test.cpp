/*
 * Checks that ToolsSettingsModel loads defaults without writing, how each stored record is read,
 * the setters' order of normalise, compare, store and call back, and a round trip through a real
 * settings file. Most tests use MemoryDefaults wrapped in a DefaultsDataStore. Case tables list
 * raw JSON next to the settings it must load as.
 */
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONFileDefaults.hpp"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace kelo {
namespace {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Shows "(absent)" for a missing record, so a failed comparison prints something readable.
std::string textOf(const std::optional<Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(absent)");
}

// These repeat the defaults the model's constructor passes to its stores, so the two places must
// change together.
const MeetingBarSettings kDefaultMeetings(true, 4, 18, false, 5);
const CaffeineSettings kDefaultCaffeine{CaffeineDuration::minutes60, CaffeineMode::displayAndSystem, false};

class ToolsSettingsModelTest : public ::testing::Test {
protected:
    MemoryDefaults defaults_;
    // Declared after defaults_, which it refers to, so it is constructed after defaults_.
    DefaultsDataStore store_{defaults_};
};

TEST_F(ToolsSettingsModelTest, AnEmptyDomainGivesTheDefaultsAndStaysEmpty) {
    ToolsSettingsModel model(store_);
    EXPECT_EQ(model.meetings(), kDefaultMeetings);
    EXPECT_EQ(model.caffeine(), kDefaultCaffeine);
    EXPECT_EQ(model.pomodoro(), PomodoroSettings{});
    // Loading defaults leaves the domain without keys; nothing is written until a real change.
    EXPECT_TRUE(defaults_.keys().empty());
}

// What each stored record loads as: clamped where the record clamps, the whole
// default where the record cannot be read. The bytes stay as they were.
TEST_F(ToolsSettingsModelTest, StoredBytesLoadAs) {
    PomodoroSettings volumeLoud;
    volumeLoud.focusMinutes = 180;
    volumeLoud.soundVolume = 1.0;
    PomodoroSettings shortBreak7;
    shortBreak7.shortBreakMinutes = 7;
    PomodoroSettings withSound;
    withSound.focusSoundID = "cafe";
    PomodoroSettings quiet;
    quiet.soundVolume = 0.0;

    struct Case {
        const char* key;
        std::string stored;
        MeetingBarSettings meetings = kDefaultMeetings;
        CaffeineSettings caffeine = kDefaultCaffeine;
        PomodoroSettings pomodoro = {};
    };
    // Meetings: lookahead 3 becomes 4, title length 100 becomes 40, lead 3 becomes 5, and title
    // length 0 becomes 8. A record missing alertsEnabled, or text that is not JSON, loads as the
    // whole default. Caffeine: 900 reads as minutes15, while duration 600 or mode "off" gives the
    // default. Pomodoro: a bad focusMinutes falls back alone while shortBreakMinutes 7 survives.
    // 500 and 2 clamp to 180 and 1.0, -0.3 becomes 0, and an empty sound id reads as the default
    // one.
    const std::vector<Case> cases = {
        {"kelo.settings.meetings",
         R"({"showTextInMenuBar":false,"lookaheadHours":3,"titleMaxChars":100,"alertsEnabled":true,"leadMinutes":3})",
         MeetingBarSettings(false, 4, 40, true, 5)},
        {"kelo.settings.meetings",
         R"({"showTextInMenuBar":true,"lookaheadHours":8,"titleMaxChars":0,"alertsEnabled":false,"leadMinutes":10})",
         MeetingBarSettings(true, 8, 8, false, 10)},
        {"kelo.settings.meetings",
         R"({"showTextInMenuBar":false,"lookaheadHours":8,"titleMaxChars":30,"leadMinutes":10})"},
        {"kelo.settings.meetings", "not json"},
        {"kelo.settings.caffeine", R"({"duration":900,"mode":"systemOnly","showRemainingInMenuBar":true})",
         kDefaultMeetings, CaffeineSettings{CaffeineDuration::minutes15, CaffeineMode::systemOnly, true}},
        {"kelo.settings.caffeine", R"({"duration":600,"mode":"systemOnly","showRemainingInMenuBar":true})"},
        {"kelo.settings.caffeine", R"({"duration":900,"mode":"off","showRemainingInMenuBar":true})"},
        {"kelo.settings.pomodoro", "{}"},
        {"kelo.settings.pomodoro", "[]"},
        {"kelo.settings.pomodoro", R"({"focusMinutes":"x","shortBreakMinutes":7})", kDefaultMeetings, kDefaultCaffeine,
         shortBreak7},
        {"kelo.settings.pomodoro", R"({"focusMinutes":500,"soundVolume":2})", kDefaultMeetings, kDefaultCaffeine,
         volumeLoud},
        {"kelo.settings.pomodoro", R"({"focusSoundID":"","soundVolume":-0.3})", kDefaultMeetings, kDefaultCaffeine,
         quiet},
        {"kelo.settings.pomodoro", R"({"focusSoundID":"cafe"})", kDefaultMeetings, kDefaultCaffeine, withSound},
        {"kelo.settings.pomodoro", R"({"focusSoundID":")" + std::string(65, 's') + R"("})"},
    };
    for (const auto& c : cases) {
        MemoryDefaults defaults;
        DefaultsDataStore store(defaults);
        // Written as bytes, the form that counts as a stored record.
        store.storeData(bytesOf(c.stored), c.key);
        ToolsSettingsModel model(store);
        EXPECT_EQ(model.meetings(), c.meetings) << c.stored;
        EXPECT_EQ(model.caffeine(), c.caffeine) << c.stored;
        EXPECT_EQ(model.pomodoro(), c.pomodoro) << c.stored;
        // Loading never rewrites the record, not even one it had to clamp or discard.
        EXPECT_EQ(textOf(store.storedData(c.key)), c.stored);
        EXPECT_EQ(defaults.keys(), std::vector<std::string>{c.key});
    }
}

// A value of another type under the key is not stored data: the default loads.
TEST_F(ToolsSettingsModelTest, OnlyBytesCountAsAStoredRecord) {
    // A string value, not bytes, under the caffeine key; it is ignored, so the record below loads
    // as the default.
    defaults_.set("kelo.settings.caffeine",
                  std::string(R"({"duration":900,"mode":"systemOnly","showRemainingInMenuBar":true})"));
    ToolsSettingsModel model(store_);
    EXPECT_EQ(model.caffeine(), kDefaultCaffeine);
}

TEST_F(ToolsSettingsModelTest, SettersNormaliseCompareStoreAndTell) {
    ToolsSettingsModel model(store_);
    QSignalSpy pomodoroSpy(&model, &ToolsSettingsModel::pomodoroChanged);
    std::vector<std::string> events;
    // Reading the store from inside the callback records whether the save happened before it.
    model.onPomodoroChanged = [&](const PomodoroSettings& value) {
        // The callback comes after the record is stored.
        events.push_back("callback " + std::to_string(value.focusMinutes) +
                         " stored=" + std::to_string(store_.storedData("kelo.settings.pomodoro").has_value()));
    };

    PomodoroSettings same = PomodoroSettings{};
    same.soundVolume = 0.5;
    // soundVolume 0.5 is already the default, so nothing changes.
    model.setPomodoro(same);  // equal after clamping: nothing
    PomodoroSettings clampsToDefault;
    clampsToDefault.focusSoundID = "";
    // An empty sound id clamps to the default id, so this also equals the current settings.
    model.setPomodoro(clampsToDefault);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pomodoroSpy.count(), 0);
    EXPECT_FALSE(store_.storedData("kelo.settings.pomodoro"));

    PomodoroSettings zero;
    zero.focusMinutes = 0;
    // A focus of 0 minutes clamps to 1. The change then stores, signals and calls back once, and
    // the callback sees stored=1.
    model.setPomodoro(zero);
    EXPECT_EQ(model.pomodoro().focusMinutes, 1);
    EXPECT_EQ(pomodoroSpy.count(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"callback 1 stored=1"}));
    EXPECT_EQ(textOf(store_.storedData("kelo.settings.pomodoro")),
              R"({"focusMinutes":1,"shortBreakMinutes":5,"longBreakMinutes":15,"cyclesBeforeLongBreak":4,)"
              R"("autoStartNext":false,"notifyOnPhaseEnd":true,"endSoundEnabled":true,"showCounterInMenuBar":false,)"
              R"("soundVolume":0.5,"soundDuringBreaks":false})");

    QSignalSpy meetingsSpy(&model, &ToolsSettingsModel::meetingsChanged);
    int meetingCalls = 0;
    model.onMeetingsChanged = [&](const MeetingBarSettings&) { ++meetingCalls; };
    MeetingBarSettings lookahead3 = kDefaultMeetings;
    // Snaps back to 4, which equals the current value, so no callback runs. Turning alerts on
    // below is a real change.
    lookahead3.lookaheadHours = 3;  // snaps back to 4: no change
    model.setMeetings(lookahead3);
    EXPECT_EQ(meetingCalls, 0);
    lookahead3.alertsEnabled = true;
    model.setMeetings(lookahead3);
    EXPECT_EQ(model.meetings(), MeetingBarSettings(true, 4, 18, true, 5));
    EXPECT_EQ(meetingCalls, 1);
    EXPECT_EQ(meetingsSpy.count(), 1);

    QSignalSpy caffeineSpy(&model, &ToolsSettingsModel::caffeineChanged);
    int caffeineCalls = 0;
    model.onCaffeineChanged = [&](const CaffeineSettings&) { ++caffeineCalls; };
    // Equal to the loaded default, so nothing happens.
    model.setCaffeine(kDefaultCaffeine);
    EXPECT_EQ(caffeineCalls, 0);
    model.setCaffeine(CaffeineSettings{CaffeineDuration::indefinite, CaffeineMode::systemOnly, true});
    EXPECT_EQ(caffeineCalls, 1);
    EXPECT_EQ(caffeineSpy.count(), 1);
    // An indefinite duration is stored as 0.
    EXPECT_EQ(textOf(store_.storedData("kelo.settings.caffeine")),
              R"({"duration":0,"mode":"systemOnly","showRemainingInMenuBar":true})");
}

// Through the real settings file: what a model saves, the next launch loads.
TEST(ToolsSettingsModelFileTest, ChangesSurviveARestart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "defaults.json";
    PomodoroSettings pomodoro;
    pomodoro.focusSoundID = "ruido-marrom";
    pomodoro.soundVolume = 0.3;
    pomodoro.cyclesBeforeLongBreak = 6;
    {
        JSONFileDefaults defaults(file, nullptr);
        DefaultsDataStore store(defaults);
        ToolsSettingsModel model(store);
        model.setMeetings(MeetingBarSettings(false, 12, 25, true, 2));
        model.setCaffeine(CaffeineSettings{CaffeineDuration::hours2, CaffeineMode::displayAndSystem, true});
        model.setPomodoro(pomodoro);
        // Flushes the defaults to the file before the scope ends, so the second instance reads
        // what the first one wrote.
        ASSERT_TRUE(defaults.synchronize());
    }
    JSONFileDefaults defaults(file, nullptr);
    DefaultsDataStore store(defaults);
    ToolsSettingsModel model(store);
    EXPECT_EQ(model.meetings(), MeetingBarSettings(false, 12, 25, true, 2));
    EXPECT_EQ(model.caffeine(), (CaffeineSettings{CaffeineDuration::hours2, CaffeineMode::displayAndSystem, true}));
    EXPECT_EQ(model.pomodoro(), pomodoro);
    // The file ends up holding exactly the three settings keys.
    EXPECT_EQ(defaults.keys(),
              (std::vector<std::string>{"kelo.settings.caffeine", "kelo.settings.meetings", "kelo.settings.pomodoro"}));
}

}  // namespace
}  // namespace kelo
