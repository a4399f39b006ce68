/*
 * Pins the retry policy's numbers: constructor clamping, the delay table across outcomes,
 * Retry-After and jitter, and the back-off table's ends. It also covers Retry-After reading under
 * a comma locale, which transport codes are transient, the automatic re-check limit, the log
 * text's rounding, and which failures the error gate hides. Each table test loops over its cases
 * and tags failures with the inputs, so a broken row can be found from the output.
 */
#include "core/lyrics/LyricsRetryPolicy.hpp"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using Outcome = LyricsRetryOutcome;

TEST(LyricsRetryPolicyTest, InitialiserClampsOnlyTheCounts) {
    const LyricsRetryPolicy policy(0, {}, 10, 0.3, 60, -2);
    EXPECT_EQ(policy.maxAttempts, 1);
    EXPECT_EQ(policy.maxAutoRechecks, 0);
    // The default constructor must equal these explicit values, so changing a default field
    // without updating this row fails the test.
    EXPECT_EQ(LyricsRetryPolicy(), LyricsRetryPolicy(4, {0.5, 1.5, 4.0}, 10, 0.3, 60, 3));
}

TEST(LyricsRetryPolicyTest, DelayTable) {
    const LyricsRetryPolicy policy;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int attempt;
        Outcome outcome;
        std::optional<double> retryAfter;
        double jitter;
        std::optional<double> wait;
    };
    // Each row reads: failed attempt, outcome, Retry-After, jitter, expected wait or none. For
    // example, 429 with jitter 0.1 waits 0.5 × 1.1 = 0.55, and a Retry-After of 0 with jitter 0.3
    // stays 0 because the jitter multiplies the base.
    const std::vector<Case> cases = {
        {1, Outcome::http(503), std::nullopt, 0, 0.5},
        {2, Outcome::http(500), std::nullopt, 0, 1.5},
        {3, Outcome::http(599), std::nullopt, 0, 4.0},
        {4, Outcome::http(503), std::nullopt, 0, std::nullopt},  // the last attempt
        {0, Outcome::http(503), std::nullopt, 0, std::nullopt},
        {-1, Outcome::http(503), std::nullopt, 0, std::nullopt},
        {1, Outcome::http(429), std::nullopt, 0.1, 0.55},
        {1, Outcome::http(404), std::nullopt, 0, std::nullopt},
        {1, Outcome::http(400), std::nullopt, 0, std::nullopt},
        {1, Outcome::http(301), std::nullopt, 0, std::nullopt},
        {1, Outcome::http(600), std::nullopt, 0, std::nullopt},
        {1, Outcome::network(URLErrorCode::timedOut), std::nullopt, 0, 0.5},
        {1, Outcome::network(URLErrorCode::networkConnectionLost), std::nullopt, 0, 0.5},
        {1, Outcome::network(URLErrorCode::notConnectedToInternet), std::nullopt, 0, std::nullopt},
        {1, Outcome::network(URLErrorCode::cancelled), std::nullopt, 0, std::nullopt},
        {1, Outcome::other(), std::nullopt, 0, std::nullopt},
        // Retry-After: taken up to the cap, beyond it no retry; unusable values fall back to the table.
        {1, Outcome::http(429), 10.0, 0, 10.0},
        {1, Outcome::http(429), 10.5, 0, std::nullopt},
        {1, Outcome::http(503), 2.0, 0.3, 2.6},
        {1, Outcome::http(503), 0.0, 0.3, 0.0},
        {2, Outcome::http(503), -3.0, 0, 1.5},
        {2, Outcome::http(503), nan, 0, 1.5},
        {2, Outcome::http(503), inf, 0, 1.5},
        // Jitter limited to 0…0.3; not finite counts as 0.
        {1, Outcome::http(503), std::nullopt, 0.9, 0.65},
        {1, Outcome::http(503), std::nullopt, -0.2, 0.5},
        {1, Outcome::http(503), std::nullopt, nan, 0.5},
        {1, Outcome::http(503), std::nullopt, inf, 0.5},
    };
    for (const Case& c : cases) {
        const std::optional<double> wait = policy.delay(c.attempt, c.outcome, c.retryAfter, c.jitter);
        // ASSERT on presence ends the row before an absent wait is dereferenced; EXPECT_NEAR then
        // allows for binary rounding in products such as 2 × 1.3.
        ASSERT_EQ(wait.has_value(), c.wait.has_value()) << "attempt " << c.attempt << " status " << c.outcome.status
                                                        << " code " << static_cast<int>(c.outcome.code);
        if (wait) { EXPECT_NEAR(*wait, *c.wait, 1e-12) << "attempt " << c.attempt << " status " << c.outcome.status; }
    }
}

TEST(LyricsRetryPolicyTest, BackoffTableEnds) {
    // With 6 attempts the 3-entry table runs out: attempts 4 and 5 reuse 4.0, and attempt 6, the
    // last, gets none.
    const LyricsRetryPolicy six(6, {0.5, 1.5, 4.0}, 10, 0.3, 60, 3);
    EXPECT_EQ(six.delay(4, Outcome::http(503), std::nullopt, 0), 4.0);
    EXPECT_EQ(six.delay(5, Outcome::http(503), std::nullopt, 0), 4.0);
    EXPECT_EQ(six.delay(6, Outcome::http(503), std::nullopt, 0), std::nullopt);

    // An empty table falls back to a base of 1 s for every retryable attempt.
    const LyricsRetryPolicy empty(4, {}, 10, 0.3, 60, 3);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(empty.delay(attempt, Outcome::http(500), std::nullopt, 0), 1.0);
    }
}

