#pragma once

#include "core/caffeine/CaffeineSettings.hpp"
#include "core/caffeine/PowerAssertionProviding.hpp"
#include "core/support/Date.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// A running keep-awake period, or none.
struct CaffeineStatus {
    struct On {
        Date since;
        std::optional<Date> until;
        CaffeineMode mode = CaffeineMode::displayAndSystem;
        bool operator==(const On&) const = default;
    };
    std::optional<On> on;

    static CaffeineStatus off() { return {}; }
    bool isOn() const { return on.has_value(); }
    bool operator==(const CaffeineStatus&) const = default;
};

// The system refused the assertion of `kind`.
struct CaffeineError {
    PowerAssertionKind kind;
    bool operator==(const CaffeineError&) const = default;
    // The user's sentence (this desktop's wording: "o sistema", "o computador").
    std::string message() const;
};

// Takes and gives back keep-awake assertions and keeps the period's times.
// The owner calls shutdown() before letting go: nothing is released on
// destruction. Not thread-safe: one thread (the model's) only.
class CaffeineController {
public:
    static constexpr const char* assertionReason = "Kelo: Cafeína ligada pelo usuário";

    CaffeineController(PowerAssertionProviding& provider, std::function<Date()> now);

    bool isOn() const { return status_.isOn(); }
    int activeAssertionCount() const { return static_cast<int>(assertionIDs_.size()); }
    const CaffeineStatus& status() const { return status_; }
    // Every release the provider refused since creation; never reset.
    int releaseFailures() const { return releaseFailures_; }

    // Gives up the running period first, so a second call replaces it.
    std::optional<CaffeineError> turnOn(CaffeineDuration duration, CaffeineMode mode);
    std::optional<CaffeineError> toggle(CaffeineDuration duration, CaffeineMode mode);
    void turnOff();
    void shutdown() { turnOff(); }
    // True exactly when this call ended an expired period.
    bool tick();
    // Seconds left, never below 0; nothing when off or without limit.
    std::optional<double> remaining() const;

    std::string statusText() const;
    std::optional<std::string> menuBarText() const;
    std::string diagnosticText() const;

private:
    void releaseAll(std::vector<std::uint32_t>& ids);

    PowerAssertionProviding& provider_;
    std::function<Date()> now_;
    std::vector<std::uint32_t> assertionIDs_;
    CaffeineStatus status_;
    int releaseFailures_ = 0;
};

}  // namespace kelo
