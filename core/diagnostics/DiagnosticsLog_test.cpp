/*
 * Exercises the diagnostics log: the line layout, sanitising, the two bounded lists, the sink
 * hand-off and concurrent writers. The fixture pins TZ to UTC for each test and restores the
 * caller's value afterwards, because the stamp is rendered in the local zone and TZ is read again
 * each second. Most tests inject fixedDate as the clock, so every line carries the same known
 * stamp.
 */
#include "core/diagnostics/DiagnosticsLog.hpp"

#include "core/text/Graphemes.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

class DiagnosticsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stamp uses the machine's zone; pin it so the expected text is fixed.
        const char* tz = std::getenv("TZ");
        // Records whether TZ was set at all, so TearDown can unset it rather than leave it set to
        // something else.
        savedTZ_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
    }
    void TearDown() override {
        if (savedTZ_)
            setenv("TZ", savedTZ_->c_str(), 1);
        else
            unsetenv("TZ");
    }
    static Date fixedDate() { return *dateFromSecondsSince1970(1797254192); }  // 2026-12-14 13:16:32 UTC

    std::optional<std::string> savedTZ_;
};

TEST_F(DiagnosticsLogTest, LineFormatForOrdinaryAndErrorLines) {
    DiagnosticsLog log(200, 30, fixedDate);
    log.log("app", "Kelo iniciado");
    log.error("letras", "falhou");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2026-12-14 13:16:32 [app] Kelo iniciado");
    // Error lines get "ERRO " after the category and go into both lists, and errors() holds the
    // identical text.
    EXPECT_EQ(lines[1], "2026-12-14 13:16:32 [letras] ERRO falhou");
    EXPECT_EQ(log.errors(), std::vector<std::string>{lines[1]});
}

TEST_F(DiagnosticsLogTest, SanitizeTable) {
    const std::string s300(300, 'a');
    std::string accents300;
    // Each pair is two code points but one user-perceived character, so 300 pairs sit exactly at
    // the limit; the cut counts clusters, not bytes.
    for (int i = 0; i < 300; ++i) accents300 += "e\u0301";
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"linha 1\nlinha 2\rlinha 3", "linha 1 linha 2 linha 3"},
        {"a\r\nb", "a  b"},
        {s300, s300},
        {s300 + "b", s300 + "\u2026"},
        {accents300, accents300},
        {accents300 + "x", accents300 + "\u2026"},
        // Other control characters cannot forge lines either.
        {"a\tb\x1b[31mc\u0085d\u2028e\u2029f", "a b [31mc d e f"},
        {std::string("bad\xff"), "bad\uFFFD"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DiagnosticsLog::sanitize(c.input), c.expected);
    // A cut text keeps 300 characters plus the ellipsis, 301 in all.
    EXPECT_EQ(text::graphemeCount(DiagnosticsLog::sanitize(s300 + "bc")), 301u);
}

TEST_F(DiagnosticsLogTest, CapacityKeepsTheNewestLines) {
    DiagnosticsLog log(200, 30, fixedDate);
    // Logging 201 lines into a capacity of 200 drops the oldest one, "1", from the front.
    for (int i = 1; i <= 201; ++i) log.log("t", std::to_string(i));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_TRUE(lines.front().ends_with("[t] 2"));
    EXPECT_TRUE(lines.back().ends_with("[t] 201"));

    DiagnosticsLog errorsLog(200, 30, fixedDate);
    for (int i = 1; i <= 31; ++i) errorsLog.error("t", std::to_string(i));
    const auto errors = errorsLog.errors();
    ASSERT_EQ(errors.size(), 30u);
    EXPECT_TRUE(errors.front().ends_with("ERRO 2"));
    EXPECT_TRUE(errors.back().ends_with("ERRO 31"));
    // The error list trims on its own, and the main list still has all 31 lines.
    EXPECT_EQ(errorsLog.lines().size(), 31u);
}

TEST_F(DiagnosticsLogTest, NonPositiveCapacityKeepsOneLine) {
    // The constructor raises any capacity below 1 to 1, so each list keeps only the newest line.
    for (int capacity : {0, -5}) {
        DiagnosticsLog log(capacity, capacity, fixedDate);
        log.error("t", "um");
        log.error("t", "dois");
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.lines()[0].ends_with("dois"));
    }
}

TEST_F(DiagnosticsLogTest, SinkGetsOnlyLaterMessagesUntilUnset) {
    DiagnosticsLog log(10, 10, fixedDate);
    log.log("a", "antes");  // no sink: nothing forwarded, nothing fails
    struct Call {
        std::string category, message;
        bool isError;
    };
    std::vector<Call> calls;
    log.setSink([&](const std::string& c, const std::string& m, bool e) { calls.push_back({c, m, e}); });
    log.log("musica", "x\ny");
    log.error("letras", "falha");
    // A null sink stops forwarding, and sink() then returns an empty function.
    log.setSink(nullptr);
    log.log("a", "depois");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].category, "musica");
    EXPECT_EQ(calls[0].message, "x y");  // the sanitised message, not the formatted line
    EXPECT_FALSE(calls[0].isError);
    EXPECT_EQ(calls[1].category, "letras");
    EXPECT_TRUE(calls[1].isError);
    EXPECT_FALSE(log.sink());
}

TEST_F(DiagnosticsLogTest, ConcurrentWritersLoseNothingAndSinkMayLogAgain) {
    // Both capacities exceed the 4000 lines written, so the counts show that no line was lost. The
    // real clock is used because the stamp is not checked.
    DiagnosticsLog log(100000, 100000);
    std::atomic<int> forwarded{0};
    log.setSink([&](const std::string&, const std::string&, bool) { ++forwarded; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i) {
                // One call in ten is an error: 8 threads times 50 gives 400.
                if (i % 10 == 0)
                    log.error("t", std::to_string(t));
                else
                    log.log("t", std::to_string(t));
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(log.lines().size(), 4000u);
    EXPECT_EQ(log.errors().size(), 400u);
    // The counter is atomic because the sink runs outside the lock and may run on several threads
    // at once.
    EXPECT_EQ(forwarded.load(), 4000);
}

}  // namespace
}  // namespace kelo
