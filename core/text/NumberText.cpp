/*
 * Turns numbers into text and back with std::to_chars and std::from_chars, so the process locale
 * never changes a point into a comma. It also builds Brazilian display text with an ICU number
 * formatter. Each function works only from its arguments; the one shared piece is the per-thread
 * ICU base formatter in formatDecimalPtBR.
 */
#include "core/text/NumberText.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <unicode/numberformatter.h>

namespace kelo::text {

namespace {

// Without a precision, fixed gives the shortest digits that read back to the same double, written
// with no exponent. The fixed branch of formatDoubleDescription stays below 1e16, so these 400
// chars leave ample room.
std::string toChars(double value, std::chars_format format) {
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

// With no format argument, to_chars picks the shorter of the fixed and scientific round-trip
// forms, such as "1e-05" rather than "0.00001".
std::string formatShortest(double value) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string formatFixed(double value, int fractionDigits) {
    // Infinity and NaN go to formatShortest, which gives "inf", "-inf" or "nan".
    if (!std::isfinite(value)) return formatShortest(value);
    std::array<char, 400> buffer{};
    // A negative digit count is clamped to 0, so formatFixed(2.7, -1) == "3".
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                fractionDigits < 0 ? 0 : fractionDigits);
    return std::string(buffer.data(), result.ptr);
}

std::string formatInteger(std::int64_t value) {
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string formatUnsigned(std::uint64_t value) {
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string formatDoubleDescription(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const double magnitude = std::fabs(value);
    // Zero is kept out of the scientific branch, so 0.0 and -0.0 print as "0.0" and "-0.0".
    // Exactly 1e-4 prints fixed as "0.0001"; 1e16 prints as "1e+16".
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
        return toChars(value, std::chars_format::scientific);
    }
    std::string text = toChars(value, std::chars_format::fixed);
    // The fixed form of a whole number has no point, as in 123456.0 -> "123456", so ".0" is
    // appended.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::optional<double> parseDouble(std::string_view text) {
    // std::from_chars rejects a leading plus, so one plus is stripped here. A sign right after it,
    // as in "+-1", is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A parse that stops short of the end, such as "1 ", fails, as does a value out of range.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Every point is replaced, so the input must carry no grouping points, as in the output of the
// format functions above.
std::string withDecimalComma(std::string_view machineNumber) {
    std::string out(machineNumber);
    for (char& c : out) {
        if (c == '.') c = ',';
    }
    return out;
}

std::string formatDecimalPtBR(double value, DecimalStyle style) {
    using namespace icu::number;
    UErrorCode status = U_ZERO_ERROR;
    const int minDigits = style.minFractionDigits < 0 ? 0 : style.minFractionDigits;
    // A maximum below the minimum is raised to it, so {3, 1} shows exactly three fraction digits.
    const int maxDigits = style.maxFractionDigits < minDigits ? minDigits : style.maxFractionDigits;
    // The locale part is built once per thread. Each call derives its own formatter with this
    // call's precision, rounding and grouping.
    thread_local const LocalizedNumberFormatter base = NumberFormatter::withLocale(icu::Locale("pt", "BR"));
    const LocalizedNumberFormatter formatter = base.precision(Precision::minMaxFraction(minDigits, maxDigits))
                                                   .roundingMode(UNUM_ROUND_HALFEVEN)
                                                   .grouping(style.grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
    icu::UnicodeString out = formatter.formatDouble(value, status).toString(status);
    // If ICU fails, the result is fixed machine text with the maximum digits and a comma, with no
    // grouping.
    if (U_FAILURE(status)) return withDecimalComma(formatFixed(value, maxDigits));
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

}  // namespace kelo::text
