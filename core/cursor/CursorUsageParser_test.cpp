/*
 * Tests CursorUsageParser and CursorResponseClassifier through their public calls, mostly as
 * tables of bodies with the expected failure or field values, printing the row on mismatch.
 * failureOf and usageOf split the returned variant. Together the cases cover the size cap and
 * nesting depth, where the plan and spending are looked for, number, text, boolean and date
 * reading, repeated keys, classification by status, the failure texts, and which fields make a
 * record count as something.
 */
#include "core/cursor/CursorUsageParser.hpp"

#include "core/support/Bytes.hpp"
#include "core/text/DateText.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kelo {
namespace {

// Returns nullopt for a record, so a row expecting nullopt means parse produced a usage record.
std::optional<CursorReadFailure> failureOf(const CursorReadOutcome& outcome) {
    if (const auto* failure = std::get_if<CursorReadFailure>(&outcome)) return *failure;
    return std::nullopt;
}

// Uses EXPECT, not ASSERT, so a failure is reported with its reason and the caller still gets an
// empty record to compare against.
CursorUsage usageOf(const CursorReadOutcome& outcome) {
    const auto* usage = std::get_if<CursorUsage>(&outcome);
    EXPECT_NE(usage, nullptr) << "failure: " << (usage ? "" : std::get<CursorReadFailure>(outcome).reason());
    return usage ? *usage : CursorUsage{};
}

// Dereferences without a check, so the seconds must be a date dateFromSecondsSince1970 accepts.
Date at(std::int64_t seconds) {
    return *dateFromSecondsSince1970(static_cast<double>(seconds));
}

// A valid object of exactly `size` bytes: a plan name and padding.
std::string objectOfSize(std::size_t size) {
    // The prefix is 31 bytes and the end 2, so size must be at least 33. The rest is filled with
    // 'x' padding, so the body's length equals size exactly.
    std::string body = R"({"membershipType":"pro","pad":")";
    const std::string end = "\"}";
    body.append(size - body.size() - end.size(), 'x');
    return body + end;
}

TEST(CursorUsageParserTest, BodiesToOutcomes) {
    struct Row {
        std::string body;
        std::optional<CursorReadFailure> failure;  // absent: a record
    };
    // Exactly maxBytes passes and one more byte fails. An all-space body one byte over gives
    // tooLarge, not notJSON, because size is checked first. billingCycleStart alone fails,
    // billingCycleEnd alone gives a record, and a top-level onDemand is ignored.
    const Row rows[] = {
        {objectOfSize(CursorUsageParser::maxBytes + 1), CursorReadFailure::tooLarge()},
        {objectOfSize(CursorUsageParser::maxBytes), std::nullopt},
        {std::string(CursorUsageParser::maxBytes + 1, ' '), CursorReadFailure::tooLarge()},
        {"", CursorReadFailure::notJSON()},
        {"   \n", CursorReadFailure::notJSON()},
        {"<html><body>Login</body></html>", CursorReadFailure::notJSON()},
        {R"({"membershipType":"pro")", CursorReadFailure::notJSON()},
        {R"({"membershipType":"pro"} x)", CursorReadFailure::notJSON()},
        {"{\"membershipType\":\"pr\xC3\x28o\"}", CursorReadFailure::notJSON()},  // broken UTF-8
        {"{\"membershipType\":\"\xFF\xFE\"}", CursorReadFailure::notJSON()},
        // Too big for a double: the reader refuses the text, as it does any number it cannot hold.
        {R"({"membershipType":"pro","x":1e400})", CursorReadFailure::notJSON()},
        {"42", CursorReadFailure::notObject()},
        {"\"pro\"", CursorReadFailure::notObject()},
        {"true", CursorReadFailure::notObject()},
        {"null", CursorReadFailure::notObject()},
        {"[]", CursorReadFailure::notObject()},
        {R"([{"membershipType":"pro"}])", CursorReadFailure::notObject()},
        {"{}", CursorReadFailure::noKnownFields()},
        {R"({"error":"unauthorized","usage":{"used":3}})", CursorReadFailure::noKnownFields()},
        {R"({"billingCycleStart":"2024-05-01T00:00:00Z"})", CursorReadFailure::noKnownFields()},
        {R"({"billingCycleEnd":"2024-06-01T00:00:00Z"})", std::nullopt},
        {R"({"isUnlimited":false})", std::nullopt},
        {R"({"membershipType":"   "})", CursorReadFailure::noKnownFields()},
        {R"({"onDemand":{"used":100}})", CursorReadFailure::noKnownFields()},
        {R"({"individualUsage":{"onDemand":{"limit":100}}})", std::nullopt},
        {"\xEF\xBB\xBF{\"membershipType\":\"pro\"}", std::nullopt},  // a byte-order mark
    };
    for (const Row& row : rows) {
        const auto outcome = CursorUsageParser::parse(row.body);
        EXPECT_EQ(failureOf(outcome), row.failure) << row.body.substr(0, 80) << " (" << row.body.size() << " bytes)";
    }
    // Goes through the byte-span overload.
    const Bytes bytes = bytesFromString(R"({"membershipType":"pro"})");
    EXPECT_EQ(usageOf(CursorUsageParser::parse(bytes)).membership, "pro");
}

