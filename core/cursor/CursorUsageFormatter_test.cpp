/*
 * Checks that the Cursor tab's texts come out right while the process uses a locale with a decimal
 * comma, where printf-style formatting would write "12,5". The fixture saves the process locale,
 * switches to the environment's locale or to pt_BR by name, and restores the saved locale after
 * each case. Most cases feed a table of rows through one formatter function and print the input on
 * failure. The last cases run a reply through CursorUsageParser::parse and then lines, and check
 * the failure title.
 */
#include "core/cursor/CursorUsageFormatter.hpp"

#include "core/cursor/CursorUsageParser.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace kelo {
namespace {

// Dereferences the parse result without a check, so every literal passed here must be a valid ISO
// date-time.
Date at(const char* iso) {
    return *text::parseISO8601(iso);
}

// Every case runs under the Brazilian locale (ctest sets LANG=pt_BR.UTF-8;
// run by hand, it is asked for by name), where printf would write "12,5".
class CursorUsageFormatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Passing nullptr only queries the locale. The returned text can be overwritten by the
        // next setlocale call, so it is copied into saved_ before anything is switched.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        saved_ = previous ? previous : "C";
        // An empty name takes the locale from the environment, such as LANG under ctest.
        // pt_BR.UTF-8 is asked for by name only when that fails or gives no comma. If neither
        // works, the cases run under whatever locale is left, and TheLocaleUsesADecimalComma
        // reports it.
        if (!std::setlocale(LC_ALL, "") || !commaLocale()) std::setlocale(LC_ALL, "pt_BR.UTF-8");
    }
    // Restores the saved locale so later suites in the same binary start from it.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    // localeconv reflects the LC_NUMERIC category currently set, so this reads the effect of the
    // setlocale calls in SetUp.
    static bool commaLocale() { return std::string(std::localeconv()->decimal_point) == ","; }

    const text::Calendar saoPaulo{"America/Sao_Paulo", "pt_BR"};

private:
    std::string saved_;
};

// Skips rather than fails when no comma locale could be set, so the other cases still run, and the
// skip shows that they proved less.
TEST_F(CursorUsageFormatterTest, TheLocaleUsesADecimalComma) {
    if (!commaLocale()) GTEST_SKIP() << "pt_BR.UTF-8 is not installed; the cases ran under the C locale";
    SUCCEED();
}

