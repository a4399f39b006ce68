/*
 * Checks the meeting eligibility rules case by case from one eligible base meeting. It also checks
 * that eligible orders survivors by start and then id, drops ineligible ones and returns empty for
 * empty input.
 */
#include "core/agenda/MeetingFilter.hpp"

#include "core/agenda/AgendaTestSupport.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;

// A named change to the base meeting and whether the result should still be eligible.
struct EligibilityCase {
    const char* name;
    std::function<void(MeetingSample&)> change;
    bool eligible;
};

class MeetingEligibilityTest : public ::testing::TestWithParam<EligibilityCase> {};

TEST_P(MeetingEligibilityTest, RulesInOrder) {
    // Starts 300 s from now and lasts half an hour. Each case changes one thing.
    MeetingSample sample = meeting("a", 300);
    GetParam().change(sample);
    EXPECT_EQ(MeetingFilter::isEligible(sample, kNow), GetParam().eligible) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeetingEligibilityTest,
    ::testing::Values(
        EligibilityCase{"all-day", [](MeetingSample& s) { s.isAllDay = true; }, false},
        EligibilityCase{"cancelled", [](MeetingSample& s) { s.isCanceled = true; }, false},
        EligibilityCase{"declined", [](MeetingSample& s) { s.attendance = MeetingAttendance::declined; }, false},
        EligibilityCase{"no answer", [](MeetingSample& s) { s.attendance = MeetingAttendance::none; }, true},
        EligibilityCase{"tentative", [](MeetingSample& s) { s.attendance = MeetingAttendance::tentative; }, true},
        EligibilityCase{"pending", [](MeetingSample& s) { s.attendance = MeetingAttendance::pending; }, true},
        EligibilityCase{"no link", [](MeetingSample& s) { s.link.reset(); }, false},
        EligibilityCase{"ends exactly now",
                        [](MeetingSample& s) {
                            // The meeting ran the previous half hour and ends at exactly kNow,
                            // which counts as ended.
                            s.start = after(-1800);
                            s.end = kNow;
                        },
                        false},
        EligibilityCase{"ends a nanosecond from now",
                        [](MeetingSample& s) {
                            s.start = after(-1800);
                            // One nanosecond past now is enough to keep it.
                            s.end = kNow + std::chrono::nanoseconds(1);
                        },
                        true},
        EligibilityCase{"inverted", [](MeetingSample& s) { s.end = s.start - std::chrono::seconds(1); }, false},
        EligibilityCase{"zero length", [](MeetingSample& s) { s.end = s.start; }, true},
        EligibilityCase{"in progress", [](MeetingSample& s) { s.start = after(-3600); }, true}));

TEST(MeetingFilterTest, EligibleSortsByStartThenID) {
    // Three meetings share the 60 s start and must come out in id order, followed by the later
    // start "c".
    std::vector<MeetingSample> samples = {meeting("c", 600), meeting("b", 60), meeting("z", 60), meeting("a", 60)};
    // Starts earliest, but being declined removes it.
    samples.push_back(meeting("declined", 30));
    samples.back().attendance = MeetingAttendance::declined;
    std::vector<std::string> ids;
    for (const auto& s : MeetingFilter::eligible(samples, kNow)) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "z", "c"}));
    EXPECT_TRUE(MeetingFilter::eligible({}, kNow).empty());
}

}  // namespace
}  // namespace kelo
