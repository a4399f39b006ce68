#include "core/nowplaying/JavaScriptText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

struct ScriptLiteralCase {
    std::string input;
    std::string expected;
};

TEST(JavaScriptTextTest, EscapesPerScalar) {
    const ScriptLiteralCase cases[] = {
        {"", "''"},
        {"youtube.com", "'youtube.com'"},
        {"it's", R"('it\'s')"},
        {"say \"hi\"", R"('say \"hi\"')"},
        {"back\\slash", R"('back\\slash')"},
        {"a\nb\rc", R"('a\nb\rc')"},
        // the tab is not one of the short escapes
        {"a\tb", R"('a\u0009b')"},
        {std::string("\0", 1), R"('\u0000')"},
        {"\x1f\x7f", R"('\u001f\u007f')"},
        {"a\u2028b\u2029c", R"('a\u2028b\u2029c')"},
        {"ação 🎵", "'ação 🎵'"},
        // a host that tries to end the literal and run code stays data
        {"x';alert(1);//", R"('x\';alert(1);//')"},
        {"a\xc3", "'a\uFFFD'"},
    };
    for (const auto& c : cases) EXPECT_EQ(JavaScriptText::literal(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace kelo
