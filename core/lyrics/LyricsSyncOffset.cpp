#include "core/lyrics/LyricsSyncOffset.hpp"

#include "core/settings/Defaults.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>

namespace kelo::LyricsSyncOffset {

std::int64_t clamp(std::int64_t milliseconds) {
    return std::clamp(milliseconds, minMilliseconds, maxMilliseconds);
}

std::int64_t snapped(std::int64_t milliseconds) {
    // Anything past twice the range snaps to the limit anyway; bounding it first keeps
    // the magnitude of the most negative integer from overflowing.
    const std::int64_t bounded = std::clamp(milliseconds, 2 * minMilliseconds, 2 * maxMilliseconds);
    const std::int64_t magnitude = bounded < 0 ? -bounded : bounded;
    const std::int64_t snappedMagnitude = (magnitude + stepMilliseconds / 2) / stepMilliseconds * stepMilliseconds;
    return clamp(bounded < 0 ? -snappedMagnitude : snappedMagnitude);
}

std::int64_t adjusted(std::int64_t milliseconds, std::int64_t by) {
    std::int64_t sum = 0;
    // Both operands have the same sign when the sum overflows, so it lies beyond that limit.
    if (__builtin_add_overflow(milliseconds, by, &sum)) return milliseconds < 0 ? minMilliseconds : maxMilliseconds;
    return clamp(sum);
}

double appliedTime(double elapsed, std::int64_t offsetMilliseconds) {
    return elapsed + static_cast<double>(clamp(offsetMilliseconds)) / 1000.0;
}

std::string label(std::int64_t milliseconds) {
    const std::int64_t value = clamp(milliseconds);
    const std::int64_t magnitude = value < 0 ? -value : value;
    const std::int64_t tenths = (magnitude + 50) / 100;
    std::string text = value > 0 ? "+" : value < 0 ? "\u2212" : "";
    text += text::formatInteger(tenths / 10);
    text += ',';
    text += text::formatInteger(tenths % 10);
    text += " s";
    return text;
}

std::string explanation(std::int64_t milliseconds) {
    if (milliseconds > 0) return "A letra aparece mais cedo.";
    if (milliseconds < 0) return "A letra aparece mais tarde.";
    return "Sem ajuste.";
}

std::int64_t load(const Defaults& defaults) {
    // The integer reading turns a non-finite or out-of-range stored number into 0.
    return clamp(defaults.integer(defaultsKey));
}

void save(std::int64_t milliseconds, Defaults& defaults) {
    defaults.set(defaultsKey, DefaultsValue(clamp(milliseconds)));
}

}  // namespace kelo::LyricsSyncOffset
