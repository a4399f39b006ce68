/*
 * Tests the progress presentation and its helpers: the shown fraction, expansion and knob position
 * at the track's ends, the pointer-to-fraction and fraction-to-seconds conversions, the clock
 * text, the accessibility value and steps, and whole row plans, each including NaN, infinite and
 * out-of-range inputs.
 */
#include "core/music/MusicProgressPresentation.hpp"
#include "core/music/PlaybackClock.hpp"
#include "core/music/SeekMath.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

namespace Progress = MusicProgressPresentation;
constexpr double kProgressNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kProgressInf = std::numeric_limits<double>::infinity();

TEST(MusicProgressPresentationTest, BarGeometry) {
    EXPECT_EQ(Progress::shownFraction(0.4, std::nullopt), 0.4);
    EXPECT_EQ(Progress::shownFraction(0.4, 0.9), 0.9);  // the scrub wins while it runs
    EXPECT_EQ(Progress::shownFraction(kProgressNaN, std::nullopt), 0);
    EXPECT_EQ(Progress::shownFraction(1.5, std::nullopt), 1);
    // A negative scrub clamps to 0 and still wins over the live fraction.
    EXPECT_EQ(Progress::shownFraction(0.5, -2.0), 0);

    EXPECT_TRUE(Progress::isExpanded(true, true, false));
    EXPECT_TRUE(Progress::isExpanded(true, false, true));
    EXPECT_FALSE(Progress::isExpanded(true, false, false));
    EXPECT_FALSE(Progress::isExpanded(false, true, true));  // a bar that cannot seek never grows
    EXPECT_EQ(Progress::thickness(true), 5);
    EXPECT_EQ(Progress::thickness(false), 2.5);

    // The knob stays on the track at both ends.
    EXPECT_EQ(Progress::knobX(0, 200), 0);
    // 0.5 × 200 − 10 / 2 = 95.
    EXPECT_EQ(Progress::knobX(0.5, 200), 95);
    // Centred would be 195, but the knob stops at 200 − 10 = 190.
    EXPECT_EQ(Progress::knobX(1, 200), 190);
    // The track is narrower than the knob, so the knob stays at 0.
    EXPECT_EQ(Progress::knobX(1, 6), 0);
    EXPECT_EQ(Progress::knobX(0.5, kProgressNaN), 0);
}

TEST(MusicProgressPresentationTest, PointerFractionsClampAndRefuseNonsense) {
    // The pointer's x divided by the width, clamped; a zero or infinite width gives 0.
    EXPECT_EQ(SeekMath::fraction(50, 200), 0.25);
    EXPECT_EQ(SeekMath::fraction(-30, 200), 0);
    EXPECT_EQ(SeekMath::fraction(500, 200), 1);
    EXPECT_EQ(SeekMath::fraction(kProgressNaN, 200), 0);
    EXPECT_EQ(SeekMath::fraction(50, 0), 0);
    EXPECT_EQ(SeekMath::fraction(50, kProgressInf), 0);
}

TEST(MusicProgressPresentationTest, AccessibilityValueAndSteps) {
    // 42.9 is truncated, not rounded.
    EXPECT_EQ(Progress::accessibilityValue(0.429), "42 por cento");
    EXPECT_EQ(Progress::accessibilityValue(1), "100 por cento");
    EXPECT_EQ(Progress::accessibilityValue(kProgressNaN), "0 por cento");
    EXPECT_DOUBLE_EQ(Progress::incremented(0.5), 0.55);
    // 0.98 + 0.05 would pass 1, so the step stops there.
    EXPECT_EQ(Progress::incremented(0.98), 1);
    EXPECT_DOUBLE_EQ(Progress::decremented(0.5), 0.45);
    EXPECT_EQ(Progress::decremented(0.02), 0);
}