// Nesting as deep as the size cap allows: no recursion per level, and the
// values past the reader's depth are dropped alone.
TEST(CursorUsageParserTest, DeepNestingWithinTheCap) {
    // 131072 opening and closing brackets make a body of exactly maxBytes.
    const std::size_t levels = CursorUsageParser::maxBytes / 2;
    EXPECT_EQ(failureOf(CursorUsageParser::parse(std::string(levels, '[') + std::string(levels, ']'))),
              CursorReadFailure::notObject());

    std::string objects;
    const std::string open = R"({"a":)";
    // Each level costs 6 bytes, the 5-byte opener plus its closing brace. (262144 − 2) / 6 gives
    // 43690 levels and a body of 262141 bytes, leaving room for the "1".
    const std::size_t depth = (CursorUsageParser::maxBytes - 2) / (open.size() + 1);
    for (std::size_t i = 0; i < depth; ++i) objects += open;
    objects += "1";
    objects.append(depth, '}');
    ASSERT_LE(objects.size(), CursorUsageParser::maxBytes);
    // "a" is not a known key, so the object parses but yields noKnownFields.
    EXPECT_EQ(failureOf(CursorUsageParser::parse(objects)), CursorReadFailure::noKnownFields());

    // Each half is 65436 brackets each way, so both halves plus the wrapper stay under the cap.
    // The deep "used" is dropped while its sibling "limit" is still read, instead of the whole
    // reply being refused.
    const std::string half = std::string(levels / 2 - 100, '[') + std::string(levels / 2 - 100, ']');
    const auto usage = usageOf(CursorUsageParser::parse(
        R"({"deep":)" + half + R"(,"individualUsage":{"plan":{"used":)" + half + R"(,"limit":500}}})"));
    EXPECT_EQ(usage.planLimit, 500);
    EXPECT_FALSE(usage.planUsed);

    // Unclosed, it is not JSON.
    EXPECT_EQ(failureOf(CursorUsageParser::parse(std::string(levels, '['))), CursorReadFailure::notJSON());
}

