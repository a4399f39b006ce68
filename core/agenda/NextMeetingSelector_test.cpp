/*
 * Checks NextMeetingSelector::next against a table of cases. Each case gives meeting samples timed
 * relative to kNow, a look-ahead in hours and the id expected back, or none. The table fixes these
 * behaviours: a meeting that began under 600 s ago stays next; ended meetings are dropped; a start
 * exactly at the look-ahead counts; look-aheads of 3, 0 and -1 act as 4 hours, while 1 and 12 are
 * used as given; equal starts go to the smaller id. A separate test puts starts at both ends of
 * the date range.
 */
#include "core/agenda/NextMeetingSelector.hpp"

#include "core/agenda/AgendaTestSupport.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;

struct NextCase {
    const char* name;
    std::vector<MeetingSample> samples;
    int lookaheadHours;
    std::optional<std::string> expectedID;
};

class NextMeetingTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextMeetingTest, PicksTheNextMeeting) {
    const auto next = NextMeetingSelector::next(GetParam().samples, kNow, GetParam().lookaheadHours);
    // Maps a found meeting to its id, so that "nothing" and "some id" compare in one expectation.
    // The case name goes into the failure message.
    EXPECT_EQ(next ? std::optional(next->id) : std::nullopt, GetParam().expectedID) << GetParam().name;
}

// Builds a meeting whose end is moved to exactly kNow. The "ended meetings never count" case shows
// that an end equal to now already counts as over.
MeetingSample ended(std::string id, double startIn) {
    MeetingSample s = meeting(std::move(id), startIn);
    s.end = kNow;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextMeetingTest,
    ::testing::Values(NextCase{"began 599 s ago stays next", {meeting("late", -599), meeting("later", 60)}, 4, "late"},
                      NextCase{"began 600 s ago gives way", {meeting("late", -600), meeting("later", 60)}, 4, "later"},
                      NextCase{"ended meetings never count", {ended("over", -60), meeting("later", 60)}, 4, "later"},
                      NextCase{"start exactly at the look-ahead", {meeting("edge", 4 * 3600)}, 4, "edge"},
                      NextCase{"a second past the look-ahead", {meeting("edge", 4 * 3600 + 1)}, 4, std::nullopt},
                      NextCase{"one hour", {meeting("edge", 3600)}, 1, "edge"},
                      NextCase{"one hour, a second past", {meeting("edge", 3601)}, 1, std::nullopt},
                      NextCase{"twelve hours", {meeting("edge", 12 * 3600)}, 12, "edge"},
                      NextCase{"3 reads as 4", {meeting("four", 4 * 3600)}, 3, "four"},
                      NextCase{"3 reads as 4, not more", {meeting("past", 4 * 3600 + 1)}, 3, std::nullopt},
                      NextCase{"0 reads as 4", {meeting("four", 4 * 3600)}, 0, "four"},
                      NextCase{"-1 reads as 4", {meeting("four", 4 * 3600)}, -1, "four"},
                      NextCase{"equal starts by id", {meeting("b", 300), meeting("a", 300)}, 4, "a"},
                      NextCase{"earliest start wins over input order", {meeting("b", 900), meeting("c", 300)}, 4, "c"},
                      NextCase{"nothing eligible", {}, 4, std::nullopt}));

// One start at Date::min, which began far more than 600 s ago, and one start an hour before
// Date::max, far past any look-ahead. Neither is eligible, and working out their offsets from kNow
// must not overflow.
TEST(NextMeetingSelectorTest, StartsAtTheEdgesOfTheDateRangeDoNotOverflow) {
    MeetingSample early = meeting("early", 0);
    early.start = Date::min();
    MeetingSample late = meeting("late", 0);
    late.start = Date::max() - std::chrono::hours(1);
    late.end = Date::max();
    EXPECT_EQ(NextMeetingSelector::next({early, late}, kNow, 4), std::nullopt);
}

}  // namespace
}  // namespace kelo
