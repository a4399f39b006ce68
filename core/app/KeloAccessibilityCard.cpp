/*
 * Decides when the window-access card is shown and which text it carries, from a stream of timed
 * check results. classify turns trust and a probe result into evidence, and record counts it and
 * reports visibility changes. nextCheckDelay picks the next timed check, and copy chooses the
 * enable or re-add text. noteClick starts a faster check cadence.
 */
#include "core/app/KeloAccessibilityCard.hpp"

#include <algorithm>

namespace kelo {

using Card = KeloAccessibilityCard;

void Card::noteClick(double now) {
    lastClickAt = now;
    negativesSinceClick = 0;
}

std::optional<Card::Transition> Card::record(Evidence evidence, double now) {
    // Stored before any filtering, so nextCheckDelay also sees results that are not counted.
    lastEvidence = evidence;
    if (evidence == Evidence::positive) {
        consecutiveNegatives = 0;
        consecutiveStale = 0;
        negativesSinceClick = 0;
        lastCountedAt.reset();
        lastClickAt.reset();
        if (isVisible) {
            isVisible = false;
            return Transition::hidden;
        }
        return std::nullopt;
    }
    // Non-positive results inside the launch delay are not counted. For example, with launchAt
    // 100, anything before 102 is ignored.
    if (now < launchAt + launchDelay) return std::nullopt;
    // A result closer than minSpacing to the last counted one is dropped. After 102, a result at
    // 102.5 is not counted, but one at 103 is.
    if (lastCountedAt && now - *lastCountedAt < minSpacing) return std::nullopt;

    lastCountedAt = now;
    consecutiveNegatives += 1;
    // A plain negative breaks a run of stale grants.
    consecutiveStale = evidence == Evidence::staleGrant ? consecutiveStale + 1 : 0;
    if (lastClickAt) negativesSinceClick += 1;
    // The third counted negative shows the card. Later ones return nothing while it stays visible.
    if (!isVisible && consecutiveNegatives >= negativesToShow) {
        isVisible = true;
        return Transition::shown;
    }
    return std::nullopt;
}

Card::Copy Card::copy(double now) const {
    if (consecutiveStale >= negativesForReAdd) return Copy::reAdd;
    if (signingChanged && consecutiveNegatives >= negativesForReAdd) return Copy::reAdd;
    // Both 8 s and three counted negatives since the click are needed. Clicked at 10 with three
    // negatives, the time 17.9 gives enable and 18 gives re-add.
    if (lastClickAt && now - *lastClickAt >= staleAfterClick && negativesSinceClick >= negativesForReAdd) {
        return Copy::reAdd;
    }
    return Copy::enable;
}

std::optional<double> Card::nextCheckDelay(double now) const {
    const double launchEnds = launchAt + launchDelay;
    // Before any result, or while the latest result is non-positive inside the launch delay, wait
    // out the rest of the delay, never less than zero.
    if (!lastEvidence || (now < launchEnds && *lastEvidence != Evidence::positive)) {
        return std::max(launchEnds - now, 0.0);
    }
    if (lastClickAt && now - *lastClickAt < afterClickWindow) return afterClickInterval;
    if (isVisible) return visibleInterval;
    if (consecutiveNegatives > 0) return confirmInterval;
    return std::nullopt;
}

Card::Evidence Card::classify(bool trusted, const AXProbeResult& probe) {
    using K = AXProbeResult::Kind;
    if (probe.kind == K::success) return Evidence::positive;
    // Only a trusted process whose call reports the API disabled is a stale grant. Any other
    // trusted failure counts as positive.
    if (trusted && probe.kind == K::apiDisabled) return Evidence::staleGrant;
    if (trusted) return Evidence::positive;
    return Evidence::negative;
}

std::string toString(Card::Evidence evidence) {
    switch (evidence) {
        case Card::Evidence::positive:
            return "positive";
        case Card::Evidence::negative:
            return "negative";
        case Card::Evidence::staleGrant:
            return "staleGrant";
    }
    return "negative";
}

std::string toString(Card::Reason reason) {
    switch (reason) {
        case Card::Reason::launch:
            return "launch";
        case Card::Reason::becameActive:
            return "becameActive";
        case Card::Reason::panelOpened:
            return "panelOpened";
        case Card::Reason::timer:
            return "timer";
        case Card::Reason::click:
            return "click";
    }
    return "timer";
}

// The subtitles name what grants window access on Linux: the X11 session, not a settings pane.
std::string title(Card::Copy copy) {
    return copy == Card::Copy::reAdd ? "Reativar divisão de tela" : "Ativar divisão de tela";
}

std::string subtitle(Card::Copy copy) {
    return copy == Card::Copy::reAdd ? "Saia e entre de novo escolhendo a sessão Xorg"
                                     : "Use uma sessão X11 (Xorg) com gerenciador de janelas";
}

}  // namespace kelo
