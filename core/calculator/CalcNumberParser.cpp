/*
 * Parses one numeric literal made of ASCII digits, "." and ",". parse counts the separators and
 * decides from their mix and order which one is the decimal point. It strips grouping separators,
 * rewrites a decimal comma as ".", and hands the result to plainReading, which does the actual
 * conversion with std::from_chars.
 */
#include "core/calculator/CalcNumberParser.hpp"

#include <charconv>
#include <cstddef>
#include <string>

namespace kelo::CalcNumberParser {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one "." as the decimal point; ".5" reads as 0.5.
std::optional<double> plainReading(std::string_view text) {
    bool sawDigit = false;
    int points = 0;
    for (char c : text) {
        if (isDigit(c)) {
            sawDigit = true;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    // Rejects "." alone (no digit) and any text with two points, such as "1.2.3".
    if (!sawDigit || points > 1) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string without(std::string_view text, char removed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != removed) out.push_back(c);
    }
    return out;
}

// "1.234.567": the first group has 1 to 3 digits, every other exactly 3.
bool isThousandsGrouping(std::string_view text) {
    std::size_t start = 0;
    bool firstPiece = true;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::size_t length = (dot == std::string_view::npos ? text.size() : dot) - start;
        if (firstPiece ? (length < 1 || length > 3) : length != 3) return false;
        if (dot == std::string_view::npos) return true;
        firstPiece = false;
        start = dot + 1;
    }
}

}  // namespace

std::optional<double> parse(std::string_view text) {
    std::size_t dots = 0;
    std::size_t commas = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
        } else if (c == ',') {
            ++commas;
        } else if (!isDigit(c)) {
            return std::nullopt;
        }
    }

    if (dots == 0 && commas == 0) return plainReading(text);

    if (dots >= 1 && commas >= 1) {
        // When both separators appear, the last one is the decimal point. "1.2.3,5" drops its dots
        // and becomes "123.5", with no check that dot groups hold three digits.
        if (text.rfind(',') > text.rfind('.')) {
            // Brazilian: dots group, the comma is the decimal point.
            if (commas != 1) return std::nullopt;
            std::string reading = without(text, '.');
            reading[reading.find(',')] = '.';
            return plainReading(reading);
        }
        // English: commas group, the dot is the decimal point.
        if (dots != 1) return std::nullopt;
        return plainReading(without(text, ','));
    }

    if (commas >= 1) {
        // Several commas with no dot are ambiguous, so they are refused rather than read as
        // groups.
        if (commas != 1) return std::nullopt;
        std::string reading(text);
        reading[reading.find(',')] = '.';
        return plainReading(reading);
    }

    // A single dot is always a decimal point, so "1.234" is 1.234 and not 1234.
    if (dots == 1) return plainReading(text);

    // Only with two or more dots and no comma can the dots be grouping. They are then removed, so
    // "1.234.567" reads as 1234567.
    if (!isThousandsGrouping(text)) return std::nullopt;
    return plainReading(without(text, '.'));
}

}  // namespace kelo::CalcNumberParser
