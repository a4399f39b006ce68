#include "core/home/LyricsLineWindow.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Lines = LyricsLineWindow::Lines;
const std::string kNoteLine = "\u266A";

TEST(LyricsLineWindowTest, Cases) {
    const std::vector<std::string> song = {"um", "  dois  ", "", "  ", "tr\u00eas", "quatro"};
    const struct {
        std::optional<std::size_t> index;
        bool skipEmpty;
        Lines lines;
    } cases[] = {
        // Before the first timed line: nothing current, the first line next.
        {std::nullopt, true, {"", kNoteLine, "um"}},
        {std::nullopt, false, {"", kNoteLine, "um"}},
        {0, true, {"", "um", "dois"}},  // the first line has no previous
        {1, true, {"um", "  dois  ", "tr\u00eas"}},  // the current line as written, neighbours trimmed
        {1, false, {"um", "  dois  ", ""}},
        {2, true, {"dois", kNoteLine, "tr\u00eas"}},  // a blank line between sung ones
        {2, false, {"dois", kNoteLine, ""}},
        {3, true, {"dois", kNoteLine, "tr\u00eas"}},
        {3, false, {"", kNoteLine, "tr\u00eas"}},
        {4, true, {"dois", "tr\u00eas", "quatro"}},
        {4, false, {"", "tr\u00eas", "quatro"}},
        {5, true, {"tr\u00eas", "quatro", ""}},  // the last line has no next
        {5, false, {"tr\u00eas", "quatro", ""}},
        {6, true, {"", kNoteLine, ""}},  // past the end
        {60, false, {"", kNoteLine, ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LyricsLineWindow::make(song, c.index, c.skipEmpty), c.lines)
            << (c.index ? std::to_string(*c.index) : "none") << (c.skipEmpty ? " skip" : "");
    }
}

TEST(LyricsLineWindowTest, BlankSongsAndEmptyLists) {
    const std::vector<std::string> blank = {"", " ", "\t"};
    EXPECT_EQ(LyricsLineWindow::make(blank, 1, true), (Lines{"", kNoteLine, ""}));
    EXPECT_EQ(LyricsLineWindow::make(blank, std::nullopt, true), (Lines{"", kNoteLine, ""}));
    EXPECT_EQ(LyricsLineWindow::make(std::vector<std::string>{}, std::nullopt, true), (Lines{"", kNoteLine, ""}));
    EXPECT_EQ(LyricsLineWindow::make(std::vector<std::string>{}, 0, false), (Lines{"", kNoteLine, ""}));
    // Non-breaking and other space separators are blank too.
    EXPECT_EQ(LyricsLineWindow::make(std::vector<std::string>{"\u00a0\u3000", "x"}, 0, true), (Lines{"", kNoteLine, "x"}));
}

TEST(LyricsLineWindowTest, TimedLinesGiveTheSameWindow) {
    const std::vector<LyricLine> timed = {{1, "a"}, {2, ""}, {3, " b "}};
    EXPECT_EQ(LyricsLineWindow::make(timed, 1, true), (Lines{"a", kNoteLine, "b"}));
    EXPECT_EQ(LyricsLineWindow::make(timed, 2, false), (Lines{"", " b ", ""}));
}

}  // namespace
}  // namespace kelo
