/*
 * Checks that each KeloSettingsFixed function changes only its fixed fields and keeps the rest. It
 * also checks at compile time that both always-on flags are true.
 */
#include "core/settings/KeloSettingsFixed.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(KeloSettingsFixedTest, FixesOnlyTheChoicesNotOffered) {
    // The arguments are positional: 12 and 30 are expected to become 4 and 18, and the other three
    // come back as given.
    const MeetingBarSettings meetings(false, 12, 30, true, 10);
    EXPECT_EQ(KeloSettingsFixed::meetings(meetings), MeetingBarSettings(false, 4, 18, true, 10));

    const CaffeineSettings caffeine{CaffeineDuration::hours2, CaffeineMode::systemOnly, true};
    EXPECT_EQ(KeloSettingsFixed::caffeine(caffeine), caffeine);

    // Every listed field is set, so any change beyond the four fixed ones makes the comparison
    // with want fail.
    PomodoroSettings pomodoro;
    pomodoro.focusMinutes = 50;
    pomodoro.shortBreakMinutes = 10;
    pomodoro.longBreakMinutes = 30;
    pomodoro.cyclesBeforeLongBreak = 6;
    pomodoro.autoStartNext = true;
    pomodoro.notifyOnPhaseEnd = false;
    pomodoro.endSoundEnabled = false;
    pomodoro.showCounterInMenuBar = true;
    pomodoro.focusSoundID = "cafe";
    pomodoro.soundVolume = 0.2;
    pomodoro.soundDuringBreaks = true;
    PomodoroSettings want = pomodoro;
    want.cyclesBeforeLongBreak = 4;
    want.autoStartNext = false;
    want.showCounterInMenuBar = false;
    want.soundDuringBreaks = false;
    EXPECT_EQ(KeloSettingsFixed::pomodoro(pomodoro), want);

    static_assert(KeloSettingsFixed::systemNowPlayingAlwaysOn && KeloSettingsFixed::artworkDownloadAlwaysOn);
}

}  // namespace
}  // namespace kelo
