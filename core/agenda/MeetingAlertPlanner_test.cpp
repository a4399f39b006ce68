/*
 * Tests the meeting alert planner end to end. A scenario fixture covers the lead, horizon and cap
 * rules, duplicate meetings and diffs against a pending list. Separate tests cover identifier
 * ordering, dates at the ends of Date's range and alert titles. A golden table pins the identifier
 * format, and the last test checks that an external Python script prints the same table.
 */
#include "core/agenda/MeetingAlertPlanner.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <unistd.h>

namespace kelo {
namespace {

using namespace kelo::testing;

// Collects identifiers in plan order so whole plans can be compared as lists of strings.
std::vector<std::string> identifiers(const std::vector<PlannedAlert>& alerts) {
    std::vector<std::string> out;
    for (const auto& a : alerts) out.push_back(a.identifier);
    return out;
}

// Seven samples chosen around each boundary of plan, checked against a two-hour horizon.
class MeetingAlertPlannerScenario : public ::testing::Test {
protected:
    static constexpr double horizon = 7200;

    // With lead 5, only just-after (1.5 s of slack), daily and at-horizon are planned. soon and
    // edge are too close, past-horizon is half a second too far, and the second daily gets the
    // same identifier as the first.
    MeetingAlertPlannerScenario() {
        samples_ = {
            meeting("daily", 3600),       meeting("soon", 240),  // alert moment already past with lead 5
            meeting("edge", 301),  // alert moment exactly a second away
            meeting("just-after", 301.5), meeting("at-horizon", horizon), meeting("past-horizon", horizon + 0.5),
            meeting("daily", 3600),  // the same meeting reported twice
        };
        // Index 3 is just-after, the earliest alert, so plan[0] carries this title.
        samples_[3].title = "Planejamento";
        // Index 4 is at-horizon, so the last alert uses a Zoom link.
        samples_[4].link = MeetingLink{MeetingProvider::zoom, "https://acme.zoom.us/j/1", "location"};
    }

