/*
 * Tests JSONValue through its public calls: numbers all as doubles, Booleans only from JSON true
 * and false, member lookup and structural equality, refusal of malformed text and ill-formed
 * UTF-8, the three limits, and a round trip through dump.
 */
#include "core/nowplaying/JSONValue.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kelo {
namespace {

// Fails the current test but still returns null, so a case can go on checking after a parse error.
JSONValue parsed(std::string_view text) {
    auto value = JSONValue::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(JSONValue());
}

TEST(JSONValueTest, EveryNumberIsADouble) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0},
        {"-7", -7},
        {"1.5", 1.5},
        {"1e3", 1000},
        {"215000000", 215000000},
        {"18446744073709551615", 18446744073709551615.0},  // past int64
        {"-9223372036854775808", -9223372036854775808.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) {
        const JSONValue value = parsed(c.text);
        EXPECT_EQ(value.kind(), JSONValue::Kind::number) << c.text;
        EXPECT_EQ(value.numberValue(), c.value) << c.text;
        // A number never reads as a Boolean, not even zero or one.
        EXPECT_FALSE(value.boolValue()) << c.text;
    }
    // Past a double's range: refused by the reader, so no value is ever infinite.
    EXPECT_FALSE(JSONValue::parse("1e400"));
    EXPECT_FALSE(JSONValue::parse("[-1e400]"));
}

TEST(JSONValueTest, BooleansComeOnlyFromJSONBooleans) {
    EXPECT_EQ(parsed("true").boolValue(), true);
    EXPECT_EQ(parsed("false").boolValue(), false);
    // Numbers, the string "true", null and containers all parse but give no Boolean.
    for (const char* notBool : {"1", "0", "\"true\"", "null", "[]", "{}"}) {
        EXPECT_FALSE(parsed(notBool).boolValue()) << notBool;
    }
}

TEST(JSONValueTest, KindsMembersAndStructuralEquality) {
    const JSONValue value = parsed(R"( {"b":[1,"x",null,true],"a":{"k":"v"},"n":null} )");
    ASSERT_EQ(value.kind(), JSONValue::Kind::object);
    ASSERT_TRUE(value["b"]);
    ASSERT_TRUE(value["b"]->array());
    EXPECT_EQ(value["b"]->array()->size(), 4u);
    EXPECT_EQ((*value["a"])["k"]->stringValue(), "v");
    EXPECT_TRUE(value["n"]->isNull());
    EXPECT_EQ(value["missing"], nullptr);
    // operator[] on an array gives null instead of failing.
    EXPECT_EQ((*value["b"])["k"], nullptr);  // not an object
    EXPECT_FALSE(value["b"]->stringValue());
    // Member order does not matter; payloads do.
    EXPECT_EQ(value, parsed(R"({"n":null,"a":{"k":"v"},"b":[1,"x",null,true]})"));
    EXPECT_NE(value, parsed(R"({"n":null,"a":{"k":"v"},"b":[1,"x",null,false]})"));
    EXPECT_NE(parsed("[1,2]"), parsed("[2,1]"));
    // 1 and 1.0 read as the same double, so the two values are equal.
    EXPECT_EQ(parsed("1"), parsed("1.0"));
    // A repeated key keeps its last value.
    EXPECT_EQ(parsed(R"({"k":1,"k":2})")["k"]->numberValue(), 2);
}

TEST(JSONValueTest, RefusesWhatIsNotOneJSONText) {
    // Covers empty and blank text, unbalanced or trailing content, single quotes, a bad escape,
    // numbers JSON does not allow, and a raw tab inside a string.
    for (const char* bad : {"", " ", "{", "{}}", "nul", "[1,]", "{'a':1}", "1 2", "{\"a\":1}x", "\"\\x\"", "NaN",
                            "Infinity", "[1e]", "\"tab\there\""}) {
        EXPECT_FALSE(JSONValue::parse(bad)) << bad;
    }
    EXPECT_TRUE(JSONValue::parse(" \r\n\tnull\n "));
    EXPECT_TRUE(JSONValue::parse("\"\""));
}

TEST(JSONValueTest, RefusesIllFormedUTF8) {
    // Each string holds bytes or escapes that are not well-formed UTF-8, in a value or in a key,
    // and every one is refused.
    for (const std::string& bad :
         {std::string("\"\xFF\""), std::string("\"\xC3\x28\""), std::string("\"\xC0\xAF\""),
          std::string("\"\xED\xA0\x80\""), std::string("\"\xF4\x90\x80\x80\""), std::string("\"abc\xE2\x82\""),
          std::string("{\"k\xFF\":1}"), std::string("\"\\ud800\""), std::string("\"\\udc00x\"")}) {
        EXPECT_FALSE(JSONValue::parse(bad)) << bad;
    }
    EXPECT_EQ(parsed("\"Ação \xF0\x9F\x8E\xB5\"").stringValue(), "Ação \xF0\x9F\x8E\xB5");
    // A pair of surrogate escapes is joined into one four-byte UTF-8 sequence.
    EXPECT_EQ(parsed(R"("\ud83c\udfb5 \u00e9")").stringValue(), "\xF0\x9F\x8E\xB5 \xC3\xA9");
}

TEST(JSONValueTest, LimitsBoundDepthValuesAndSize) {
    // The fields are maxBytes, maxDepth and maxValues in that order: 1000 bytes, depth 4 and 10
    // values.
    const JSONValue::Limits limits{1000, 4, 10};
    EXPECT_TRUE(JSONValue::parse("[[[[1]]]]", limits));
    EXPECT_FALSE(JSONValue::parse("[[[[[1]]]]]", limits));
    EXPECT_TRUE(JSONValue::parse("[1,2,3,4,5,6,7,8,9]", limits));  // ten values with the array
    EXPECT_FALSE(JSONValue::parse("[1,2,3,4,5,6,7,8,9,10]", limits));
    // 1002 bytes, over the 1000 allowed, even though the value itself is valid.
    EXPECT_FALSE(JSONValue::parse(std::string(1001, ' ') + "1", limits));
    // The defaults refuse hostile nesting without exhausting the stack.
    EXPECT_FALSE(JSONValue::parse(std::string(100'000, '[') + std::string(100'000, ']')));
    EXPECT_FALSE(JSONValue::parse(std::string(100'000, '[')));
    std::string many = "[";
    for (int i = 0; i < 200'000; ++i) many += "0,";
    many += "0]";
    // 200,002 values with the array included, against the default limit of 100,000.
    EXPECT_FALSE(JSONValue::parse(many));
}

TEST(JSONValueTest, EncodesBackToTheSameValue) {
    const JSONValue value = parsed(R"({"a":[1.5,true,null,"x\"y"],"b":{"c":-2}})");
    EXPECT_EQ(JSONValue::parse(value.dump()), value);
    EXPECT_EQ(JSONValue().dump(), "null");
    // A whole number is still written with a fraction, since every number is stored as a double.
    EXPECT_EQ(JSONValue(2.0).dump(), "2.0");
}

}  // namespace
}  // namespace kelo