TEST_F(CursorUsageFormatterTest, Numbers) {
    // The integer path ends just below 1e9: 999999999 prints bare, while 1e9 and larger magnitudes
    // get one decimal. Negative zero prints as "0", without a sign.
    const std::pair<double, const char*> rows[] = {
        {500, "500"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {0.25, "0.2"},  // "%.1f" keeps the nearest, ties to even
        {2.5e-7, "0.0"},
        {123456789.75, "123456789.8"},
        {999999999, "999999999"},
        {-999999999, "-999999999"},
        {1e9, "1000000000.0"},
        {-1e9, "-1000000000.0"},
        {1e15, "1000000000000000.0"},
    };
    for (const auto& [value, shown] : rows) EXPECT_EQ(CursorUsageFormatter::number(value), shown) << value;
}

TEST_F(CursorUsageFormatterTest, PercentsAndDollars) {
    // 0.5 gives 1% and 12.5 gives 13%, so halves round away from zero. 998.5 reaches 999, and
    // anything above stays 999, infinity included. NaN and negatives give 0%.
    const std::pair<double, const char*> percents[] = {
        {-5, "0%"},
        {0, "0%"},
        {0.4, "0%"},
        {0.5, "1%"},
        {12.5, "13%"},
        {62.4, "62%"},
        {99.5, "100%"},
        {998.5, "999%"},
        {999.4, "999%"},
        {1500, "999%"},
        {2000, "999%"},
        {std::numeric_limits<double>::quiet_NaN(), "0%"},
        {std::numeric_limits<double>::infinity(), "999%"},
    };
    for (const auto& [value, shown] : percents) EXPECT_EQ(CursorUsageFormatter::percent(value), shown) << value;

    // Half a cent is expected to round up: 1234.5 cents shows as 12.35. Negative amounts keep the
    // sign after the currency mark.
    const std::pair<double, const char*> dollars[] = {
        {1234, "US$ 12.34"},           {0, "US$ 0.00"},     {5, "US$ 0.05"},       {5000, "US$ 50.00"},
        {123456789, "US$ 1234567.89"}, {-250, "US$ -2.50"}, {1234.5, "US$ 12.35"},
    };
    for (const auto& [cents, shown] : dollars) EXPECT_EQ(CursorUsageFormatter::dollars(cents), shown) << cents;
}

TEST_F(CursorUsageFormatterTest, DayAndMonthInTheCalendarsZone) {
    EXPECT_EQ(CursorUsageFormatter::dayMonth(at("2024-03-05T12:00:00Z"), saoPaulo), "05/03");
    // 02:30 UTC on 1 January is 23:30 on 31 December in Sao Paulo (UTC−3), so the day shown
    // follows the calendar's zone, not UTC.
    EXPECT_EQ(CursorUsageFormatter::dayMonth(at("2025-01-01T02:30:00Z"), saoPaulo), "31/12");
    EXPECT_EQ(CursorUsageFormatter::dayMonth(at("2025-01-01T02:30:00Z"), text::Calendar("UTC", "pt_BR")), "01/01");
    // A calendar that cannot tell (here one moved away) gives zeros.
    text::Calendar moved("UTC", "pt_BR");
    // After the move, moved is in whatever state Calendar's move leaves it. The expectations below
    // are what pin down that it then yields no date components.
    const text::Calendar taken = std::move(moved);
    EXPECT_EQ(CursorUsageFormatter::dayMonth(at("2024-03-05T12:00:00Z"), moved), "00/00");
    // The cycle ends four days after now, yet the line reads "hoje". This shows that the day
    // count, not only the date text, comes from the calendar.
    EXPECT_EQ(CursorUsageFormatter::resetLine(at("2024-03-09T12:00:00Z"), at("2024-03-05T12:00:00Z"), moved),
              "O ciclo renova hoje (00/00)");
}

TEST_F(CursorUsageFormatterTest, LastRead) {
    const Date now = at("2024-05-10T15:00:00Z");
    EXPECT_EQ(CursorUsageFormatter::lastRead(std::nullopt, now), "nunca lido");
    // Whole minutes and hours are counted by truncation: 59.9 s is still under a minute, and 3599
    // s is 59 min. A reading in the future counts as just now.
    const std::pair<double, const char*> rows[] = {
        {0, "lido agora há pouco"},     {59, "lido agora há pouco"}, {59.9, "lido agora há pouco"},
        {60, "lido há 1 min"},          {3599, "lido há 59 min"},    {3600, "lido há 1 h"},
        {86399, "lido há 23 h"},        {86400, "lido há 1 dia(s)"}, {40 * 86400 + 5, "lido há 40 dia(s)"},
        {-3600, "lido agora há pouco"},  // a reading in the future
    };
    for (const auto& [ago, shown] : rows) {
        // Subtracting ago seconds from now puts the reading that far in the past.
        EXPECT_EQ(CursorUsageFormatter::lastRead(addingSeconds(now, -ago), now), shown) << ago;
    }
}

TEST_F(CursorUsageFormatterTest, ResetLine) {
    const Date now = at("2024-05-10T15:00:00Z");  // 12:00 in Sao Paulo
    // Without a cycle end there is no line at all, not an empty string.
    EXPECT_EQ(CursorUsageFormatter::resetLine(std::nullopt, now, saoPaulo), std::nullopt);
    struct Row {
        const char* zone;
        const char* now;
        const char* cycleEnd;
        const char* line;
    };
    // Sao Paulo midnight is 03:00Z, so 02:59Z on 11 May is still 10 May locally ("hoje") and
    // 03:00Z is 11 May ("amanhã"). 2024-06-01T00:00Z is 21:00 on 31 May locally, 21 calendar days
    // after 10 May. Days are counted between local dates, not in 24-hour spans.
    const Row rows[] = {
        {"America/Sao_Paulo", "2024-05-10T15:00:00Z", "2024-05-10T03:00:00Z", "O ciclo renova hoje (10/05)"},
        {"America/Sao_Paulo", "2024-05-10T15:00:00Z", "2024-05-11T02:59:00Z", "O ciclo renova hoje (10/05)"},
        {"America/Sao_Paulo", "2024-05-10T15:00:00Z", "2024-05-11T03:00:00Z", "O ciclo renova amanhã (11/05)"},
        {"America/Sao_Paulo", "2024-05-10T15:00:00Z", "2024-06-01T00:00:00Z", "O ciclo renova em 21 dias (31/05)"},
        {"America/Sao_Paulo", "2024-05-10T15:00:00Z", "2024-05-10T02:59:00Z",
         "O ciclo terminou em 09/05; os números podem estar velhos"},
        {"America/Sao_Paulo", "2024-05-10T15:00:00Z", "2024-04-01T00:00:00Z",
         "O ciclo terminou em 31/03; os números podem estar velhos"},
        // 23:30 before the spring-forward night to 00:30 two days on: 47 hours, two days.
        {"America/New_York", "2024-03-10T04:30:00Z", "2024-03-11T04:30:00Z", "O ciclo renova em 2 dias (11/03)"},
        {"America/New_York", "2024-03-10T04:30:00Z", "2024-03-10T05:30:00Z", "O ciclo renova amanhã (10/03)"},
        // The fall-back day has 25 hours and is still today.
        {"America/New_York", "2024-11-03T04:30:00Z", "2024-11-04T04:30:00Z", "O ciclo renova hoje (03/11)"},
        // Sao Paulo's 2018 change skipped midnight: that day began at 01:00.
        {"America/Sao_Paulo", "2018-11-03T15:00:00Z", "2018-11-04T03:30:00Z", "O ciclo renova amanhã (04/11)"},
    };
    // A calendar is built per row because the rows use different zones.
    for (const Row& row : rows) {
        EXPECT_EQ(CursorUsageFormatter::resetLine(at(row.cycleEnd), at(row.now), text::Calendar(row.zone, "pt_BR")),
                  row.line)
            << row.zone << " " << row.now << " → " << row.cycleEnd;
    }
}

TEST_F(CursorUsageFormatterTest, LinesOfPartialRecords) {
    const Date now = at("2024-05-10T15:00:00Z");
    // Default-constructs a record and applies the row's setter, so each row names only the fields
    // it sets.
    const auto with = [](auto set) {
        CursorUsage usage;
        set(usage);
        return usage;
    };
    struct Row {
        const char* what;
        CursorUsage usage;
        std::vector<std::string> lines;
    };
    // A limit alone or a spending limit alone gives no line. A used value with a zero limit shows
    // "5 de 0" without a percent. When a percent is present it replaces the used amount. A cycle
    // start alone gives nothing.
    const Row rows[] = {
        {"nothing", CursorUsage{}, {}},
        {"unlimited", with([](CursorUsage& u) { u.isUnlimited = true; }), {"Sem limite de uso informado"}},
        {"limited", with([](CursorUsage& u) { u.isUnlimited = false; }), {}},
        {"used and limit without a percent",
         with([](CursorUsage& u) { u.planUsed = 5, u.planLimit = 0; }),
         {"Usado: 5 de 0"}},
        {"used with a percent",
         with([](CursorUsage& u) { u.planUsed = 12.5, u.planPercent = 40; }),
         {"Usado: 40% do plano"}},
        {"used alone", with([](CursorUsage& u) { u.planUsed = 12.5; }), {"Usado: 12.5"}},
        {"percent alone", with([](CursorUsage& u) { u.planPercent = 7.2; }), {"Usado: 7% do plano"}},
        {"limit alone", with([](CursorUsage& u) { u.planLimit = 500; }), {}},
        {"spending limit alone", with([](CursorUsage& u) { u.onDemandLimitCents = 5000; }), {}},
        {"spending alone", with([](CursorUsage& u) { u.onDemandUsedCents = 100; }), {"On-demand: US$ 1.00"}},
        {"a past cycle end alone",
         with([](CursorUsage& u) { u.cycleEnd = *text::parseISO8601("2024-05-09T12:00:00Z"); }),
         {"O ciclo terminou em 09/05; os números podem estar velhos"}},
        {"a cycle start alone",
         with([](CursorUsage& u) { u.cycleStart = *text::parseISO8601("2024-05-01T00:00:00Z"); }),
         {}},
    };
    for (const Row& row : rows) EXPECT_EQ(CursorUsageFormatter::lines(row.usage, now, saoPaulo), row.lines) << row.what;
}

// The road a reply takes to the tab, under the comma locale.
TEST_F(CursorUsageFormatterTest, AParsedReplyAsLines) {
    // 312/500 gives 62.4, shown as 62%. Auto's 4.5 rounds to 5%, and the API percent, sent as the
    // text "12.25", shows as 12%.
    const auto outcome = CursorUsageParser::parse(R"({
        "membershipType": "pro", "isUnlimited": false,
        "billingCycleStart": "2024-05-01T00:00:00.000Z", "billingCycleEnd": "2024-06-01T00:00:00.000Z",
        "individualUsage": {
            "plan": {"used": 312, "limit": 500, "autoPercentUsed": 4.5, "apiPercentUsed": "12.25"},
            "onDemand": {"used": 1234, "limit": 5000}
        }
    })");
    // ASSERT stops the case here, so std::get below never sees a failure.
    ASSERT_TRUE(std::holds_alternative<CursorUsage>(outcome));
    EXPECT_EQ(CursorUsageFormatter::lines(std::get<CursorUsage>(outcome), at("2024-05-10T15:00:00Z"), saoPaulo),
              (std::vector<std::string>{"Plano: pro", "Usado: 312 de 500 (62%)", "Auto: 5%", "API: 12%",
                                        "On-demand: US$ 12.34 de US$ 50.00", "O ciclo renova em 21 dias (31/05)"}));
}

TEST_F(CursorUsageFormatterTest, UnreadableTitle) {
    // The title is the failure's reason between "Não consegui ler: " and a final period.
    EXPECT_EQ(CursorUsageFormatter::unreadableTitle(CursorReadFailure::http(500)),
              "Não consegui ler: o Cursor respondeu HTTP 500.");
    EXPECT_EQ(CursorUsageFormatter::unreadableTitle(CursorReadFailure::noSession()),
              "Não consegui ler: sem sessão salva; entre no Cursor de novo.");
}

}  // namespace
}  // namespace kelo
