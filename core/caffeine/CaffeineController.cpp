/*
 * Holds keep-awake assertions from a provider, plus the period's start and optional end read from
 * the injected clock. turnOn releases any held ids, then takes the mode's kinds in order, and
 * keeps them only if every create succeeds. turnOff, and tick once the end is reached, release
 * them. The texts derive from the status and the remaining seconds.
 */
#include "core/caffeine/CaffeineController.hpp"

#include "core/agenda/RemainingTimeFormatter.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace kelo {

std::string CaffeineError::message() const {
    const std::string what =
        kind == PowerAssertionKind::preventDisplaySleep ? "manter a tela acesa" : "impedir o computador de dormir";
    return "O sistema não deixou " + what + ". Tente de novo; se persistir, use Copiar diagnóstico.";
}

CaffeineController::CaffeineController(PowerAssertionProviding& provider, std::function<Date()> now)
    : provider_(provider),
      now_(std::move(now)) {}

// Ids are dropped even when the provider refuses their release; each refusal only adds to the
// counter.
void CaffeineController::releaseAll(std::vector<std::uint32_t>& ids) {
    for (const std::uint32_t id : ids) {
        if (!provider_.release(id)) ++releaseFailures_;
    }
    ids.clear();
}

std::optional<CaffeineError> CaffeineController::turnOn(CaffeineDuration duration, CaffeineMode mode) {
    releaseAll(assertionIDs_);
    std::vector<std::uint32_t> taken;
    for (const PowerAssertionKind kind : kinds(mode)) {
        const auto id = provider_.createAssertion(kind, assertionReason);
        if (!id) {
            // Nothing stays held after a refusal.
            releaseAll(taken);
            status_ = CaffeineStatus::off();
            // The old period was already released at the top, so a refusal leaves the controller
            // off rather than restoring it.
            return CaffeineError{kind};
        }
        taken.push_back(*id);
    }
    assertionIDs_ = std::move(taken);
    const Date start = now_();
    std::optional<Date> end;
    // Indefinite gives no end. For example, minutes15 gives an end 900 seconds after start.
    if (const auto length = seconds(duration)) end = addingSeconds(start, *length);
    status_.on = CaffeineStatus::On{start, end, mode};
    return std::nullopt;
}

std::optional<CaffeineError> CaffeineController::toggle(CaffeineDuration duration, CaffeineMode mode) {
    if (!isOn()) return turnOn(duration, mode);
    turnOff();
    return std::nullopt;
}

void CaffeineController::turnOff() {
    releaseAll(assertionIDs_);
    status_ = CaffeineStatus::off();
}

bool CaffeineController::tick() {
    if (!status_.on || !status_.on->until) return false;
    // An end equal to now counts as reached, so the period ends at its exact end time.
    if (now_() < *status_.on->until) return false;
    turnOff();
    return true;
}

std::optional<double> CaffeineController::remaining() const {
    if (!status_.on || !status_.on->until) return std::nullopt;
    // Clamped at 0, so a period past its end but not yet ticked never shows negative time.
    return std::max(0.0, secondsBetween(now_(), *status_.on->until));
}

std::string CaffeineController::statusText() const {
    if (!status_.on) return "Cafeína desligada";
    if (!status_.on->until) return "Cafeína ligada (sem limite)";
    // remaining() has a value here because until is set.
    return "Cafeína ligada · " + RemainingTimeFormatter::shortForm(*remaining()) + " restantes";
}

std::optional<std::string> CaffeineController::menuBarText() const {
    if (!status_.on) return std::nullopt;
    if (!status_.on->until) return "∞";
    return RemainingTimeFormatter::shortForm(*remaining());
}

std::string CaffeineController::diagnosticText() const {
    std::string text = status_.on ? fmt::format("ligada ({}; modo {}; {} assertion(ões))",
                                                status_.on->until ? "com limite" : "sem limite",
                                                toString(status_.on->mode), assertionIDs_.size())
                                  : std::string("desligada");
    if (releaseFailures_ > 0) text += fmt::format("; falhas ao liberar: {}", releaseFailures_);
    return text;
}

}  // namespace kelo
