/*
 * Exercises JSONInput::parse on well-formed and broken text, its size and depth limits and the
 * deep and cut markers, then the integer readers, with wholeInteger checked beside integer on a
 * shared table.
 */
#include "core/support/JSONInput.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelo {
namespace {

using Kind = JSONInput::ParseError::Kind;

// nested(3) gives "[[[1]]]": the outermost array is level 1 and the innermost is level 3.
std::string nested(std::size_t levels, std::string_view inner = "1") {
    return std::string(levels, '[') + std::string(inner) + std::string(levels, ']');
}

TEST(JSONInputTest, ParsesLikeTheLibrary) {
    // The repeated key "a" keeps its last value, {"k":"w"}.
    const auto value = JSONInput::parse(R"({"b":[1,-2,3.5,true,null,"x"],"a":{"k":"v"},"a":{"k":"w"}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, nlohmann::json::parse(R"({"a":{"k":"w"},"b":[1,-2,3.5,true,null,"x"]})"));
    EXPECT_EQ(*JSONInput::parse("7"), 7);
    EXPECT_EQ(*JSONInput::parse(" \"só\" "), "só");
}

TEST(JSONInputTest, RefusesWhatIsNotJSONWithoutThrowing) {
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "1 2", "\"\xff\"", "1e400", "nul", "// c\n1", "[1]]"}) {
        const auto value = JSONInput::parse(bad);
        ASSERT_FALSE(value) << bad;
        EXPECT_EQ(value.error().kind, Kind::syntax) << bad;
    }
    // The ']' that breaks the list is the fourth byte, and the reported position is 4.
    EXPECT_EQ(JSONInput::parse("[1,]").error().position, 4u);
}

TEST(JSONInputTest, BoundsSizeAndNesting) {
    JSONInput::Limits small;
    small.maxBytes = 4;
    // The size check refuses only text longer than maxBytes: "[12]" is exactly 4 bytes and parses,
    // while "[123]" has 5.
    EXPECT_TRUE(JSONInput::parse("[12]", small));
    EXPECT_EQ(JSONInput::parse("[123]", small).error().kind, Kind::tooLarge);

    // Opening the 65th array finds 64 containers already open, which reaches maxDepth, so 64
    // levels pass and 65 fail.
    EXPECT_TRUE(JSONInput::parse(nested(64)));
    EXPECT_EQ(JSONInput::parse(nested(65)).error().kind, Kind::tooDeep);
    // Far deeper than any stack could recurse: refused, not a crash.
    EXPECT_EQ(JSONInput::parse(nested(200000)).error().kind, Kind::tooDeep);
    std::string objects;
    // These objects never close, yet the error is tooDeep: the builder stops the parse at level
    // 65, before the missing end is reached.
    for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
    EXPECT_EQ(JSONInput::parse(objects).error().kind, Kind::tooDeep);
}

TEST(JSONInputTest, MarksDeepValuesSoTheOthersSurvive) {
    JSONInput::Limits limits;
    // With maxDepth 3, deep[0][0] and after[1][0] would open at level 4, so each becomes the
    // marker, its contents are skipped by counting, and reading resumes after it.
    limits.maxDepth = 3;
    limits.markDeepValues = true;
    const auto value = JSONInput::parse(R"({"ok":[1,[2]],"deep":[[[{"x":[]}]]],"after":[3,[[4]]],"end":5})", limits);
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["ok"], nlohmann::json::parse("[1,[2]]"));
    EXPECT_TRUE(JSONInput::isDeepValue((*value)["deep"][0][0]));
    EXPECT_EQ((*value)["after"][0], 3);
    EXPECT_TRUE(JSONInput::isDeepValue((*value)["after"][1][0]));
    EXPECT_EQ((*value)["end"], 5);
    EXPECT_FALSE(JSONInput::isDeepValue((*value)["ok"]));

    limits.maxDepth = 64;
    // Only 64 levels are built; the 65th array becomes the marker and every deeper one just moves
    // the skip counter, so the trailing 2 is still read.
    const auto huge = JSONInput::parse("[" + nested(200000) + ",2]", limits);
    ASSERT_TRUE(huge);
    EXPECT_EQ((*huge)[1], 2);
    // A deep value that is not well formed still fails the text.
    EXPECT_FALSE(JSONInput::parse("[" + std::string(100, '[') + "]", limits));
}

