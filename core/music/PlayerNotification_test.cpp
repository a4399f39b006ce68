/*
 * Runs both notification readers over tables of user info. Each result, a track or none, is
 * compared with a track built field by field. The cases cover state casing and absence, missing
 * and wrongly typed keys, durations in milliseconds, and numbers that are NaN, infinite, negative
 * or past the ten-million-second bound. A separate test covers capping and cleaning of peer texts.
 * One fixed time is both the `now` passed in and the expected reference date.
 */
#include "core/music/PlayerNotification.hpp"

#include "core/text/Graphemes.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

const Date kNotificationTime = Date{} + std::chrono::seconds(1'700'000'000);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The smallest Spotify track: only title, state, date and source are set. Every other field keeps
// the default the reader leaves when a key is absent or unreadable.
NowPlayingTrack spotifyTrack(bool playing) {
    NowPlayingTrack t;
    t.title = "Wave";
    t.isPlaying = playing;
    t.referenceDate = kNotificationTime;
    t.sourceBundleID = "com.spotify.client";
    return t;
}

TEST(SpotifyNotificationTest, UserInfoToSnapshot) {
    struct Case {
        const char* name;
        PlayerUserInfo info;
        std::optional<NowPlayingTrack> expected;
    };
    NowPlayingTrack full = spotifyTrack(true);
    full.artist = "Tom Jobim";
    full.album = "Wave";
    // "Duration" arrives as 215500 ms; divided by 1000 it gives 215.5 seconds.
    full.duration = 215.5;
    full.elapsedAtReference = 12.5;
    full.trackID = "spotify:track:4uLU6hMCjMI75M1A2tKUQC";

    // The number given as state reads as absent, so this track is paused.
    NowPlayingTrack wrongTypes = spotifyTrack(false);  // a number as artist, a text as duration: absent

    NowPlayingTrack zeroLength = spotifyTrack(false);
    // Zero lies inside 0…maxSeconds, so it is kept, unlike the out-of-range cases that leave
    // duration unset.
    zeroLength.duration = 0.0;

    // Worked numbers for the out-of-range cases. 1e300 ms is 1e297 s, past 1e7, so the duration
    // stays unset. A position of 1e7+1 fails too and becomes 0. A duration of -1000 ms is -1 s,
    // below 0, so it is refused.
    const Case cases[] = {
        {"every key",
         {{"Player State", "playing"},
          {"Name", "Wave"},
          {"Artist", "Tom Jobim"},
          {"Album", "Wave"},
          {"Duration", 215500.0},
          {"Playback Position", 12.5},
          {"Track ID", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"}},
         full},
        {"state compared in lower case", {{"Player State", "Playing"}, {"Name", "Wave"}}, spotifyTrack(true)},
        {"no state reads as paused", {{"Name", "Wave"}}, spotifyTrack(false)},
        {"an unknown state reads as paused", {{"Player State", "buffering"}, {"Name", "Wave"}}, spotifyTrack(false)},
        {"stopped", {{"Player State", "Stopped"}, {"Name", "Wave"}}, std::nullopt},
        {"no title", {{"Player State", "playing"}, {"Artist", "Tom Jobim"}}, std::nullopt},
        {"empty title", {{"Player State", "playing"}, {"Name", ""}}, std::nullopt},
        {"a number as title", {{"Player State", "playing"}, {"Name", 42.0}}, std::nullopt},
        {"wrong types count as absent",
         {{"Player State", 1.0}, {"Name", "Wave"}, {"Artist", 3.0}, {"Duration", "215500"}, {"Track ID", 7.0}},
         wrongTypes},
        {"a zero length stays", {{"Name", "Wave"}, {"Duration", 0.0}}, zeroLength},
        {"impossible numbers are unreadable",
         {{"Name", "Wave"}, {"Duration", nan}, {"Playback Position", nan}},
         spotifyTrack(false)},
        {"infinities", {{"Name", "Wave"}, {"Duration", inf}, {"Playback Position", -inf}}, spotifyTrack(false)},
        {"out of range", {{"Name", "Wave"}, {"Duration", 1e300}, {"Playback Position", 1e7 + 1}}, spotifyTrack(false)},
        {"negative", {{"Name", "Wave"}, {"Duration", -1000.0}, {"Playback Position", -3.0}}, spotifyTrack(false)},
    };
    for (const Case& c : cases) { EXPECT_EQ(SpotifyNotification::snapshot(c.info, kNotificationTime).track, c.expected) << c.name; }
}

TEST(SpotifyNotificationTest, RangeEndsAreReadable) {
    const auto track =
        SpotifyNotification::snapshot({{"Name", "Longa"}, {"Duration", 1e10}, {"Playback Position", 1e7}}, kNotificationTime).track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->duration, 1e7);
    EXPECT_EQ(track->elapsedAtReference, 1e7);
    EXPECT_EQ(track->identity(), "longa|||10000000");
}

TEST(AppleMusicNotificationTest, UserInfoToSnapshot) {
    NowPlayingTrack playing;
    playing.title = "Wave";
    playing.artist = "Tom Jobim";
    // An empty album text is kept as an empty string, not left absent.
    playing.album = "";
    // "Total Time" of 1000 ms gives 1 s. The base's "Duration" and "Track ID" are present but
    // unread, which shows Apple Music takes its length from "Total Time" and reads no track id.
    playing.duration = 1.0;
    playing.isPlaying = true;
    playing.elapsedAtReference = 0.25;
    playing.referenceDate = kNotificationTime;
    playing.sourceBundleID = "com.apple.Music";
    NowPlayingTrack paused = playing;
    paused.isPlaying = false;

    const PlayerUserInfo base{{"Name", "Wave"},       {"Artist", "Tom Jobim"},     {"Album", ""},
                              {"Total Time", 1000.0}, {"Playback Position", 0.25}, {"Track ID", "ignored"},
                              {"Duration", 99000.0}};
    struct Case {
        std::optional<std::string> state;
        std::optional<NowPlayingTrack> expected;
    };
    const Case cases[] = {
        {"Playing", playing},      {"paused", paused},          {std::nullopt, std::nullopt},
        {"stopped", std::nullopt}, {"buffering", std::nullopt},
    };
    for (const Case& c : cases) {
        PlayerUserInfo info = base;
        // The key is added only when the case names a state, so the absent case truly lacks it.
        if (c.state) info["Player State"] = *c.state;
        EXPECT_EQ(AppleMusicNotification::snapshot(info, kNotificationTime).track, c.expected) << c.state.value_or("(none)");
    }
}

TEST(PlayerNotificationTest, PeerTextsAreCappedAndKeepNoSeparators) {
    std::string longTitle;
    // 1500 two-byte characters are cut to 1000 characters, which is 2000 bytes.
    for (int i = 0; i < 1500; ++i) longTitle += "é";  // two bytes each
    const std::string longID(300, 'x');
    // The separators 0x1F and 0x1E in the artist become spaces. The lone 0xFF byte in the album is
    // repaired to U+FFFD. The track id is 14 + 300 = 314 ASCII bytes, cut to 256.
    const PlayerUserInfo info{{"Player State", "playing"},
                              {"Name", longTitle},
                              {"Artist", "A\x1f"
                                         "B\x1e"
                                         "C"},
                              {"Album", std::string("Ab\xff", 3)},
                              {"Track ID", "spotify:track:" + longID}};
    const auto track = SpotifyNotification::snapshot(info, kNotificationTime).track;
    ASSERT_TRUE(track);
    EXPECT_EQ(text::graphemeCount(track->title), 1000u);
    EXPECT_EQ(track->title.size(), 2000u);
    EXPECT_EQ(track->artist, "A B C");
    EXPECT_EQ(track->album, "Ab\uFFFD");
    EXPECT_EQ(track->trackID->size(), 256u);
}

}  // namespace
}  // namespace kelo
