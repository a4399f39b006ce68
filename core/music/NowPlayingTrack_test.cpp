/*
 * Checks NowPlayingTrack's position arithmetic and identity key: elapsed extrapolates from a
 * reference reading within range, and identity normalises the query fields.
 */
#include "core/music/NowPlayingTrack.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

NowPlayingTrack track(bool playing, double elapsed, std::optional<double> duration) {
    NowPlayingTrack t;
    t.title = "Song";
    t.artist = "Band";
    t.isPlaying = playing;
    t.elapsedAtReference = elapsed;
    // Reference at 1000 s, so the 1010 s date below is ten seconds later.
    t.referenceDate = Date{} + std::chrono::seconds(1000);
    t.duration = duration;
    return t;
}

TEST(NowPlayingTrackTest, ElapsedAdvancesOnlyWhilePlayingAndStaysInRange) {
    const Date tenLater = Date{} + std::chrono::seconds(1010);
    struct Case {
        bool playing;
        double elapsed;
        std::optional<double> duration;
        double rate;
        double expected;
    };
    // 295 + 10 = 305 exceeds 300 and is capped; without a duration or with 0 it is not; −5 and NaN
    // both clamp to 0.
    const Case cases[] = {
        {false, 42, 300, 1, 42},  // paused: frozen
        {true, 42, 300, 1, 52},  // ten seconds later
        {true, 42, 300, 2, 62},  // double speed
        {true, 295, 300, 1, 300},  // capped at the duration
        {true, 295, std::nullopt, 1, 305},
        {true, 295, 0.0, 1, 305},  // a zero duration does not cap
        {false, -5, 300, 1, 0},  // never negative
        {true, std::numeric_limits<double>::quiet_NaN(), 300, 1, 0},
    };
    for (const Case& c : cases) {
        NowPlayingTrack t = track(c.playing, c.elapsed, c.duration);
        t.playbackRate = c.rate;
        EXPECT_DOUBLE_EQ(t.elapsed(tenLater), c.expected) << c.elapsed << " rate " << c.rate;
    }
}

TEST(NowPlayingTrackTest, IdentityIgnoresCaseSpacesAndSubSecondDurations) {
    NowPlayingTrack a = track(true, 0, 200.2);
    a.album = "Album";
    NowPlayingTrack b = a;
    b.title = "  SONG ";
    b.artist = "band";
    b.album = " album";
    b.duration = 199.8;
    EXPECT_EQ(a.identity(), b.identity());
    // Title and album are trimmed and lowercased, and 200.2 and 199.8 both round to 200, so both
    // tracks give this key.
    EXPECT_EQ(a.identity(), "song|band|album|200");
    // The query carries the fields as stored.
    EXPECT_EQ(b.query().title, "  SONG ");
    EXPECT_EQ(b.query().album, std::optional<std::string>(" album"));
}

}  // namespace
}  // namespace kelo
