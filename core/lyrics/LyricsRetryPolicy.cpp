/*
 * Decides when a failed lyrics request is repeated and how long to wait before the next attempt.
 * It reads the Retry-After header, chooses when a server-side failure gets an automatic re-check,
 * and writes the Portuguese log line for one retry event. delay first asks isRetryable, which
 * defers transport codes to isTransient; it then takes its base from Retry-After or the back-off
 * table and stretches it by the clamped jitter. The policy holds only configuration, and every
 * method is const or static.
 */
#include "core/lyrics/LyricsRetryPolicy.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

std::string outcomeText(const LyricsRetryOutcome& outcome) {
    switch (outcome.kind) {
        case LyricsRetryOutcome::Kind::http:
            return "HTTP " + text::formatInteger(outcome.status);
        case LyricsRetryOutcome::Kind::network:
            if (outcome.code == URLErrorCode::timedOut) return "timeout";
            // Network codes other than a timeout print the enum's integer value.
            return "rede (" + text::formatInteger(static_cast<int>(outcome.code)) + ")";
        case LyricsRetryOutcome::Kind::other:
            return "outro erro";
    }
    return "outro erro";
}

// One decimal with a comma, further digits dropped: 1.96 → "1,9". Integer maths
// on the rounded milliseconds, so no locale and no binary fraction gets in the way.
std::string waitText(double seconds) {
    // The wait is rounded, not truncated, to milliseconds first: 0.0995 s becomes 100 ms and
    // prints "0,1", while 1.96 s is 1960 ms and prints "1,9". When rounding gives no value, the
    // shortest plain form is used instead.
    const std::optional<std::int64_t> milliseconds = roundedInt64(seconds * 1000);
    if (!milliseconds) return text::formatShortest(seconds);
    const std::int64_t m = *milliseconds;
    // The magnitude is taken in unsigned arithmetic, so the most negative value negates without
    // overflow.
    const std::uint64_t magnitude = m < 0 ? 0 - static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m);
    return (m < 0 ? "-" : "") + text::formatUnsigned(magnitude / 1000) + "," +
           text::formatUnsigned((magnitude % 1000) / 100);
}

bool isTransientFailure(const LyricsFailure& failure) {
    return failure.isServerSide();
}

}  // namespace

std::string LyricsRetryEvent::logText() const {
    std::string text = "tentativa " + text::formatInteger(failedAttempt) + "/" + text::formatInteger(maxAttempts) +
                       " falhou (" + outcomeText(outcome) + ")";
    if (wait) {
        text += "; nova tentativa em " + waitText(*wait) + " s";
    } else {
        text += "; sem nova tentativa";
    }
    return text;
}

LyricsRetryPolicy::LyricsRetryPolicy(int maxAttempts, std::vector<double> backoff, double retryAfterCap,
                                     double maxJitter, double negativeCacheTTL, int maxAutoRechecks)
    : maxAttempts(std::max(maxAttempts, 1)),
      backoff(std::move(backoff)),
      retryAfterCap(retryAfterCap),
      maxJitter(maxJitter),
      negativeCacheTTL(negativeCacheTTL),
      maxAutoRechecks(std::max(maxAutoRechecks, 0)) {}

std::optional<double> LyricsRetryPolicy::delay(int failedAttempt, const LyricsRetryOutcome& outcome,
                                               std::optional<double> retryAfter, double jitter) const {
    // With 4 attempts, only failed attempts 1 to 3 can be followed by another; an attempt number
    // of 0 or less never is.
    if (failedAttempt < 1 || failedAttempt >= maxAttempts) return std::nullopt;
    if (!isRetryable(outcome)) return std::nullopt;

    double base = 1;
    if (retryAfter && std::isfinite(*retryAfter) && *retryAfter >= 0) {
        // A Retry-After equal to the cap is still taken (10 gives 10 s); above the cap the retries
        // end rather than falling back to the table.
        if (*retryAfter > retryAfterCap) return std::nullopt;
        base = *retryAfter;
    } else if (!backoff.empty()) {
        // The check above guarantees an attempt of 1 or more, so the index never underflows. Past
        // the table's end its last entry repeats: attempt 5 with a 3-entry table uses index 2.
        const std::size_t index = std::min(static_cast<std::size_t>(failedAttempt), backoff.size()) - 1;
        base = backoff[index];
    }
    // For example, jitter 0.9 with maxJitter 0.3 gives 0.5 × 1.3 = 0.65 s; negative or non-finite
    // jitter adds nothing.
    const double fraction = std::isfinite(jitter) ? std::max(0.0, std::min(jitter, maxJitter)) : 0.0;
    return base * (1 + fraction);
}

std::optional<double> LyricsRetryPolicy::parseRetryAfter(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string_view text = *value;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Only spaces and tabs are trimmed, so a leading newline leaves the text unreadable and the
    // result is none.
    const std::optional<double> seconds = text::parseDouble(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return std::nullopt;
    return *seconds;
}

bool LyricsRetryPolicy::isTransient(URLErrorCode code) {
    switch (code) {
        case URLErrorCode::timedOut:
        case URLErrorCode::networkConnectionLost:
        case URLErrorCode::cannotConnectToHost:
        case URLErrorCode::cannotFindHost:
        case URLErrorCode::dnsLookupFailed:
            return true;
        default:
            return false;
    }
}

bool LyricsRetryPolicy::isRetryable(const LyricsRetryOutcome& outcome) const {
    switch (outcome.kind) {
        case LyricsRetryOutcome::Kind::http:
            // Only exactly 429 and 500 to 599 qualify; statuses such as 404 or 600 end the
            // retries.
            return outcome.status == 429 || (outcome.status >= 500 && outcome.status <= 599);
        case LyricsRetryOutcome::Kind::network:
            return isTransient(outcome.code);
        case LyricsRetryOutcome::Kind::other:
            return false;
    }
    return false;
}

std::optional<double> LyricsRetryPolicy::autoRecheckDelay(const LyricsFailure& failure, int recheckCount) const {
    // recheckCount is the number of re-checks already made: with 3 allowed, counts 0 to 2 wait
    // negativeCacheTTL and count 3 gets none.
    if (!isTransientFailure(failure) || recheckCount >= maxAutoRechecks) return std::nullopt;
    return negativeCacheTTL;
}

bool LyricsErrorGate::shouldShowError(const std::optional<LyricsFailure>& failure, bool cancelled) {
    if (!failure || cancelled) return false;
    // Besides the explicit cancel flag, an other-kind failure whose reason is exactly "cancelada"
    // also counts as a cancellation and stays hidden.
    return !(failure->kind == LyricsFailure::Kind::other && failure->reason == "cancelada");
}

}  // namespace kelo
