/*
 * Checks each kind of report after a seek while playing: near the target, far from it, for another
 * track, after the window, and before the seek. Also checks a paused seek, a replacing seek, and
 * cancel.
 */
#include "core/music/SeekFilter.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A fixed instant far from the Date origin, so that the negative offsets in the cases stay
// meaningful.
const Date kT = Date{} + std::chrono::hours(24 * 365 * 50);

// The instant `seconds` after kT; negative values lie before it.
Date at(double seconds) {
    return addingSeconds(kT, seconds);
}

TEST(SeekFilterTest, ReportsAfterASeekWhilePlaying) {
    // A seek to 90 s while playing, at T; each row is a fresh filter and one report.
    struct Case {
        const char* what;
        double reported;
        double when;
        std::string identity;
        std::optional<double> duration;
        SeekResolution expected;
        bool stillPending;
    };
    // At 1 s the expected position is 91, and the tolerance is 2 s, so reports from 89 through 93
    // are accepted. A report that is held back shows 91 and keeps the seek pending.
    const Case cases[] = {
        {"old position inside the hold window", 30, 1, "a", 300, {false, 91}, true},
        {"arrived within tolerance", 91.5, 1, "a", 300, {true, 91.5}, false},
        {"at the edge of the tolerance", 93, 1, "a", 300, {true, 93}, false},
        {"just past the tolerance", 93.01, 1, "a", 300, {false, 91}, true},
        {"just short of the tolerance", 88.99, 1, "a", 300, {false, 91}, true},
        {"the window is over", 30, 2, "a", 300, {true, 30}, false},
        {"exactly at the window's end", 30, 1.5, "a", 300, {true, 30}, false},
        {"another track", 30, 1, "b", 300, {true, 30}, false},
        {"expected capped at the duration", 30, 1, "a", 90.5, {false, 90.5}, true},
        {"a report from before the seek expects the target", 30, -3, "a", 300, {false, 90}, true},
    };
    for (const Case& c : cases) {
        SeekFilter filter;
        // Each row gets a fresh filter, so an earlier row's verdict cannot clear or replace this
        // seek.
        filter.begin(90, kT, true, "a");
        EXPECT_EQ(filter.resolve(c.reported, at(c.when), c.identity, c.duration), c.expected) << c.what;
        EXPECT_EQ(filter.pending().has_value(), c.stillPending) << c.what;
    }
}

TEST(SeekFilterTest, APausedTrackExpectsTheTargetAndANewerSeekReplacesTheOld) {
    SeekFilter filter;
    EXPECT_EQ(filter.expectedPosition(kT), std::nullopt);
    EXPECT_EQ(filter.resolve(12, kT, "a", 100), (SeekResolution{true, 12}));

    // Paused, the expectation stays at 40 however much time passes, so a report of 5 at 1.2 s is
    // held and 40 is shown.
    filter.begin(40, kT, false, "a");
    EXPECT_EQ(filter.expectedPosition(at(1.2)), 40);
    EXPECT_EQ(filter.resolve(5, at(1.2), "a", 100), (SeekResolution{false, 40}));

    // This begin overwrites the first seek. A report of 71 at 2 s comes 0.7 s after the new seek,
    // within tolerance of 70.7, so it is accepted and clears the seek.
    filter.begin(70, at(1.3), true, "a");
    EXPECT_EQ(filter.pending()->target, 70);
    EXPECT_EQ(filter.resolve(71, at(2), "a", 100), (SeekResolution{true, 71}));
    EXPECT_FALSE(filter.pending());

    filter.begin(10, kT, true, "a");
    filter.cancel();
    // After cancel nothing is pending, so the report passes through unchanged.
    EXPECT_EQ(filter.resolve(50, at(0.5), "a", 100), (SeekResolution{true, 50}));
}

}  // namespace
}  // namespace kelo
