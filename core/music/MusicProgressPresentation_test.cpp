#include "core/music/MusicProgressPresentation.hpp"
#include "core/music/PlaybackClock.hpp"
#include "core/music/SeekMath.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

namespace P = MusicProgressPresentation;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(MusicProgressPresentationTest, BarGeometry) {
    EXPECT_EQ(P::shownFraction(0.4, std::nullopt), 0.4);
    EXPECT_EQ(P::shownFraction(0.4, 0.9), 0.9);  // the scrub wins while it runs
    EXPECT_EQ(P::shownFraction(nan, std::nullopt), 0);
    EXPECT_EQ(P::shownFraction(1.5, std::nullopt), 1);
    EXPECT_EQ(P::shownFraction(0.5, -2.0), 0);

    EXPECT_TRUE(P::isExpanded(true, true, false));
    EXPECT_TRUE(P::isExpanded(true, false, true));
    EXPECT_FALSE(P::isExpanded(true, false, false));
    EXPECT_FALSE(P::isExpanded(false, true, true));  // a bar that cannot seek never grows
    EXPECT_EQ(P::thickness(true), 5);
    EXPECT_EQ(P::thickness(false), 2.5);

    // The knob stays on the track at both ends.
    EXPECT_EQ(P::knobX(0, 200), 0);
    EXPECT_EQ(P::knobX(0.5, 200), 95);
    EXPECT_EQ(P::knobX(1, 200), 190);
    EXPECT_EQ(P::knobX(1, 6), 0);
    EXPECT_EQ(P::knobX(0.5, nan), 0);
}

TEST(MusicProgressPresentationTest, PointerFractionsClampAndRefuseNonsense) {
    EXPECT_EQ(SeekMath::fraction(50, 200), 0.25);
    EXPECT_EQ(SeekMath::fraction(-30, 200), 0);
    EXPECT_EQ(SeekMath::fraction(500, 200), 1);
    EXPECT_EQ(SeekMath::fraction(nan, 200), 0);
    EXPECT_EQ(SeekMath::fraction(50, 0), 0);
    EXPECT_EQ(SeekMath::fraction(50, inf), 0);
}

TEST(MusicProgressPresentationTest, AccessibilityValueAndSteps) {
    EXPECT_EQ(P::accessibilityValue(0.429), "42 por cento");
    EXPECT_EQ(P::accessibilityValue(1), "100 por cento");
    EXPECT_EQ(P::accessibilityValue(nan), "0 por cento");
    EXPECT_DOUBLE_EQ(P::incremented(0.5), 0.55);
    EXPECT_EQ(P::incremented(0.98), 1);
    EXPECT_DOUBLE_EQ(P::decremented(0.5), 0.45);
    EXPECT_EQ(P::decremented(0.02), 0);
}

TEST(MusicProgressPresentationTest, ClockTexts) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0:00"}, Case{59.9, "0:59"}, Case{61, "1:01"}, Case{3599, "59:59"},
                          Case{3600, "1:00:00"}, Case{3661, "1:01:01"}, Case{36000, "10:00:00"}, Case{-4, "0:00"},
                          Case{nan, "0:00"}, Case{inf, "0:00"}, Case{1e300, "277777777777:46:40"}}) {
        EXPECT_EQ(PlaybackClock::text(c.seconds), c.text) << c.seconds;
    }
}

TEST(MusicProgressPresentationTest, RowPlans) {
    P::RowInput input;
    input.duration = 200;
    input.elapsed = 50;
    input.canControl = true;
    P::RowPlan plan = P::row(input);
    EXPECT_EQ(plan.fraction, 0.25);
    EXPECT_TRUE(plan.interactive);
    EXPECT_EQ(plan.elapsedText, "0:50");
    EXPECT_EQ(plan.totalText, "3:20");
    EXPECT_FALSE(plan.elapsedHighlighted);
    EXPECT_EQ(plan.tooltip, "");
    EXPECT_EQ(plan.notice, std::nullopt);

    // While scrubbing the elapsed time follows the pointer and turns white; the bar keeps the live fraction.
    input.scrub = 0.75;
    plan = P::row(input);
    EXPECT_EQ(plan.elapsedText, "2:30");
    EXPECT_TRUE(plan.elapsedHighlighted);
    EXPECT_EQ(plan.fraction, 0.25);

    // A player that cannot seek: not interactive, with the tooltip.
    input.scrub.reset();
    input.canControl = false;
    plan = P::row(input);
    EXPECT_FALSE(plan.interactive);
    EXPECT_EQ(plan.tooltip, "Avançar indisponível neste player");

    // No duration (or a useless one): "--:--", an empty bar and no seeking.
    for (std::optional<double> duration : {std::optional<double>{}, std::optional<double>{0.0},
                                           std::optional<double>{nan}, std::optional<double>{-3.0}}) {
        input.duration = duration;
        input.canControl = true;
        plan = P::row(input);
        EXPECT_EQ(plan.totalText, "--:--");
        EXPECT_EQ(plan.fraction, 0);
        EXPECT_FALSE(plan.interactive);
        EXPECT_EQ(plan.elapsedText, "0:50");
    }
}

TEST(MusicProgressPresentationTest, TheUnavailableNoticeStaysOnTheTooltip) {
    P::RowInput input;
    input.duration = 100;
    input.seekNotice = "Spotify não está aberto.";
    EXPECT_EQ(P::row(input).notice, "Spotify não está aberto.");
    input.seekNotice = "Avançar indisponível neste player";
    EXPECT_EQ(P::row(input).notice, std::nullopt);
    input.seekNotice = "";
    EXPECT_EQ(P::row(input).notice, std::nullopt);
}

TEST(MusicProgressPresentationTest, SeekSeconds) {
    EXPECT_EQ(SeekMath::seconds(0.5, 200.0), 100);
    EXPECT_EQ(SeekMath::seconds(1.5, 200.0), 200);
    EXPECT_EQ(SeekMath::seconds(nan, 200.0), 0);
    EXPECT_EQ(SeekMath::seconds(0.5, std::nullopt), 0);
    EXPECT_EQ(SeekMath::seconds(0.5, inf), 0);
}

}  // namespace
}  // namespace kelo
