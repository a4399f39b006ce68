#pragma once

#include "core/lyrics/LyricsFailure.hpp"
#include "core/support/URLError.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// What went wrong in one request attempt.
struct LyricsRetryOutcome {
    enum class Kind { http, network, other };

    Kind kind = Kind::other;
    int status = 0;  // http
    URLErrorCode code = URLErrorCode::unknown;  // network

    static LyricsRetryOutcome http(int status) { return {Kind::http, status, URLErrorCode::unknown}; }
    static LyricsRetryOutcome network(URLErrorCode code) { return {Kind::network, 0, code}; }
    static LyricsRetryOutcome other() { return {}; }

    bool operator==(const LyricsRetryOutcome&) const = default;
};

// One retry decision, as the client reports it to its hook.
struct LyricsRetryEvent {
    int failedAttempt = 1;  // from 1
    int maxAttempts = 1;
    LyricsRetryOutcome outcome;
    std::optional<double> wait;  // seconds until the next attempt; none when there is none

    // "tentativa 1/4 falhou (HTTP 503); nova tentativa em 0,5 s",
    // "tentativa 4/4 falhou (timeout); sem nova tentativa".
    std::string logText() const;

    bool operator==(const LyricsRetryEvent&) const = default;
};

// When a failed lyrics request is repeated, and when a transient failure is
// looked up again on its own.
struct LyricsRetryPolicy {
    int maxAttempts = 4;  // requests per call, the first included
    std::vector<double> backoff = {0.5, 1.5, 4.0};  // seconds after failed attempt 1, 2, 3…
    double retryAfterCap = 10;  // a longer Retry-After ends the retries
    double maxJitter = 0.3;  // largest fraction added to a wait
    double negativeCacheTTL = 60;  // seconds a transient failure is remembered; wait before a re-check
    int maxAutoRechecks = 3;

    // The system's values.
    LyricsRetryPolicy() = default;
    // Stores every value as given, except that fewer than 1 attempt becomes 1 and
    // fewer than 0 re-checks becomes 0.
    LyricsRetryPolicy(int maxAttempts, std::vector<double> backoff, double retryAfterCap, double maxJitter,
                      double negativeCacheTTL, int maxAutoRechecks);

    // Seconds to wait before the next attempt, or none to stop. A usable
    // Retry-After (finite, not negative) is the base unless it passes the cap;
    // otherwise the back-off table (its last entry reused, 1 s when empty). The
    // jitter, limited to 0…maxJitter (not finite: 0), stretches the base.
    std::optional<double> delay(int failedAttempt, const LyricsRetryOutcome& outcome, std::optional<double> retryAfter,
                                double jitter) const;

    // The header's value as seconds: blanks and tabs trimmed, a decimal number
    // (with a point, whatever the locale), finite and not negative. The date form gives none.
    static std::optional<double> parseRetryAfter(const std::optional<std::string>& value);

    // Timed out, connection lost, cannot connect, cannot find host, DNS failure.
    static bool isTransient(URLErrorCode code);
    // HTTP 429 and 5xx, and the transient transport codes.
    bool isRetryable(const LyricsRetryOutcome& outcome) const;

    // The wait before the automatic re-check of a transient failure, while re-checks remain.
    std::optional<double> autoRecheckDelay(const LyricsFailure& failure, int recheckCount) const;

    bool operator==(const LyricsRetryPolicy&) const = default;
};

// Whether a failed lookup is shown to the user: never a cancellation.
namespace LyricsErrorGate {
bool shouldShowError(const std::optional<LyricsFailure>& failure, bool cancelled);
}  // namespace LyricsErrorGate

}  // namespace kelo