TEST(MusicProgressPresentationTest, ClockTexts) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are truncated (59.9 shows 0:59), hours appear from 3600, and negative or non-finite
    // input shows 0:00; even 1e300 still comes out as hours, minutes and seconds.
    for (const Case& c : {Case{0, "0:00"}, Case{59.9, "0:59"}, Case{61, "1:01"}, Case{3599, "59:59"},
                          Case{3600, "1:00:00"}, Case{3661, "1:01:01"}, Case{36000, "10:00:00"}, Case{-4, "0:00"},
                          Case{kProgressNaN, "0:00"}, Case{kProgressInf, "0:00"}, Case{1e300, "277777777777:46:40"}}) {
        EXPECT_EQ(PlaybackClock::text(c.seconds), c.text) << c.seconds;
    }
}

TEST(MusicProgressPresentationTest, RowPlans) {
    Progress::RowInput input;
    input.duration = 200;
    input.elapsed = 50;
    input.canControl = true;
    Progress::RowPlan plan = Progress::row(input);
    // 50 / 200 = 0.25, and 200 seconds reads 3:20.
    EXPECT_EQ(plan.fraction, 0.25);
    EXPECT_TRUE(plan.interactive);
    EXPECT_EQ(plan.elapsedText, "0:50");
    EXPECT_EQ(plan.totalText, "3:20");
    EXPECT_FALSE(plan.elapsedHighlighted);
    EXPECT_EQ(plan.tooltip, "");
    EXPECT_EQ(plan.notice, std::nullopt);

    // While scrubbing the elapsed time follows the pointer and turns white; the bar keeps the live fraction.
    input.scrub = 0.75;
    plan = Progress::row(input);
    // 0.75 × 200 = 150 seconds, shown as 2:30.
    EXPECT_EQ(plan.elapsedText, "2:30");
    EXPECT_TRUE(plan.elapsedHighlighted);
    EXPECT_EQ(plan.fraction, 0.25);

    // A player that cannot seek: not interactive, with the tooltip.
    input.scrub.reset();
    input.canControl = false;
    plan = Progress::row(input);
    EXPECT_FALSE(plan.interactive);
    // A bar that cannot seek shows the unavailable sentence as its tooltip.
    EXPECT_EQ(plan.tooltip, "Avançar indisponível neste player");

    // No duration (or a useless one): "--:--", an empty bar and no seeking.
    for (std::optional<double> duration : {std::optional<double>{}, std::optional<double>{0.0},
                                           std::optional<double>{kProgressNaN}, std::optional<double>{-3.0}}) {
        input.duration = duration;
        input.canControl = true;
        plan = Progress::row(input);
        EXPECT_EQ(plan.totalText, "--:--");
        EXPECT_EQ(plan.fraction, 0);
        EXPECT_FALSE(plan.interactive);
        EXPECT_EQ(plan.elapsedText, "0:50");
    }
}

TEST(MusicProgressPresentationTest, TheUnavailableNoticeStaysOnTheTooltip) {
    Progress::RowInput input;
    input.duration = 100;
    input.seekNotice = "Spotify não está aberto.";
    // Any other notice passes through unchanged.
    EXPECT_EQ(Progress::row(input).notice, "Spotify não está aberto.");
    input.seekNotice = "Avançar indisponível neste player";
    // The unavailable sentence and an empty string are both dropped.
    EXPECT_EQ(Progress::row(input).notice, std::nullopt);
    input.seekNotice = "";
    EXPECT_EQ(Progress::row(input).notice, std::nullopt);
}

TEST(MusicProgressPresentationTest, SeekSeconds) {
    // Scrub fractions become seconds of the duration, clamped at 1; a NaN fraction or a missing or
    // infinite duration gives 0.
    EXPECT_EQ(SeekMath::seconds(0.5, 200.0), 100);
    EXPECT_EQ(SeekMath::seconds(1.5, 200.0), 200);
    EXPECT_EQ(SeekMath::seconds(kProgressNaN, 200.0), 0);
    EXPECT_EQ(SeekMath::seconds(0.5, std::nullopt), 0);
    EXPECT_EQ(SeekMath::seconds(0.5, kProgressInf), 0);
}

}  // namespace
}  // namespace kelo
