/*
 * Checks the hand-made number format under a decimal-comma locale, and that only the two listed
 * players get a command.
 */
#include "core/music/SeekScript.hpp"

#include <clocale>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(SeekScriptTest, NumbersHaveThreeDecimalsAndAFullStop) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {83.5, "83.500"},
        {12.3456, "12.346"},
        {0.0005, "0.001"},
        {-3, "0.000"},
        {7, "7.000"},
        {199, "199.000"},
        {0.0004, "0.000"},
        {std::numeric_limits<double>::quiet_NaN(), "0.000"},
        {std::numeric_limits<double>::infinity(), "0.000"},
        {1e300, "9000000000000.000"},
    };
    // A decimal-comma locale changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    for (const Case& c : cases) EXPECT_EQ(SeekScript::number(c.seconds), c.expected) << c.seconds;
    // The locale is reset only when the switch to pt_BR took effect; where that locale is missing,
    // the cases run in the current one.
    if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(SeekScriptTest, OnlySpotifyAndMusicGetTheCommand) {
    EXPECT_EQ(SeekScript::source("com.spotify.client", 83.5),
              "tell application id \"com.spotify.client\" to set player position to 83.500");
    EXPECT_EQ(SeekScript::source("com.apple.Music", 1),
              "tell application id \"com.apple.Music\" to set player position to 1.000");
    // An unknown id, an empty id, and an id followed by a quote and more text all get none.
    for (const char* other : {"com.apple.Safari", "system:org.videolan.vlc", "", "com.spotify.client\" to quit"}) {
        EXPECT_EQ(SeekScript::source(other, 10), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace kelo
