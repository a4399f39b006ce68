#pragma once

#include "core/app/AXProbeResult.hpp"

#include <optional>
#include <string>

namespace kelo {

// The Home tab's card that asks for window access: shown only after several
// spaced refusals, hidden by the first success. Times are seconds of system uptime.
struct KeloAccessibilityCard {
    enum class Evidence { positive, negative, staleGrant };
    enum class Reason { launch, becameActive, panelOpened, timer, click };
    enum class Transition { shown, hidden };
    enum class Copy { enable, reAdd };

    static constexpr double launchDelay = 2.0;
    static constexpr int negativesToShow = 3;
    static constexpr double confirmInterval = 1.0;
    static constexpr double minSpacing = 0.8;
    static constexpr double visibleInterval = 10.0;
    static constexpr double afterClickWindow = 60.0;
    static constexpr double afterClickInterval = 1.5;
    static constexpr double staleAfterClick = 8.0;
    static constexpr int negativesForReAdd = 3;

    double launchAt = 0;
    bool isPanelOpen = false;
    bool isVisible = false;
    int consecutiveNegatives = 0;
    int consecutiveStale = 0;
    std::optional<double> lastCountedAt;
    std::optional<Evidence> lastEvidence;
    std::optional<double> lastClickAt;
    int negativesSinceClick = 0;
    bool signingChanged = false;

    KeloAccessibilityCard(double launchAt, bool signingChanged) : launchAt(launchAt), signingChanged(signingChanged) {}

    void setPanelOpen(bool open) { isPanelOpen = open; }
    void setSigningChanged(bool changed) { signingChanged = changed; }
    void noteClick(double now);
    // Counts one check; returns the card's change of visibility, if any.
    std::optional<Transition> record(Evidence evidence, double now);
    Copy copy(double now) const;
    // Seconds until the next timed check, or none.
    std::optional<double> nextCheckDelay(double now) const;

    // The same split as the verdict: the real call wins; a trusted refusal is a stale grant.
    static Evidence classify(bool trusted, const AXProbeResult& probe);

    bool operator==(const KeloAccessibilityCard&) const = default;
};

std::string toString(KeloAccessibilityCard::Evidence evidence);
std::string toString(KeloAccessibilityCard::Reason reason);
std::string title(KeloAccessibilityCard::Copy copy);
std::string subtitle(KeloAccessibilityCard::Copy copy);

}  // namespace kelo
