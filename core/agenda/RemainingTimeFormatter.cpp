#include "core/agenda/RemainingTimeFormatter.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelo::RemainingTimeFormatter {

namespace {

// A whole number of minutes from a non-negative count, saturating where an
// int64 ends (an infinite or absurd interval still gets a text).
std::int64_t saturatedMinutes(double minutes) {
    return checkedInt64(minutes).value_or(std::numeric_limits<std::int64_t>::max());
}

}  // namespace

std::string shortForm(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) return "agora";
    if (seconds < 60) return "<1 min";
    const std::int64_t minutes = saturatedMinutes(std::ceil(seconds / 60));
    if (minutes < 60) return text::formatInteger(minutes) + " min";
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest == 0) return text::formatInteger(hours) + " h";
    return text::formatInteger(hours) + " h " + (rest < 10 ? "0" : "") + text::formatInteger(rest);
}

std::string sentence(double untilStart) {
    if (std::isnan(untilStart)) untilStart = 0;
    if (untilStart > 0) return "em " + shortForm(untilStart);
    const std::int64_t elapsed = saturatedMinutes(std::floor(-untilStart / 60));
    if (elapsed < 1) return "agora";
    return "começou há " + text::formatInteger(elapsed) + " min";
}

}  // namespace kelo::RemainingTimeFormatter
