#include "core/home/HomeLyricSnippet.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace kelo {
namespace {

const std::string note = "\u266A";
const Date reference = Date{} + std::chrono::seconds(1740830400);

LyricsDocument song(std::int64_t offsetMilliseconds = 0) {
    LyricsDocument document;
    document.isSynced = true;
    document.offsetMilliseconds = offsetMilliseconds;
    document.lines = {{10, "um"}, {20, ""}, {30, "dois"}, {40, "tr\u00eas"}};
    return document;
}

NowPlayingTrack track(double elapsed, bool playing, std::optional<double> duration = 200, double rate = 1) {
    NowPlayingTrack t;
    t.title = "T";
    t.artist = "A";
    t.elapsedAtReference = elapsed;
    t.isPlaying = playing;
    t.duration = duration;
    t.referenceDate = reference;
    t.playbackRate = rate;
    return t;
}

TEST(HomeLyricSnippetTest, SyncedWindows) {
    const struct {
        double position;
        std::int64_t fileOffset;
        HomeLyricSnippet snippet;
    } cases[] = {
        {0, 0, {"", note, "um"}},
        {9.99, 0, {"", note, "um"}},
        {10, 0, {"", "um", "dois"}},
        {25, 0, {"um", note, "dois"}},  // the blank line between sung lines
        {35, 0, {"um", "dois", "tr\u00eas"}},
        {1000, 0, {"dois", "tr\u00eas", ""}},
        {9.5, 500, {"", "um", "dois"}},  // the file's own offset shows lines earlier
        {std::numeric_limits<double>::quiet_NaN(), 0, {"", note, "um"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeLyricSnippet::synced(song(c.fileOffset), c.position), c.snippet) << c.position;
    }
    LyricsDocument unsynced = song();
    unsynced.isSynced = false;
    EXPECT_EQ(HomeLyricSnippet::synced(unsynced, 35), (HomeLyricSnippet{"", note, "um"}));
}

TEST(HomeLyricSnippetTest, Plain) {
    const struct {
        std::string text;
        HomeLyricSnippet snippet;
    } cases[] = {
        {"", {"", note, ""}},
        {"\n \n\t\r\n", {"", note, ""}},
        {"s\u00f3 uma", {"", "s\u00f3 uma", ""}},
        {"  um  \r\n\r\n  dois \n tr\u00eas", {"", "um", "dois"}},
        {"um\u2028dois", {"", "um", "dois"}},
        {"um\u0085dois\u2029tr\u00eas", {"", "um", "dois"}},
        {"um\x0b\x0c"
         "dois",
         {"", "um", "dois"}},
        {"\u00a0\n um", {"", "um", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(HomeLyricSnippet::plain(c.text), c.snippet) << c.text;
}

TEST(HomeLyricSnippetTest, SyncedPosition) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Date later = reference + std::chrono::seconds(5);
    const struct {
        std::optional<NowPlayingTrack> track;
        std::int64_t offset;
        double position;
    } cases[] = {
        {std::nullopt, 0, 0},
        {std::nullopt, 1500, 1.5},
        {track(30, false), 0, 30},  // paused: the reference position
        {track(30, true), 0, 35},  // playing: moves with the clock
        {track(30, true, 200, 2), 0, 40},
        {track(198, true), 0, 200},  // held at the duration
        {track(198, true, std::nullopt), 0, 203},  // no duration, no cap
        {track(198, true, 0), 0, 203},
        {track(-8, true), 0, 0},  // a negative position counts as 0
        {track(nan, true), 0, 0},
        {track(inf, false, std::nullopt), 0, 0},  // a non-finite one too
        {track(30, true, 200, nan), 0, 0},
        {track(30, false), 15000, 40},  // the offset is held at +10 s
        {track(30, false), -20000, 20},  // and at −10 s
        {track(30, false), std::numeric_limits<std::int64_t>::min(), 20},
        {track(30, false), -500, 29.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(HomeLyricSnippet::syncedPosition(c.track, later, c.offset), c.position)
            << (c.track ? c.track->elapsedAtReference : -1) << " offset " << c.offset;
    }
    // A +20 s offset acts as +10 s: 21 s of playback shows the line of 30 s, 19 s the blank line of 20 s.
    const auto at = [&](double elapsed, std::int64_t offset) {
        return HomeLyricSnippet::synced(song(), HomeLyricSnippet::syncedPosition(track(elapsed, false), later, offset));
    };
    EXPECT_EQ(at(21, 20000).current, "dois");  // 31 s
    EXPECT_EQ(at(19, 20000).current, note);  // 29 s: the blank line at 20 s
}

}  // namespace
}  // namespace kelo
