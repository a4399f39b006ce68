/*
 * Turns a CursorUsage and reading times into the Portuguese lines the tab shows. number, percent,
 * dollars and dayMonth format single values. resetLine and lines combine them in a fixed order
 * (plan, unlimited, usage, auto, API, on-demand, cycle end), adding a line only for fields that
 * are present. Days come from the text::Calendar passed in, so day and month depend on that
 * calendar.
 */
#include "core/cursor/CursorUsageFormatter.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr double kLargestWholeNumber = 1e9;  // from here on "%.1f"
constexpr double kHighestPercent = 999;

std::string twoDigits(int value) {
    const std::string digits = text::formatInteger(value);
    // Pads 0 to 9 to two digits, e.g. 7 gives "07". Negatives and values of 10 or more are
    // unchanged.
    return value >= 0 && value < 10 ? "0" + digits : digits;
}

}  // namespace

std::string CursorUsageFormatter::number(double value) {
    // Whole values below 1e9 in magnitude print as integers, e.g. 312.0 gives "312". Values such
    // as 312.5, 1e9, infinities and NaN go to one decimal.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < kLargestWholeNumber) {
        return text::formatInteger(static_cast<std::int64_t>(value));  // -0.0 reads 0
    }
    return text::formatFixed(value, 1);
}

std::string CursorUsageFormatter::percent(double value) {
    if (!(value > 0)) return "0%";  // NaN too
    // The value is capped at 999, then rounded half away from zero: 1234.4 gives "999%" and 12.5
    // gives "13%".
    const double shown = std::round(std::min(value, kHighestPercent));
    return text::formatInteger(static_cast<std::int64_t>(shown)) + "%";
}

std::string CursorUsageFormatter::dollars(double cents) {
    // Cents are divided by 100 and shown with two decimals, e.g. 1250 cents as 12.50.
    return "US$ " + text::formatFixed(cents / 100, 2);
}

std::string CursorUsageFormatter::dayMonth(Date date, const text::Calendar& calendar) {
    // A date the calendar cannot place prints from a default-built CalendarDay.
    const auto day = calendar.day(date).value_or(text::CalendarDay{});
    return twoDigits(day.day) + "/" + twoDigits(day.month);
}

std::optional<std::string> CursorUsageFormatter::resetLine(std::optional<Date> cycleEnd, Date now,
                                                           const text::Calendar& calendar) {
    if (!cycleEnd) return std::nullopt;
    // A calendar failure counts as 0 days, which reads as renewing today.
    const std::int64_t days = calendar.daysBetween(now, *cycleEnd).value_or(0);
    const std::string when = dayMonth(*cycleEnd, calendar);
    // Negative days mean the cycle already ended, so the figures may be stale.
    if (days < 0) return "O ciclo terminou em " + when + "; os números podem estar velhos";
    if (days == 0) return "O ciclo renova hoje (" + when + ")";
    if (days == 1) return "O ciclo renova amanhã (" + when + ")";
    return "O ciclo renova em " + text::formatInteger(days) + " dias (" + when + ")";
}

std::vector<std::string> CursorUsageFormatter::lines(const CursorUsage& usage, Date now,
                                                     const text::Calendar& calendar) {
    std::vector<std::string> out;
    if (usage.membership) out.push_back("Plano: " + *usage.membership);
    // Only true adds a line; false and absent add nothing.
    if (usage.isUnlimited == true) out.push_back("Sem limite de uso informado");
    // Used with limit comes first, then percent alone, then used alone, so at most one usage line
    // appears.
    if (usage.planUsed && usage.planLimit) {
        std::string line = "Usado: " + number(*usage.planUsed) + " de " + number(*usage.planLimit);
        if (usage.planPercent) line += " (" + percent(*usage.planPercent) + ")";
        out.push_back(std::move(line));
    } else if (usage.planPercent) {
        out.push_back("Usado: " + percent(*usage.planPercent) + " do plano");
    } else if (usage.planUsed) {
        out.push_back("Usado: " + number(*usage.planUsed));
    }
    if (usage.autoPercent) out.push_back("Auto: " + percent(*usage.autoPercent));
    if (usage.apiPercent) out.push_back("API: " + percent(*usage.apiPercent));
    // A limit with no used amount shows nothing.
    if (usage.onDemandUsedCents) {
        std::string line = "On-demand: " + dollars(*usage.onDemandUsedCents);
        if (usage.onDemandLimitCents) line += " de " + dollars(*usage.onDemandLimitCents);
        out.push_back(std::move(line));
    }
    if (auto line = resetLine(usage.cycleEnd, now, calendar)) out.push_back(std::move(*line));
    return out;
}

std::string CursorUsageFormatter::lastRead(std::optional<Date> readAt, Date now) {
    if (!readAt) return "nunca lido";
    // Whole seconds, cut toward zero; a reading in the future counts as just now.
    const std::int64_t seconds = checkedIntegral<std::int64_t>(std::trunc(secondsBetween(*readAt, now))).value_or(0);
    // Under 60 s reads as just now, and so does a difference that fails conversion, which becomes
    // 0. Under an hour shows minutes (125 s gives 2 min), under a day shows hours, and anything
    // longer shows whole days.
    if (seconds < 60) return "lido agora há pouco";
    if (seconds < 3600) return "lido há " + text::formatInteger(seconds / 60) + " min";
    if (seconds < 86400) return "lido há " + text::formatInteger(seconds / 3600) + " h";
    return "lido há " + text::formatInteger(seconds / 86400) + " dia(s)";
}

std::string CursorUsageFormatter::unreadableTitle(const CursorReadFailure& failure) {
    return "Não consegui ler: " + failure.reason() + ".";
}

}  // namespace kelo