TEST(CursorUsageParserTest, ARealisticReply) {
    // totalPercentUsed 99 is ignored in favour of the computed 62.4. teamUsage, breakdown and
    // other extra keys leave no trace in the record.
    const auto usage = usageOf(CursorUsageParser::parse(R"({
        "billingCycleStart": "2024-05-01T00:00:00.000Z",
        "billingCycleEnd": "2024-06-01T00:00:00.000Z",
        "membershipType": "pro",
        "limitType": "user",
        "isUnlimited": false,
        "autoModelSelectedDisplayMessage": "You've used 12% of your included usage",
        "individualUsage": {
            "plan": {"enabled": true, "used": 312, "limit": 500, "remaining": 188,
                     "breakdown": {"included": 312, "bonus": 0, "total": 312},
                     "autoPercentUsed": 4.5, "apiPercentUsed": 12.25, "totalPercentUsed": 99},
            "onDemand": {"enabled": true, "used": 1234, "limit": 5000, "remaining": 3766}
        },
        "teamUsage": {"onDemand": {"used": 1, "limit": 2}}
    })"));
    CursorUsage expected;
    expected.membership = "pro";
    expected.isUnlimited = false;
    expected.planUsed = 312;
    expected.planLimit = 500;
    expected.planPercent = 62.4;
    expected.autoPercent = 4.5;
    expected.apiPercent = 12.25;
    expected.onDemandUsedCents = 1234;
    expected.onDemandLimitCents = 5000;
    // Epoch seconds for the same instants as the reply's ISO cycle dates.
    expected.cycleStart = at(1714521600);
    expected.cycleEnd = at(1717200000);
    EXPECT_EQ(usage, expected);
}

