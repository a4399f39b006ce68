#pragma once

#include "core/support/Date.hpp"

#include <map>
#include <optional>
#include <string>

namespace kelo {

namespace AutomationProbeTiming {

// How long a caller waits for the permission answer.
inline constexpr double silentTimeout = 3.0;
inline constexpr double consentTimeout = 10.0;  // the system may be showing its prompt
// The "with timeout" block around every script.
inline constexpr int scriptTimeoutSeconds = 6;

double timeout(bool askUserIfNeeded);

}  // namespace AutomationProbeTiming

// Retry schedule after unanswered permission questions, per application: 30 s
// after the first, doubling up to 10 min; any answer clears it.
struct AutomationProbeBackoff {
    struct Entry {
        int consecutiveTimeouts = 0;
        Date retryAt;

        bool operator==(const Entry&) const = default;
    };

    static constexpr double baseDelay = 30.0;
    static constexpr double maxDelay = 600.0;

    std::map<std::string, Entry, std::less<>> entries;

    // Seconds to wait after `failures` unanswered questions in a row (0 for none).
    static double delay(int failures);

    bool canProbe(std::string_view bundleID, Date now) const;
    std::optional<Date> retryAt(std::string_view bundleID) const;
    void recordTimeout(const std::string& bundleID, Date now);
    void recordAnswer(std::string_view bundleID);

    bool operator==(const AutomationProbeBackoff&) const = default;
};

}  // namespace kelo