TEST(LyricsRetryPolicyTest, RetryAfterReading) {
    // Machine text: a comma locale must not change how "1.5" reads.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied at once because the next setlocale call may overwrite the buffer the
    // returned pointer refers to.
    const std::string saved = previous ? previous : "C";
    const bool commaLocale = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
    const std::vector<std::pair<std::optional<std::string>, std::optional<double>>> cases = {
        {std::nullopt, std::nullopt},
        {"2", 2.0},
        {" \t2\t ", 2.0},
        {"0", 0.0},
        {"1.5", 1.5},
        {"1,5", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
        {"soon", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"2 s", std::nullopt},
        {"\n2", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        EXPECT_EQ(LyricsRetryPolicy::parseRetryAfter(text), seconds) << text.value_or("(absent)");
    }
    std::setlocale(LC_ALL, saved.c_str());
    // The skip comes after the locale is restored, so the cases have still run under the current
    // locale and only the comma-locale claim remains unproven.
    if (!commaLocale) GTEST_SKIP() << "pt_BR.UTF-8 is not installed; read under the C locale only";
}

TEST(LyricsRetryPolicyTest, TransientCodes) {
    for (URLErrorCode code :
         {URLErrorCode::timedOut, URLErrorCode::networkConnectionLost, URLErrorCode::cannotConnectToHost,
          URLErrorCode::cannotFindHost, URLErrorCode::dnsLookupFailed}) {
        EXPECT_TRUE(LyricsRetryPolicy::isTransient(code)) << static_cast<int>(code);
    }
    // The non-transient examples include notConnectedToInternet, so being offline is not retried
    // by delay either.
    for (URLErrorCode code : {URLErrorCode::notConnectedToInternet, URLErrorCode::cancelled, URLErrorCode::unknown,
                              URLErrorCode::secureConnectionFailed, URLErrorCode::badURL}) {
        EXPECT_FALSE(LyricsRetryPolicy::isTransient(code)) << static_cast<int>(code);
    }
}

TEST(LyricsRetryPolicyTest, AutomaticRecheck) {
    const LyricsRetryPolicy policy;
    // The test expects a timeout and rate limiting to earn a re-check like 503 does, while 404,
    // offline and decoding failures never do; a count of 3 reaches the default limit.
    EXPECT_EQ(policy.autoRecheckDelay(LyricsFailure::serverError(503), 0), 60.0);
    EXPECT_EQ(policy.autoRecheckDelay(LyricsFailure::timeout(), 2), 60.0);
    EXPECT_EQ(policy.autoRecheckDelay(LyricsFailure::rateLimited(), 3), std::nullopt);
    EXPECT_EQ(policy.autoRecheckDelay(LyricsFailure::serverError(404), 0), std::nullopt);
    EXPECT_EQ(policy.autoRecheckDelay(LyricsFailure::offline(), 0), std::nullopt);
    EXPECT_EQ(policy.autoRecheckDelay(LyricsFailure::decoding(), 0), std::nullopt);
}

TEST(LyricsRetryEventTest, LogText) {
    struct Case {
        LyricsRetryEvent event;
        std::string text;
    };
    // Wait texts keep one decimal of the rounded milliseconds: 12.34 gives "12,3", 0.04999 rounds
    // to 50 ms and gives "0,0", and 0.0995 rounds to 100 ms and gives "0,1".
    const std::vector<Case> cases = {
        {{1, 4, Outcome::http(503), 0.5}, "tentativa 1/4 falhou (HTTP 503); nova tentativa em 0,5 s"},
        {{4, 4, Outcome::network(URLErrorCode::timedOut), std::nullopt},
         "tentativa 4/4 falhou (timeout); sem nova tentativa"},
        {{2, 4, Outcome::network(URLErrorCode::networkConnectionLost), 1.96},
         "tentativa 2/4 falhou (rede (-1005)); nova tentativa em 1,9 s"},
        {{1, 4, Outcome::other(), 0.04999}, "tentativa 1/4 falhou (outro erro); nova tentativa em 0,0 s"},
        {{3, 4, Outcome::http(429), 12.34}, "tentativa 3/4 falhou (HTTP 429); nova tentativa em 12,3 s"},
        {{1, 4, Outcome::http(500), 0.0995}, "tentativa 1/4 falhou (HTTP 500); nova tentativa em 0,1 s"},
        {{1, 4, Outcome::http(500), 0.0}, "tentativa 1/4 falhou (HTTP 500); nova tentativa em 0,0 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.event.logText(), c.text);
}

TEST(LyricsErrorGateTest, HidesOnlyCancellations) {
    EXPECT_FALSE(LyricsErrorGate::shouldShowError(std::nullopt, false));
    EXPECT_FALSE(LyricsErrorGate::shouldShowError(LyricsFailure::offline(), true));
    // Only the exact reason "cancelada" is hidden; an other-kind failure with any other reason is
    // shown.
    EXPECT_FALSE(LyricsErrorGate::shouldShowError(LyricsFailure::other("cancelada"), false));
    EXPECT_TRUE(LyricsErrorGate::shouldShowError(LyricsFailure::other("erro inesperado"), false));
    EXPECT_TRUE(LyricsErrorGate::shouldShowError(LyricsFailure::serverError(503), false));
}

}  // namespace
}  // namespace kelo
