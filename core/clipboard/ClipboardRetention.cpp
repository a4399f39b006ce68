/*
 * Turns a stored retention value into one of the five allowed periods, decides whether a purge
 * must wait because the clock looks wrong, and builds the one-line diagnostics summary. resolve
 * feeds clamp and records whether a value was ever saved. skipReason checks the clock first and
 * only then the newest item's date. line reads the resulting choice and an optional skip reason.
 */
#include "core/clipboard/ClipboardRetention.hpp"

#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

// Returns the allowed period with the smallest distance to days. A strict < keeps the earlier
// entry on a tie, and the array is ascending, so ties go to the smaller period. For example, 22 is
// 8 from 14 and 8 from 30, so 14 is kept.
std::int64_t ClipboardRetention::clamp(std::int64_t days) {
    std::int64_t best = allowedDays.front();
    std::uint64_t bestDifference = UINT64_MAX;
    for (const std::int64_t allowed : allowedDays) {
        // An exact match returns at once, so values already in the list never reach the distance
        // code.
        if (allowed == days) return days;
        // Unsigned wrap-around gives the exact distance for any pair of int64 values.
        const std::uint64_t difference = days < allowed
                                             ? static_cast<std::uint64_t>(allowed) - static_cast<std::uint64_t>(days)
                                             : static_cast<std::uint64_t>(days) - static_cast<std::uint64_t>(allowed);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = allowed;
        }
    }
    return best;
}

std::string ClipboardRetention::label(std::int64_t days) {
    return text::formatInteger(days) + " dias";
}

std::string ClipboardRetentionChoice::sourceText() const {
    return isDefault ? "padrão, nunca escolhido" : "escolhido por você";
}

// Any saved value counts as chosen, even one equal to the default. For example, 8 gives {7,
// false}, not {7, true}.
ClipboardRetentionChoice ClipboardRetention::resolve(std::optional<std::int64_t> saved) {
    if (!saved) return ClipboardRetentionChoice{defaultDays, true};
    return ClipboardRetentionChoice{clamp(*saved), false};
}

Date ClipboardPurgeClock::earliestSaneDate() {
    return Date(std::chrono::seconds(earliestSaneSeconds));
}

Date ClipboardPurgeClock::latestSaneDate() {
    return Date(std::chrono::seconds(latestSaneSeconds));
}

std::optional<std::string> ClipboardPurgeClock::skipReason(Date now, std::optional<Date> newestItemDate) {
    // The clock bounds are checked before the item date, so a bad clock is reported even when an
    // item date exists. Both bounds are inclusive: exactly the earliest or latest date passes.
    if (now < earliestSaneDate()) return "relógio do computador antes de 2025; purga adiada";
    if (now > latestSaneDate()) return "relógio do computador depois de 2100; purga adiada";
    if (!newestItemDate) return std::nullopt;
    // `now` is within 2025–2100 here, so adding a day cannot overflow.
    if (*newestItemDate > now + std::chrono::seconds(futureToleranceSeconds)) {
        return "há itens com data no futuro (relógio atrasado?); purga adiada";
    }
    return std::nullopt;
}

std::string ClipboardRetentionDiagnostics::line(const ClipboardRetentionChoice& choice, std::int64_t purgedThisSession,
                                                const std::optional<std::pair<Date, std::int64_t>>& lastRemoval,
                                                const std::optional<std::string>& skippedReason,
                                                std::string_view timeZoneID) {
    std::string out = "retenção=" + text::formatInteger(choice.days) + " dias (" + choice.sourceText() +
                      "), purgados=" + text::formatInteger(purgedThisSession) + " nesta sessão";
    // The removal and skip parts are appended in a fixed order, and each is left out when absent.
    if (lastRemoval) {
        out += "; última remoção " + text::formatDate(lastRemoval->first, "yyyy-MM-dd HH:mm", timeZoneID) +
               " (horário local): " + text::formatInteger(lastRemoval->second) + " itens";
    }
    if (skippedReason) out += "; " + *skippedReason;
    return out;
}

}  // namespace kelo
