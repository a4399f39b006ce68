#include "core/nowplaying/AppleScriptText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

struct LiteralCase {
    std::string input;
    std::string expected;
};

TEST(AppleScriptTextTest, EscapesPerScalar) {
    const LiteralCase cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        // quote, backslash, tab and NUL: the escapes and a blank in their places
        {std::string("a\"b\\c\td\0e", 9), R"("a\"b\\c\td e")"},
        {"line\nfeed\rreturn", R"("line\nfeed\rreturn")"},
        {"\x01\x1f\x7f", R"("   ")"},
        // line and paragraph separators and non-ASCII text are copied
        {"a\u2028b\u2029c ação 🎵", "\"a\u2028b\u2029c ação 🎵\""},
        // an apostrophe needs nothing in AppleScript
        {"it's", R"("it's")"},
        // an attempt to close the string and run a command stays inside it
        {"\" & (do shell script \"rm -rf ~\") & \"", R"("\" & (do shell script \"rm -rf ~\") & \"")"},
        // ill-formed bytes become U+FFFD
        {"a\xff"
         "b",
         "\"a\uFFFDb\""},
    };
    for (const auto& c : cases) EXPECT_EQ(AppleScriptText::literal(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace kelo