TEST(CursorUsageParserTest, WhereThePlanAndSpendingAreLookedFor) {
    struct Row {
        const char* body;
        std::optional<double> used, limit, percent, onDemandUsed;
    };
    // 0 of 8 computes 0% and ignores the sent 50. A zero or negative limit, or a negative use,
    // falls back to the sent percent. 1e300 over 1e-300 overflows and leaves the percent absent.
    // An individualUsage that is an array or has a non-object plan sends the lookup to the
    // top-level plan.
    const Row rows[] = {
        // The inner plan wins over the top-level one; spending only inside the usage block.
        {R"({"individualUsage":{"plan":{"used":1,"limit":4}},"plan":{"used":9,"limit":10},"onDemand":{"used":7}})", 1,
         4, 25, std::nullopt},
        // No inner plan: the top-level one.
        {R"({"individualUsage":{"onDemand":{"used":7}},"plan":{"used":9,"limit":10}})", 9, 10, 90, 7},
        {R"({"individualUsage":{"plan":"pro"},"plan":{"used":9}})", 9, std::nullopt, std::nullopt, std::nullopt},
        {R"({"individualUsage":[{"plan":{"used":1}}],"plan":{"used":9}})", 9, std::nullopt, std::nullopt, std::nullopt},
        {R"({"individualUsage":{"onDemand":[1,2]},"plan":{"used":2}})", 2, std::nullopt, std::nullopt, std::nullopt},
        // The percent is computed from used and limit, else read.
        {R"({"plan":{"used":0,"limit":8,"totalPercentUsed":50}})", 0, 8, 0, std::nullopt},
        {R"({"plan":{"used":5,"limit":0,"totalPercentUsed":50}})", 5, 0, 50, std::nullopt},
        {R"({"plan":{"used":5,"limit":0}})", 5, 0, std::nullopt, std::nullopt},
        {R"({"plan":{"used":-5,"limit":10,"totalPercentUsed":7}})", -5, 10, 7, std::nullopt},
        {R"({"plan":{"used":5,"limit":-10,"totalPercentUsed":7}})", 5, -10, 7, std::nullopt},
        {R"({"plan":{"totalPercentUsed":"33.5"}})", std::nullopt, std::nullopt, 33.5, std::nullopt},
        {R"({"plan":{"used":1e300,"limit":1e-300}})", 1e300, 1e-300, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto usage = usageOf(CursorUsageParser::parse(row.body));
        EXPECT_EQ(usage.planUsed, row.used) << row.body;
        EXPECT_EQ(usage.planLimit, row.limit) << row.body;
        EXPECT_EQ(usage.planPercent, row.percent) << row.body;
        EXPECT_EQ(usage.onDemandUsedCents, row.onDemandUsed) << row.body;
    }
}

TEST(CursorUsageParserTest, NumberReading) {
    struct Row {
        const char* value;
        std::optional<double> read;
    };
    // 1e-400 underflows to 0 and is accepted, unlike 1e400, which fails parsing. Text numbers
    // accept "+4" and "1e3", but only spaces and tabs around them.
    const Row rows[] = {
        {"312", 312},
        {"12.5", 12.5},
        {"-3", -3},
        {"-0", 0},
        {"-0.0", 0},
        {"0", 0},
        {"1e-400", 0},
        {"18446744073709551616", 18446744073709551616.0},
        {R"("12.5")", 12.5},
        {R"(" 12.5 ")", 12.5},
        {R"("\t12.5\t")", 12.5},
        {R"("12.5\n")", std::nullopt},
        {R"("\n12.5")", std::nullopt},
        {R"("12,5")", std::nullopt},
        {R"("1e3")", 1000},
        {R"("+4")", 4},
        {R"("-0")", 0},
        {R"("inf")", std::nullopt},
        {R"("-infinity")", std::nullopt},
        {R"("nan")", std::nullopt},
        {R"("1e400")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("12 usd")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {R"({"value":1})", std::nullopt},
    };
    for (const Row& row : rows) {
        // membershipType keeps the body a record even when the number is refused, so the row
        // checks only the field.
        const std::string body = std::string(R"({"membershipType":"pro","plan":{"used":)") + row.value + "}}";
        const auto used = usageOf(CursorUsageParser::parse(body)).planUsed;
        EXPECT_EQ(used, row.read) << row.value;
    }
}

TEST(CursorUsageParserTest, PlanNameAndUnlimited) {
    // 6 bytes of "Plano " and 64 letters make 70 characters, cut to the first 60.
    const std::string seventy = "Plano " + std::string(64, 'a');
    ASSERT_EQ(seventy.size(), 70u);
    // "é" written as e and a combining accent: 70 characters, 140 code points.
    std::string accented;
    // Each letter plus combining accent is 3 bytes and one grapheme, so 60 graphemes keep 180
    // bytes.
    for (int i = 0; i < 70; ++i) accented += "e\xCC\x81";
    struct Row {
        std::string value;
        std::optional<std::string> membership;
    };
    const Row rows[] = {
        {R"("pro")", "pro"},
        {"\" \\t Pro Plus \\n\"", "Pro Plus"},
        {"\"\\u2003pro\\u2028\"", "pro"},  // em space and line separator
        {R"("   ")", std::nullopt},
        {R"("")", std::nullopt},
        {"42", std::nullopt},
        {"null", std::nullopt},
        {"\"" + seventy + "\"", seventy.substr(0, 60)},
        {"\"" + accented + "\"", accented.substr(0, 60 * 3)},
    };
    for (const Row& row : rows) {
        // isUnlimited keeps the record non-empty when the name is refused.
        const auto usage =
            usageOf(CursorUsageParser::parse(R"({"isUnlimited":true,"membershipType":)" + row.value + "}"));
        EXPECT_EQ(usage.membership, row.membership) << row.value;
    }

    const std::pair<const char*, std::optional<bool>> unlimited[] = {
        {"true", true},         {"false", false}, {"1", std::nullopt}, {"0", std::nullopt}, {R"("true")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [value, read] : unlimited) {
        const auto usage =
            usageOf(CursorUsageParser::parse(std::string(R"({"membershipType":"pro","isUnlimited":)") + value + "}"));
        EXPECT_EQ(usage.isUnlimited, read) << value;
    }
}

TEST(CursorUsageParserTest, DateReading) {
    struct Row {
        const char* value;
        std::optional<std::int64_t> seconds;
    };
    // Both range bounds are inclusive, in seconds and in milliseconds. ISO text needs a time and
    // an offset: a bare date or a time without a zone stays absent.
    const Row rows[] = {
        {"1714550400", 1714550400},
        {"1714550400000", 1714550400},
        {R"("1714550400")", 1714550400},
        {R"(" 1714550400000\t")", 1714550400},
        {"946684799", std::nullopt},
        {"946684800", 946684800},
        {"946684800000", 946684800},
        {"4102444800", 4102444800},
        {"4102444801", std::nullopt},
        {"100000000000", std::nullopt},  // 1e11 is still seconds: year 5138
        {"100000000001", std::nullopt},  // just above, milliseconds: 1973
        {"0", std::nullopt},
        {"-1714550400", std::nullopt},
        {R"("2024-05-01T08:00:00Z")", 1714550400},
        {R"("2024-05-01T08:00:00.000Z")", 1714550400},
        {R"("2024-05-01T05:00:00-03:00")", 1714550400},
        {R"("2024-05-01T22:00:00+14:00")", 1714550400},
        {R"("\t2024-05-01T08:00:00Z ")", 1714550400},
        {R"("2024-05-01T08:00:00Z\n")", std::nullopt},
        {R"("1990-01-01T00:00:00Z")", 631152000},  // ISO text takes no range check
        {R"("2024-05-01")", std::nullopt},
        {R"("2024-05-01T08:00:00")", std::nullopt},
        {R"("amanhã")", std::nullopt},
        {R"("")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {R"({"seconds":1714550400})", std::nullopt},
    };
    for (const Row& row : rows) {
        const std::string body = std::string(R"({"membershipType":"pro","billingCycleEnd":)") + row.value + "}";
        const auto cycleEnd = usageOf(CursorUsageParser::parse(body)).cycleEnd;
        EXPECT_EQ(cycleEnd, row.seconds ? std::optional(at(*row.seconds)) : std::nullopt) << row.value;
    }
    // A fraction of a second survives both ISO text and epoch numbers.
    const auto withMillis = usageOf(CursorUsageParser::parse(R"({"billingCycleEnd":"2024-05-01T08:00:00.250Z"})"));
    EXPECT_EQ(withMillis.cycleEnd, dateFromSecondsSince1970(1714550400.25));
    const auto fraction = usageOf(CursorUsageParser::parse(R"({"billingCycleEnd":1714550400.5})"));
    EXPECT_EQ(fraction.cycleEnd, dateFromSecondsSince1970(1714550400.5));
}

TEST(CursorUsageParserTest, ARepeatedKeyKeepsItsLastValue) {
    // The second "plan" replaces the first as a whole, and within it the last "used" wins.
    const auto usage = usageOf(CursorUsageParser::parse(
        R"({"membershipType":"free","membershipType":"pro","plan":{"used":1},"plan":{"used":2,"used":3}})"));
    EXPECT_EQ(usage.membership, "pro");
    EXPECT_EQ(usage.planUsed, 3);
}

TEST(CursorUsageParserTest, ExtractFromAnyValue) {
    // Non-objects give the default record rather than a failure.
    EXPECT_EQ(CursorUsageParser::extract(nlohmann::json::array()), CursorUsage{});
    EXPECT_EQ(CursorUsageParser::extract(nlohmann::json(42)), CursorUsage{});
    EXPECT_EQ(CursorUsageParser::extract(nlohmann::json::parse(R"({"billingCycleStart":1714550400})")).cycleStart,
              at(1714550400));
}

TEST(CursorUsageParserTest, ClassifiedByStatus) {
    const std::string good = R"({"membershipType":"pro"})";
    EXPECT_EQ(usageOf(CursorResponseClassifier::classify(200, good)).membership, "pro");
    EXPECT_EQ(failureOf(CursorResponseClassifier::classify(200, "")), CursorReadFailure::notJSON());
    EXPECT_EQ(failureOf(CursorResponseClassifier::classify(200, objectOfSize(CursorUsageParser::maxBytes + 1))),
              CursorReadFailure::tooLarge());
    for (int status : {401, 403}) {
        EXPECT_EQ(failureOf(CursorResponseClassifier::classify(status, good)),
                  CursorReadFailure::notAuthenticated(status));
    }
    // Status 0, every 2xx other than 200, redirects and errors all count as HTTP failures.
    for (int status : {0, 201, 204, 302, 404, 429, 500, 503}) {
        EXPECT_EQ(failureOf(CursorResponseClassifier::classify(status, good)), CursorReadFailure::http(status));
    }
    EXPECT_EQ(failureOf(CursorResponseClassifier::classify(500, bytesFromString(good))), CursorReadFailure::http(500));
}

TEST(CursorUsageParserTest, FailureReasons) {
    struct Row {
        CursorReadFailure failure;
        const char* reason;
        bool suggestsLogin;
    };
    const Row rows[] = {
        {CursorReadFailure::notAuthenticated(401), "a sessão expirou ou foi recusada (HTTP 401); entre de novo", true},
        {CursorReadFailure::notAuthenticated(403), "a sessão expirou ou foi recusada (HTTP 403); entre de novo", true},
        {CursorReadFailure::http(429), "o Cursor pediu para esperar (HTTP 429); tente mais tarde", false},
        {CursorReadFailure::http(500), "o Cursor respondeu HTTP 500", false},
        {CursorReadFailure::http(-1), "o Cursor respondeu HTTP -1", false},
        {CursorReadFailure::network("erro -1001"), "sem conexão ou tempo esgotado (erro -1001)", false},
        {CursorReadFailure::noSession(), "sem sessão salva; entre no Cursor de novo", true},
        {CursorReadFailure::notJSON(), "a resposta não é JSON", false},
        {CursorReadFailure::notObject(), "a resposta JSON não tem o formato esperado (não é um objeto)", false},
        {CursorReadFailure::noKnownFields(), "a resposta não tem nenhum campo conhecido (o formato pode ter mudado)",
         false},
        {CursorReadFailure::tooLarge(), "a resposta é grande demais", false},
        {CursorReadFailure::redirectBlocked(), "o Cursor redirecionou para fora de cursor.com (bloqueado)", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.failure.reason(), row.reason);
        EXPECT_EQ(row.failure.suggestsLogin(), row.suggestsLogin) << row.reason;
    }
    // Equality compares the kind of failure, not only the status or the message.
    EXPECT_NE(CursorReadFailure::http(401), CursorReadFailure::notAuthenticated(401));
    EXPECT_NE(CursorReadFailure::network("erro 0"), CursorReadFailure::network("erro -1001"));
}

// A cycle start alone does not count. Every other field counts once present, even when it is zero
// or a default Date.
TEST(CursorUsageParserTest, WhatCountsAsSomething) {
    CursorUsage usage;
    EXPECT_FALSE(usage.hasAnything());
    usage.cycleStart = at(1714550400);
    EXPECT_FALSE(usage.hasAnything());
    for (auto set : std::initializer_list<void (*)(CursorUsage&)>{
             [](CursorUsage& u) { u.membership = "pro"; }, [](CursorUsage& u) { u.isUnlimited = false; },
             [](CursorUsage& u) { u.planUsed = 0; }, [](CursorUsage& u) { u.planLimit = 0; },
             [](CursorUsage& u) { u.planPercent = 0; }, [](CursorUsage& u) { u.autoPercent = 0; },
             [](CursorUsage& u) { u.apiPercent = 0; }, [](CursorUsage& u) { u.onDemandUsedCents = 0; },
             [](CursorUsage& u) { u.onDemandLimitCents = 0; }, [](CursorUsage& u) { u.cycleEnd = Date{}; }}) {
        // Each setter runs on its own copy of the base record, so each field is tested alone.
        CursorUsage one = usage;
        set(one);
        EXPECT_TRUE(one.hasAnything());
    }
}

}  // namespace
}  // namespace kelo
