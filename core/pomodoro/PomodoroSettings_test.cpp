/*
 * Tests the phase helpers, clamping at both ends of every range, the length limit on sound ids
 * counted in graphemes, and the JSON form: its exact key order when encoding and its
 * field-by-field tolerance when decoding.
 */
#include "core/pomodoro/PomodoroSettings.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace kelo {
namespace {

TEST(PomodoroSettingsTest, Phases) {
    EXPECT_EQ(allPomodoroPhases.size(), 3u);
    EXPECT_EQ(toString(PomodoroPhase::shortBreak), "shortBreak");
    EXPECT_EQ(pomodoroPhaseFromString("longBreak"), PomodoroPhase::longBreak);
    // Phase names are case-sensitive, so "Focus" does not match "focus".
    EXPECT_FALSE(pomodoroPhaseFromString("Focus"));
    EXPECT_EQ(label(PomodoroPhase::focus), "Foco");
    EXPECT_EQ(label(PomodoroPhase::shortBreak), "Pausa curta");
    EXPECT_EQ(label(PomodoroPhase::longBreak), "Pausa longa");
    EXPECT_FALSE(isBreak(PomodoroPhase::focus));
    EXPECT_TRUE(isBreak(PomodoroPhase::shortBreak));
    EXPECT_TRUE(isBreak(PomodoroPhase::longBreak));

    PomodoroSettings settings;
    EXPECT_EQ(settings.minutes(PomodoroPhase::shortBreak), 5);
    // The default long break of 15 minutes times 60 gives 900 seconds.
    EXPECT_EQ(settings.seconds(PomodoroPhase::longBreak), 900.0);
}

TEST(PomodoroSettingsTest, ClampingBringsEveryFieldIntoRange) {
    // The defaults already sit inside every range, so clamping them changes nothing.
    EXPECT_EQ(PomodoroSettings{}.clamped(), PomodoroSettings{});

    PomodoroSettings low;
    low.focusMinutes = 0;
    low.shortBreakMinutes = -5;
    // The int64 extremes land on the bounds like any other out-of-range value.
    low.longBreakMinutes = std::numeric_limits<std::int64_t>::min();
    low.cyclesBeforeLongBreak = 1;
    low.soundVolume = -0.3;
    const auto lowClamped = low.clamped();
    EXPECT_EQ(lowClamped.focusMinutes, 1);
    EXPECT_EQ(lowClamped.shortBreakMinutes, 1);
    EXPECT_EQ(lowClamped.longBreakMinutes, 1);
    EXPECT_EQ(lowClamped.cyclesBeforeLongBreak, 2);
    EXPECT_EQ(lowClamped.soundVolume, 0.0);

    PomodoroSettings high;
    high.focusMinutes = 500;
    high.shortBreakMinutes = 61;
    high.longBreakMinutes = std::numeric_limits<std::int64_t>::max();
    high.cyclesBeforeLongBreak = 13;
    high.soundVolume = 2;
    const auto highClamped = high.clamped();
    EXPECT_EQ(highClamped.focusMinutes, 180);
    EXPECT_EQ(highClamped.shortBreakMinutes, 60);
    EXPECT_EQ(highClamped.longBreakMinutes, 120);
    EXPECT_EQ(highClamped.cyclesBeforeLongBreak, 12);
    EXPECT_EQ(highClamped.soundVolume, 1.0);

    // NaN and both infinities all reset to the 0.5 default rather than to 0 or 1.
    for (double volume :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        PomodoroSettings odd;
        odd.soundVolume = volume;
        EXPECT_EQ(odd.clamped().soundVolume, 0.5) << volume;
    }
}

// Sound ids count user-perceived characters and are never trimmed.
TEST(PomodoroSettingsTest, SoundIDsLongerThan64CharactersOrEmptyAreDropped) {
    // Returns the id as clamped leaves it, starting from a default record.
    const auto clampedID = [](std::optional<std::string> id) {
        PomodoroSettings settings;
        settings.focusSoundID = std::move(id);
        return settings.clamped().focusSoundID;
    };
    std::string accented64;
    for (int i = 0; i < 64; ++i) accented64 += "e\u0301";  // 128 code points, 64 characters
    EXPECT_EQ(clampedID(std::nullopt), std::nullopt);
    EXPECT_EQ(clampedID(""), std::nullopt);
    // For plain ASCII, 64 characters are kept and 65 are dropped.
    EXPECT_EQ(clampedID(std::string(64, 'x')), std::string(64, 'x'));
    EXPECT_EQ(clampedID(std::string(65, 'x')), std::nullopt);
    EXPECT_EQ(clampedID(accented64), accented64);
    EXPECT_EQ(clampedID(accented64 + "a"), std::nullopt);
    EXPECT_EQ(clampedID(" cafe "), " cafe ");
}

TEST(PomodoroSettingsTest, EncodesTheSoundOnlyWhenThereIsOne) {
    PomodoroSettings settings;
    // The expected dump fixes encode's key order; focusSoundID is missing from it because the
    // default record has no id.
    EXPECT_EQ(PomodoroSettingsJSON::encode(settings).dump(),
              R"({"focusMinutes":25,"shortBreakMinutes":5,"longBreakMinutes":15,"cyclesBeforeLongBreak":4,)"
              R"("autoStartNext":false,"notifyOnPhaseEnd":true,"endSoundEnabled":true,"showCounterInMenuBar":false,)"
              R"("soundVolume":0.5,"soundDuringBreaks":false})");
    settings.focusSoundID = "cafe";
    const auto json = PomodoroSettingsJSON::encode(settings);
    EXPECT_EQ(json.at("focusSoundID"), "cafe");
    // Encoding, dumping and parsing back into plain json gives an equal record, the id included.
    EXPECT_EQ(PomodoroSettingsJSON::decode(nlohmann::json::parse(json.dump())), settings);
}

// Field by field: one bad field takes its default and the others are still read.
TEST(PomodoroSettingsTest, DecodesFieldByField) {
    const auto decode = [](const char* text) { return PomodoroSettingsJSON::decode(nlohmann::json::parse(text)); };
    // An empty object decodes to the defaults, while an array or null is not a record at all.
    EXPECT_EQ(decode("{}"), PomodoroSettings{});
    EXPECT_FALSE(decode("[]"));
    EXPECT_FALSE(decode("null"));

    // Only shortBreakMinutes 7, cyclesBeforeLongBreak 6.0 taken as 6, notifyOnPhaseEnd and
    // soundDuringBreaks are read; the string "x", 1.5, the number 1 given for a bool, the null id
    // and "loud" all keep their defaults.
    const auto mixed = decode(
        R"({"focusMinutes":"x","shortBreakMinutes":7,"longBreakMinutes":1.5,"cyclesBeforeLongBreak":6.0,)"
        R"("autoStartNext":1,"notifyOnPhaseEnd":false,"focusSoundID":null,"soundVolume":"loud","soundDuringBreaks":true})");
    ASSERT_TRUE(mixed);
    PomodoroSettings want;
    want.shortBreakMinutes = 7;
    want.cyclesBeforeLongBreak = 6;
    want.notifyOnPhaseEnd = false;
    want.soundDuringBreaks = true;
    EXPECT_EQ(*mixed, want);

    // Not clamped here: the store's sanitizer does that.
    const auto big = decode(R"({"focusMinutes":500,"soundVolume":2,"focusSoundID":""})");
    ASSERT_TRUE(big);
    // The values 500 and 2, and the empty id, come back unchanged.
    EXPECT_EQ(big->focusMinutes, 500);
    EXPECT_EQ(big->soundVolume, 2.0);
    EXPECT_EQ(big->focusSoundID, "");
    // 1e300 fits no int64, so focusMinutes keeps its default of 25.
    EXPECT_EQ(decode(R"({"focusMinutes":1e300})")->focusMinutes, 25);
}

}  // namespace
}  // namespace kelo
