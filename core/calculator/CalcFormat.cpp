/*
 * Turns calculator doubles into display text with a decimal comma, and whole seconds into day,
 * hour, minute and second pieces. In-range numbers get a decimal count from their order of
 * magnitude and lose trailing zeros. Other numbers are printed in scientific form and rewritten to
 * the "1,5e15" style.
 */
#include "core/calculator/CalcFormat.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace kelo::CalcFormat {

namespace {

constexpr int kSignificantDecimals = 9;
constexpr int kMaxDecimals = 15;

// What "%.9e" prints, independent of the process locale: "1.500000000e+15".
std::string scientificMachineText(double x) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::scientific, 9);
    return std::string(buffer.data(), result.ptr);
}

void dropTrailingZerosAndPoint(std::string& digits) {
    // Without a point the zeros are significant: "900" must stay "900".
    if (digits.find('.') == std::string::npos) return;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

// "1.500000000e+15" → "1,5e15"; "2.500000000e-10" → "2,5e-10".
std::string rewrittenScientific(const std::string& machine) {
    const std::size_t e = machine.find('e');
    // With no 'e', or with a second one, the text comes back untouched.
    if (e == std::string::npos || machine.find('e', e + 1) != std::string::npos) return machine;
    std::string mantissa = machine.substr(0, e);
    std::string exponent = machine.substr(e + 1);
    dropTrailingZerosAndPoint(mantissa);
    // "+15" becomes "15" and "-10" becomes "10", with the sign kept aside; leading zeros go, but
    // one digit always stays.
    if (!exponent.empty() && exponent.front() == '+') exponent.erase(0, 1);
    const bool negative = !exponent.empty() && exponent.front() == '-';
    if (negative) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent.front() == '0') exponent.erase(0, 1);
    return text::withDecimalComma(mantissa) + "e" + (negative ? "-" : "") + exponent;
}

}  // namespace

std::string number(double x) {
    // Checked first because log10 of zero or of a non-finite value gives no usable exponent.
    if (x == 0 || !std::isfinite(x)) return "0";
    const double magnitude = std::fabs(x);
    if (magnitude >= 1e15 || magnitude < 1e-9) return rewrittenScientific(scientificMachineText(x));

    // In range the exponent lies between -9 and 14; the check only guards the conversion.
    const int exponent = checkedInt(std::floor(std::log10(magnitude))).value_or(0);
    // Example: 1/3 has exponent −1, so 10 decimals give "0.3333333333"; 1e-9 would want 18
    // decimals, is capped at 15 and then trimmed.
    int decimals = kSignificantDecimals - exponent;
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;

    std::string out = text::formatFixed(x, decimals);
    dropTrailingZerosAndPoint(out);
    if (out == "-0" || out.empty()) return "0";
    return text::withDecimalComma(out);
}

std::optional<std::string> compositeTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 60 || seconds >= 1e9) return std::nullopt;
    const double rounded = std::round(seconds);
    // 90000.0000004 passes as 90000; 61.5 is refused.
    if (std::fabs(seconds - rounded) > 0.000001) return std::nullopt;
    const std::optional<std::int64_t> whole = roundedInt64(rounded);
    if (!whole) return std::nullopt;

    std::int64_t n = *whole;
    std::string out;
    auto piece = [&out](std::int64_t count, const char* suffix) {
        if (!out.empty()) out += ' ';
        out += text::formatInteger(count);
        out += suffix;
    };
    if (n >= 86400) {
        piece(n / 86400, " d");
        n %= 86400;
    }
    if (n >= 3600) piece(n / 3600, " h");
    // Hours are not subtracted from n, because minutes start from n % 3600. Example: 93784 leaves
    // 7384 after 1 d, giving 2 h, and the remaining 184 gives 3 min 4 s.
    const std::int64_t m = n % 3600;
    if (m >= 60) piece(m / 60, " min");
    if (m % 60 > 0) piece(m % 60, " s");
    return out;
}

}  // namespace kelo::CalcFormat
