/*
 * Tests UpcomingEvents::pick and relativeText on samples placed relative to kNow. They cover the
 * filtering window, the limit and ordering rules, NaN and infinite horizons, and link lookup. They
 * also check that sample equality ignores the free-text fields, and give a table of relative-time
 * texts with their rounding.
 */
#include "core/agenda/UpcomingEvents.hpp"

#include "core/agenda/AgendaTestSupport.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using namespace kelo::testing;

// Makes a timed event starting startIn seconds after kNow, lasting `length` seconds (30 minutes by
// default) and titled "Evento <id>".
EventSample event(std::string id, double startIn, double length = 1800, std::vector<EventField> fields = {}) {
    std::string title = "Evento " + id;
    return {std::move(id), std::move(title), after(startIn), after(startIn + length), false, std::move(fields)};
}

// Reduces picked rows to their ids, so order and membership compare as one vector.
std::vector<std::string> ids(const std::vector<UpcomingEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.id);
    return out;
}

// With a 12-hour horizon: ends-now ends exactly at kNow and is excluded. in-progress began an hour
// ago but has not ended, so it is kept. at-window-end sits exactly on the horizon and is kept; 1
// ms later is not. The all-day event is always skipped.
TEST(UpcomingEventsTest, PicksTimedEventsInTheWindow) {
    EventSample allDay = event("all-day", 60);
    allDay.isAllDay = true;
    const std::vector<EventSample> samples = {
        event("ends-now", -1800, 1800),  // ended: not listed
        event("in-progress", -3600, 3900),  // began an hour ago, ends in five minutes
        event("at-window-end", 43200),  // exactly at the horizon
        event("past-window", 43200.001),  // just beyond it
        allDay,
    };
    // The limit of 3 is above the two eligible events, so nothing is trimmed here.
    const auto picked = UpcomingEvents::pick(samples, kNow, 43200, 3);
    EXPECT_EQ(ids(picked), (std::vector<std::string>{"in-progress", "at-window-end"}));
    // The in-progress event started 3600 s ago, which is -60 minutes, written "há 60 min".
    EXPECT_EQ(UpcomingEvents::relativeText(picked[0].start, kNow), "há 60 min");
    EXPECT_EQ(picked[0].title, "Evento in-progress");
}

// b and c share a start. They keep their input order after the sort, and the limit of 3 then drops
// d, the latest.
TEST(UpcomingEventsTest, LimitKeepsTheEarliestAndEqualStartsKeepInputOrder) {
    const std::vector<EventSample> samples = {event("d", 900), event("b", 300), event("c", 300), event("a", 60)};
    EXPECT_EQ(ids(UpcomingEvents::pick(samples, kNow, 43200, 3)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ids(UpcomingEvents::pick(samples, kNow, 43200, 10)), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(UpcomingEvents::pick(samples, kNow, 43200, 0).empty());
    EXPECT_TRUE(UpcomingEvents::pick(samples, kNow, 43200, -1).empty());
    EXPECT_TRUE(UpcomingEvents::pick({}, kNow, 43200, 3).empty());
}

// A NaN horizon acts as 0, so only the event starting at kNow passes (0 <= 0). An infinite horizon
// admits both.
TEST(UpcomingEventsTest, OddHorizons) {
    const std::vector<EventSample> samples = {event("now", 0), event("later", 60)};
    EXPECT_EQ(ids(UpcomingEvents::pick(samples, kNow, std::numeric_limits<double>::quiet_NaN(), 3)),
              (std::vector<std::string>{"now"}));
    EXPECT_EQ(ids(UpcomingEvents::pick(samples, kNow, std::numeric_limits<double>::infinity(), 3)),
              (std::vector<std::string>{"now", "later"}));
}

// The first sample's notes hold no link, so its link is empty. In the second, the url field is
// absent. The expected link is the Meet address, reported with its source field "notes".
TEST(UpcomingEventsTest, LinkIsTheFirstFoundInTheFields) {
    const std::vector<EventSample> samples = {
        event("none", 60, 1800, {{"notes", "Pauta em anexo"}}),
        event("two", 120, 1800,
              {{"url", std::nullopt},
               {"notes", "https://teams.live.com/meet/1 ou https://meet.google.com/abc-defg-hij"}}),
    };
    const auto picked = UpcomingEvents::pick(samples, kNow, 43200, 3);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].link, std::nullopt);
    EXPECT_EQ(picked[1].link,
              (MeetingLink{MeetingProvider::googleMeet, "https://meet.google.com/abc-defg-hij", "notes"}));
}

// a and b differ only in their fields and still compare equal. Changing the title breaks equality.
TEST(UpcomingEventsTest, SamplesAreEqualWithoutTheirFields) {
    EventSample a = event("x", 60, 1800, {{"notes", "https://zoom.us/j/1"}});
    EventSample b = event("x", 60);
    EXPECT_EQ(a, b);
    b.title = "outro";
    EXPECT_NE(a, b);
}

struct RelativeCase {
    double seconds;
    const char* text;
};

class RelativeTextTest : public ::testing::TestWithParam<RelativeCase> {};
// Worked rows: 29 s is 0.48 min, "agora"; 30 s is 0.5 min, rounded away from zero to "em 1 min";
// 7500 s is 125 min, "em 2 h 05 min".
TEST_P(RelativeTextTest, NearestMinuteHalvesAwayFromZero) {
    EXPECT_EQ(UpcomingEvents::relativeText(after(GetParam().seconds), kNow), GetParam().text) << GetParam().seconds;
}
INSTANTIATE_TEST_SUITE_P(Table, RelativeTextTest,
                         ::testing::Values(RelativeCase{0, "agora"}, RelativeCase{29, "agora"},
                                           RelativeCase{30, "em 1 min"}, RelativeCase{-29, "agora"},
                                           RelativeCase{-30, "há 1 min"}, RelativeCase{-180, "há 3 min"},
                                           RelativeCase{300, "em 5 min"}, RelativeCase{3540, "em 59 min"},
                                           RelativeCase{3600, "em 1 h"}, RelativeCase{3900, "em 1 h 05 min"},
                                           RelativeCase{5400, "em 1 h 30 min"}, RelativeCase{7500, "em 2 h 05 min"},
                                           RelativeCase{-7500, "há 125 min"}));

}  // namespace
}  // namespace kelo