    std::vector<MeetingSample> samples_;
};

TEST_F(MeetingAlertPlannerScenario, PlansDiffsAndReplaces) {
    // A lead of 3 reads as 5.
    const auto plan = MeetingAlertPlanner::plan(samples_, kNow, 3, 40, horizon);
    // Three alerts, ordered by fire date: just-after at 1.5 s, daily at 3300 s and at-horizon at
    // 6900 s.
    ASSERT_EQ(plan.size(), 3u);
    // The body is the provider's name and the url is the Meet link from the test builder.
    EXPECT_EQ(plan[0],
              (PlannedAlert{MeetingAlertPlanner::identifier(samples_[3], 5), after(1.5), "Planejamento começa em 5 min",
                            "Google Meet", "https://meet.google.com/abc-defg-hij"}));
    EXPECT_EQ(plan[1].identifier, MeetingAlertPlanner::identifier(samples_[0], 5));
    // 3600 s to the start minus the 300 s lead.
    EXPECT_EQ(plan[1].fireDate, after(3300));
    EXPECT_EQ(plan[1].title, "Daily começa em 5 min");
    EXPECT_EQ(plan[2].fireDate, after(horizon - 300));
    EXPECT_EQ(plan[2].body, "Zoom");
    EXPECT_EQ(plan[2].url, "https://acme.zoom.us/j/1");
    // An explicit lead of 5 matches the plan built with lead 3.
    EXPECT_EQ(MeetingAlertPlanner::plan(samples_, kNow, 5, 40, horizon), plan);

    // Caps: 100 reads as 64, -1 as 0.
    EXPECT_EQ(MeetingAlertPlanner::plan(samples_, kNow, 5, 100, horizon), plan);
    EXPECT_TRUE(MeetingAlertPlanner::plan(samples_, kNow, 5, -1, horizon).empty());
    // A cap of 2 keeps the two earliest fire dates.
    EXPECT_EQ(identifiers(MeetingAlertPlanner::plan(samples_, kNow, 5, 2, horizon)),
              (std::vector<std::string>{plan[0].identifier, plan[1].identifier}));

    // Against what the system already holds: another feature's request stays.
    const std::string pomodoro = "kelo.pomodoro.phase-end";
    // Both carry the meeting prefix but match nothing planned, so diff must remove them.
    const std::string gone = "kelo.meeting.00000000.1.5.00000000";
    const std::string alsoGone = "kelo.meeting.0.0.5.0";
    // plan[1] is already pending, so only plan[0] and plan[2] need adding.
    const auto first = MeetingAlertPlanner::diff({pomodoro, gone, plan[1].identifier, alsoGone}, plan);
    // alsoGone comes first because '.' sorts before '0'.
    EXPECT_EQ(first.remove, (std::vector<std::string>{alsoGone, gone}));
    EXPECT_EQ(first.add, (std::vector<PlannedAlert>{plan[0], plan[2]}));

    // Nothing changed: nothing to do.
    std::vector<std::string> pending = identifiers(plan);
    pending.insert(pending.begin(), pomodoro);
    EXPECT_EQ(MeetingAlertPlanner::diff(pending, plan), MeetingAlertPlanner::Diff{});

    // A new title replaces exactly that meeting's request.
    samples_[0].title = "Daily (remarcada)";
    // Both copies of daily are retitled. Otherwise the unchanged copy would still plan the old
    // identifier next to the new one.
    samples_[6].title = "Daily (remarcada)";
    const auto retitled = MeetingAlertPlanner::plan(samples_, kNow, 5, 40, horizon);
    // Diffed against the pending list of the unchanged plan, so exactly one remove and one add are
    // expected.
    const auto change = MeetingAlertPlanner::diff(pending, retitled);
    EXPECT_EQ(change.remove, (std::vector<std::string>{plan[1].identifier}));
    ASSERT_EQ(change.add.size(), 1u);
    EXPECT_EQ(change.add[0].title, "Daily (remarcada) começa em 5 min");
    EXPECT_NE(change.add[0].identifier, plan[1].identifier);
    // Only the last hash moved.
    const auto prefixOf = [](const std::string& id) { return id.substr(0, id.rfind('.')); };
    EXPECT_EQ(prefixOf(change.add[0].identifier), prefixOf(plan[1].identifier));
}

// Seventy meetings start at 700 + 60i s and, with lead 10, fire at 100 + 60i s. All fall within
// the 48-hour horizon, and a copy of the first is added.
TEST(MeetingAlertPlannerTest, CapAppliesAfterRemovingDuplicates) {
    std::vector<MeetingSample> samples;
    for (int i = 0; i < 70; ++i) samples.push_back(meeting("m" + text::formatInteger(i), 700 + 60 * i));
    samples.push_back(samples.front());
    const auto plan = MeetingAlertPlanner::plan(samples, kNow, 10, 100, MeetingAlertPlanner::defaultHorizon);
    // A cap of 100 becomes 64, which is fewer than the 70 distinct meetings.
    ASSERT_EQ(plan.size(), 64u);
    EXPECT_TRUE(
        std::is_sorted(plan.begin(), plan.end(), [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; }));
    EXPECT_EQ(plan.front().identifier, MeetingAlertPlanner::identifier(samples.front(), 10));
    // The 64th distinct meeting is last, which shows the duplicate did not take a slot.
    EXPECT_EQ(plan.back().identifier, MeetingAlertPlanner::identifier(samples[63], 10));
}

TEST(MeetingAlertPlannerTest, EqualFireDatesOrderByIdentifier) {
    // Equal starts leave only the identifier to decide the order.
    const std::vector<MeetingSample> samples = {meeting("b", 900), meeting("a", 900), meeting("c", 900)};
    const auto planned = identifiers(MeetingAlertPlanner::plan(samples, kNow, 5, 40, 7200));
    ASSERT_EQ(planned.size(), 3u);
    EXPECT_TRUE(std::is_sorted(planned.begin(), planned.end()));
}

TEST(MeetingAlertPlannerTest, OddHorizonsAndDatesAtTheEndsOfTheRange) {
    // early starts at Date::min but still ends 30 minutes from now, so it stays eligible. It is
    // then dropped because its start is far in the past.
    MeetingSample early = meeting("early", 0);
    early.start = Date::min();
    MeetingSample late = meeting("late", 0);
    // late sits near the top of Date's range, so only an infinite horizon keeps it.
    late.start = Date::max() - std::chrono::hours(1);
    late.end = Date::max();
    const std::vector<MeetingSample> samples = {early, late, meeting("soon", 900)};
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto plan = MeetingAlertPlanner::plan(samples, kNow, 5, 40, inf);
    // Only soon and late are planned. late fires last, and its fire date is computed without
    // overflow.
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[1].fireDate, late.start - std::chrono::minutes(5));
    // The 13-character prefix plus the 8-character id hash puts the start at offset 21. Date::min
    // truncated toward zero gives the seconds shown.
    EXPECT_EQ(MeetingAlertPlanner::identifier(early, 5).substr(21, 15), ".-9223372036.5.");
    // NaN reads as 0: nothing starts within no time at all.
    EXPECT_TRUE(MeetingAlertPlanner::plan(samples, kNow, 5, 40, std::numeric_limits<double>::quiet_NaN()).empty());
    // A negative infinite horizon excludes every start.
    EXPECT_TRUE(MeetingAlertPlanner::plan(samples, kNow, 5, 40, -inf).empty());
}

TEST(MeetingAlertPlannerTest, AlertTitle) {
    EXPECT_EQ(MeetingAlertPlanner::alertTitle("Daily", 5), "Daily começa em 5 min");
    EXPECT_EQ(MeetingAlertPlanner::alertTitle("Planejamento", 1), "Planejamento começa em 1 min");
    // A blank title reads as the placeholder the truncator gives.
    EXPECT_EQ(MeetingAlertPlanner::alertTitle("   ", 10), "(sem título) começa em 10 min");
    // Fifty characters become 39 plus the ellipsis, 40 in all.
    EXPECT_EQ(MeetingAlertPlanner::alertTitle(std::string(50, 'x'), 2),
              std::string(39, 'x') + "\u2026 começa em 2 min");
}

// Worked out by meeting_identifier_goldens.py, line for line; keep the two tables together.
struct IdentifierCase {
    std::string id;
    std::string title;
    std::optional<std::string> url;
    // Signed nanoseconds since 1970. The negative cases check truncation toward zero: -1.5 s gives
    // -1 and -0.5 s gives 0.
    std::int64_t startNanoseconds;
    int lead;
    std::string golden;
};

// Built once on first use and shared by both tests below, so the C++ check and the script check
// read the same goldens.
const std::vector<IdentifierCase>& identifierCases() {
    static const std::vector<IdentifierCase> cases = {
        {"evt-1", "Daily", "https://meet.google.com/abc-defg-hij", 1'700'000'000'000'000'000, 5,
         "kelo.meeting.b2c6a304.1700000000.5.521d64a0"},
        {"evt-2", "Planejamento trimestral", std::nullopt, 1'700'003'600'500'000'000, 10,
         "kelo.meeting.b5c6a7bd.1700003600.10.e26f2580"},
        {"antigo", "Reunião ☕", "https://acme.zoom.us/j/123456789?pwd=abc", -1'500'000'000, 1,
         "kelo.meeting.f6cb2043.-1.1.83675b00"},
        {"meio", "x", "https://teams.live.com/meet/9876", -500'000'000, 2, "kelo.meeting.7ff1803f.0.2.621752b8"},
        {"", "", std::nullopt, 0, 3, "kelo.meeting.811c9dc5.0.3.f90c4a3b"},
        {"occ-🇧🇷-é", "  Daily\u00a0sync  ", "HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ", 4'102'444'799'999'999'999, 10,
         "kelo.meeting.aa58d9e6.4102444799.10.fea15497"},
    };
    return cases;
}

TEST(MeetingAlertPlannerTest, IdentifiersMatchTheGoldens) {
    for (const IdentifierCase& c : identifierCases()) {
        MeetingSample sample;
        sample.id = c.id;
        sample.title = c.title;
        sample.start = Date(std::chrono::nanoseconds(c.startNanoseconds));
        // The provider is not part of the identifier, so Meet is used for every case with a url.
        if (c.url) sample.link = MeetingLink{MeetingProvider::googleMeet, *c.url, "notes"};
        // The lead is written as passed: the planner, not the identifier, reads odd leads as 5.
        EXPECT_EQ(MeetingAlertPlanner::identifier(sample, c.lead), c.golden) << c.id;
    }
}

TEST(MeetingAlertPlannerTest, GoldensComeFromTheScript) {
    constexpr const char* python = "/usr/bin/python3";
    if (::access(python, X_OK) != 0) GTEST_SKIP() << python << " is missing: install python3";
    // The script path is passed to the shell in single quotes.
    const std::string command = std::string(python) + " '" + KELO_MEETING_IDENTIFIER_GOLDENS + "'";
    // The deleter closes the pipe even when an assertion below returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    std::string expected;
    for (const IdentifierCase& c : identifierCases()) expected += c.golden + "\n";
    // The script must print each golden on its own line, in table order, with nothing else.
    EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace kelo
