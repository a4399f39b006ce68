#include "core/text/DisplayText.hpp"

#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

constexpr const char* kFSI = "\u2068";
constexpr const char* kPDI = "\u2069";

std::string isolated(const std::string& line) {
    return kFSI + line + kPDI;
}

TEST(DisplayTextTest, OutsideTextIsIsolatedAndLosesItsControlCharacters) {
    const struct {
        std::string in;
        std::string one;
        std::string kept;
    } cases[] = {
        {"", "", ""},
        {"Águas de Março", isolated("Águas de Março"), isolated("Águas de Março")},
        // An override stays inside its isolate, which ends at the line's end.
        {"abc\u202Edef", isolated("abc\u202Edef"), isolated("abc\u202Edef")},
        {"שלום world", isolated("שלום world"), isolated("שלום world")},
        // C0, DEL and C1 go; a tab becomes a blank.
        {std::string("a\0b\x01"
                     "c\x7F"
                     "d",
                     7) +
             "\u0085" + "e\u009Bf\tg",
         isolated("abcd ef g"), isolated("abcd") + "\n" + isolated("ef g")},
        // Line breaks: blanks on one line, kept (CR LF as one) otherwise.
        {"um\ndois\r\ntrês\u2028quatro", isolated("um dois três quatro"),
         isolated("um") + "\n" + isolated("dois") + "\n" + isolated("três") + "\n" + isolated("quatro")},
        {"\n\nfim\n", isolated("  fim "), "\n\n" + isolated("fim") + "\n"},
        // Its own isolates cannot close ours early or leave it open: balanced per line.
        {"a\u2069b\u2067c", isolated("ab\u2067c\u2069"), isolated("ab\u2067c\u2069")},
        {"\u2068x\ny\u2069", isolated("\u2068x y\u2069"), isolated("\u2068x\u2069") + "\n" + isolated("y")},
        // Ill-formed bytes show as U+FFFD.
        {"a\xFF"
         "b",
         isolated("a\uFFFDb"), isolated("a\uFFFDb")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isolatedForDisplay(c.in), c.one) << c.in;
        EXPECT_EQ(isolatedForDisplay(c.in, DisplayLines::kept), c.kept) << c.in;
        EXPECT_TRUE(isValidUTF8(isolatedForDisplay(c.in)));
    }
}

}  // namespace
}  // namespace kelo::text