// A text cut short still gives what came before the cut when asked: values
// completed before it as read, the one it cut through as a marker.
TEST(JSONInputTest, KeepsWhatCameBeforeASyntaxError) {
    JSONInput::Limits limits;
    // With two levels kept, the root and "v" stay as read at the cut, while "z", open at level 3
    // with [4 inside it, becomes the cut marker.
    limits.keepPrefixLevels = 2;
    const auto cut = JSONInput::parse(R"({"a":1,"v":{"x":[1,2],"y":{"s":"t"},"z":[3,[4)", limits);
    ASSERT_FALSE(cut);
    ASSERT_TRUE(cut.error().prefix);
    const auto& prefix = *cut.error().prefix;
    EXPECT_EQ(prefix["a"], 1);
    EXPECT_EQ(prefix["v"]["x"], nlohmann::json::parse("[1,2]"));
    EXPECT_EQ(prefix["v"]["y"], nlohmann::json::parse(R"({"s":"t"})"));
    EXPECT_TRUE(JSONInput::isCutValue(prefix["v"]["z"]));  // never a shorter list passed off as whole

    // Cut between values: nothing is marked; garbage after a whole text keeps it all.
    EXPECT_EQ(JSONInput::parse(R"({"a":1,"v":{"x":2,)", limits).error().prefix,
              nlohmann::json::parse(R"({"a":1,"v":{"x":2}})"));
    // Once the root closes no container is open, so the syntax error at the junk returns the whole
    // object.
    EXPECT_EQ(JSONInput::parse(R"({"a":1} junk)", limits).error().prefix, nlohmann::json::parse(R"({"a":1})"));
    // Without the option, or for other errors, no prefix.
    EXPECT_FALSE(JSONInput::parse(R"({"a":1,)").error().prefix);
    limits.maxDepth = 1;
    EXPECT_FALSE(JSONInput::parse(R"({"a":[1]})", limits).error().prefix);
}

TEST(JSONInputTest, IntegersOnlyFromIntegersThatFit) {
    const auto read = [](const char* text) { return JSONInput::integer<int>(nlohmann::json::parse(text)); };
    EXPECT_EQ(read("42"), 42);
    EXPECT_EQ(read("-2147483648"), -2147483648LL);
    EXPECT_EQ(read("2147483647"), 2147483647);
    // Each is refused: it is beyond int's range, a float such as 1e10 or 5.0, not a number, or a
    // 64-bit extreme.
    for (const char* bad : {"2147483648", "-2147483649", "4294967297", "1e10", "5.0", "true", "\"5\"", "null",
                            "18446744073709551615", "-9223372036854775808"}) {
        EXPECT_FALSE(read(bad)) << bad;
    }
    EXPECT_EQ(JSONInput::integer<std::uint8_t>(nlohmann::json(-1)), std::nullopt);
    EXPECT_EQ(JSONInput::integer<std::uint64_t>(nlohmann::json::parse("18446744073709551615")),
              18446744073709551615ULL);
    EXPECT_EQ(JSONInput::integer<std::int64_t>(nlohmann::json::parse("9223372036854775808")), std::nullopt);

    int out = 7;
    // 1e10 is a float, so getInteger throws type_error before the range is checked; 4294967297 is
    // an integer that does not fit, hence out_of_range.
    EXPECT_THROW(JSONInput::getInteger(nlohmann::json::parse("1e10"), out), nlohmann::json::type_error);
    EXPECT_THROW(JSONInput::getInteger(nlohmann::json::parse("4294967297"), out), nlohmann::json::out_of_range);
    EXPECT_EQ(out, 7);
    JSONInput::getInteger(nlohmann::ordered_json(12), out);
    EXPECT_EQ(out, 12);
}

// The backup's rule beside the strict one: 1.0 is 1 there, 1.5 and 1e300 are
// no integer, and what integer() refuses for range wholeInteger() refuses too.
TEST(JSONInputTest, WholeIntegersAlsoFromZeroFractions) {
    const auto strict = [](const char* text) { return JSONInput::integer<std::int64_t>(nlohmann::json::parse(text)); };
    const auto whole = [](const char* text) {
        return JSONInput::wholeInteger<std::int64_t>(nlohmann::json::parse(text));
    };
    struct Case {
        const char* text;
        std::optional<std::int64_t> strict;
        std::optional<std::int64_t> whole;
    };
    // The float rows show wholeInteger accepting zero fractions, -0.0 and 1e3 included, while
    // integer() refuses every float; the 2^63 row is one past int64's maximum.
    const Case cases[] = {
        {"1", 1, 1},
        {"1.0", std::nullopt, 1},
        {"-3.0", std::nullopt, -3},
        {"-0.0", std::nullopt, 0},
        {"1e3", std::nullopt, 1000},
        {"-9.2e18", std::nullopt, -9200000000000000000LL},
        {"1.5", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"9.223372036854775807e18", std::nullopt, std::nullopt},  // 2^63 as a double
        {"9223372036854775807", 9223372036854775807LL, 9223372036854775807LL},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"\"1\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strict(c.text), c.strict) << c.text;
        EXPECT_EQ(whole(c.text), c.whole) << c.text;
    }
    // 3000000000.0 is whole but exceeds int's maximum, so it is refused.
    EXPECT_EQ(JSONInput::wholeInteger<int>(nlohmann::json::parse("3000000000.0")), std::nullopt);
}

}  // namespace
}  // namespace kelo
