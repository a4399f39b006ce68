#pragma once

#include "core/support/Date.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelo {

struct ClipboardItem;

namespace ClipboardRetention {

inline constexpr std::array<std::int64_t, 5> allowedDays = {7, 14, 30, 60, 90};
inline constexpr std::int64_t defaultDays = 7;

// The nearest allowed period, ties to the smaller; any int64 is safe.
std::int64_t clamp(std::int64_t days);
// "30 dias"; the value is not clamped.
std::string label(std::int64_t days);

}  // namespace ClipboardRetention

// The retention period in force and whether the user ever chose one.
struct ClipboardRetentionChoice {
    std::int64_t days = ClipboardRetention::defaultDays;
    bool isDefault = true;

    std::string sourceText() const;
    bool operator==(const ClipboardRetentionChoice&) const = default;
};

namespace ClipboardRetention {
ClipboardRetentionChoice resolve(std::optional<std::int64_t> saved);
}

// Refuses to purge while the computer's clock looks wrong.
namespace ClipboardPurgeClock {

inline constexpr std::int64_t earliestSaneSeconds = 1735689600;  // 2025-01-01 00:00:00 UTC
inline constexpr std::int64_t latestSaneSeconds = 4102444800;  // 2100-01-01 00:00:00 UTC
inline constexpr std::int64_t futureToleranceSeconds = 86400;

Date earliestSaneDate();
Date latestSaneDate();

// The reason to postpone the purge, or nothing.
std::optional<std::string> skipReason(Date now, std::optional<Date> newestItemDate);

}  // namespace ClipboardPurgeClock

namespace ClipboardRetentionDiagnostics {

// "retenção=7 dias (padrão, nunca escolhido), purgados=3 nesta sessão; …".
// The last removal's date is shown in `timeZoneID` (empty: the machine's zone).
std::string line(const ClipboardRetentionChoice& choice, std::int64_t purgedThisSession,
                 const std::optional<std::pair<Date, std::int64_t>>& lastRemoval,
                 const std::optional<std::string>& skippedReason, std::string_view timeZoneID = "");

}  // namespace ClipboardRetentionDiagnostics

}  // namespace kelo
