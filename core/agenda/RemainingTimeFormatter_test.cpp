/*
 * Table tests for RemainingTimeFormatter::shortForm and sentence, including NaN and infinite
 * input, plus a few expectations for MenuBarMeetingText::make, which joins a title and the time
 * left.
 */
#include "core/agenda/RemainingTimeFormatter.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/agenda/MenuBarMeetingText.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using namespace kelo::testing;

// NaN and infinity come from numeric_limits, so the edge rows below read as plain values.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct TimeCase {
    double seconds;
    const char* text;
};

class ShortFormTest : public ::testing::TestWithParam<TimeCase> {};
TEST_P(ShortFormTest, MinutesRoundedUp) {
    EXPECT_EQ(RemainingTimeFormatter::shortForm(GetParam().seconds), GetParam().text) << GetParam().seconds;
}
// Worked rows: 61 s is ceil(61/60) = 2 min, and 3541 s rounds up to 60 min, shown as "1 h". An
// infinite or 1e300 interval saturates at the int64 maximum of 9223372036854775807 minutes. That
// is 153722867280912930 h with 7 minutes left over, hence "h 07".
INSTANTIATE_TEST_SUITE_P(Table, ShortFormTest,
                         ::testing::Values(TimeCase{0, "agora"}, TimeCase{-5, "agora"}, TimeCase{0.001, "<1 min"},
                                           TimeCase{59, "<1 min"}, TimeCase{59.999, "<1 min"}, TimeCase{60, "1 min"},
                                           TimeCase{61, "2 min"}, TimeCase{3540, "59 min"}, TimeCase{3541, "1 h"},
                                           TimeCase{3600, "1 h"}, TimeCase{3660, "1 h 01"}, TimeCase{5400, "1 h 30"},
                                           TimeCase{7200, "2 h"}, TimeCase{90000, "25 h"},
                                           // Outside input never reaches an integer conversion unchecked.
                                           TimeCase{nan, "agora"}, TimeCase{-inf, "agora"},
                                           TimeCase{inf, "153722867280912930 h 07"},
                                           TimeCase{1e300, "153722867280912930 h 07"}));

class SentenceTest : public ::testing::TestWithParam<TimeCase> {};
TEST_P(SentenceTest, BeforeAndAfterTheStart) {
    EXPECT_EQ(RemainingTimeFormatter::sentence(GetParam().seconds), GetParam().text) << GetParam().seconds;
}
// Past the start, minutes round down: -150 s is floor(2.5) = 2 min, and -59 s is still "agora".
// Negative infinity becomes +infinity after the sign flip and saturates at the int64 maximum
// number of minutes.
INSTANTIATE_TEST_SUITE_P(Table, SentenceTest,
                         ::testing::Values(TimeCase{0, "agora"}, TimeCase{-59, "agora"},
                                           TimeCase{-60, "começou há 1 min"}, TimeCase{-150, "começou há 2 min"},
                                           TimeCase{90, "em 2 min"}, TimeCase{30, "em <1 min"},
                                           TimeCase{3900, "em 1 h 05"}, TimeCase{nan, "agora"},
                                           TimeCase{-inf, "começou há 9223372036854775807 min"},
                                           TimeCase{inf, "em 153722867280912930 h 07"}));

// The expectations show the title trimmed of blanks, a title cut to the given width with an
// ellipsis ("Planeja…" for width 8), and an empty title shown as "(sem título)". Each is joined to
// the time left by a middle dot.
TEST(MenuBarMeetingTextTest, TitleDotAndTimeLeft) {
    EXPECT_EQ(MenuBarMeetingText::make("Daily", after(300), kNow), "Daily \u00b7 5 min");
    EXPECT_EQ(MenuBarMeetingText::make("  Daily  ", after(-120), kNow), "Daily \u00b7 agora");
    EXPECT_EQ(MenuBarMeetingText::make("Planejamento trimestral", after(3660), kNow, 8), "Planeja\u2026 \u00b7 1 h 01");
    EXPECT_EQ(MenuBarMeetingText::make("", after(30), kNow), "(sem título) \u00b7 <1 min");
}

}  // namespace
}  // namespace kelo
