/*
 * Parses and writes "#RRGGBB" colour codes and turns Display P3 colours into sRGB codes. Text is
 * trimmed and checked for six hex digits, and each digit pair becomes a 0…1 component. Components
 * go back to bytes with rounding and clamping. P3 values pass through linearisation, a linear
 * matrix and re-encoding before hex clamps them.
 */
#include "core/clipboard/ColorHex.hpp"

#include "core/text/Whitespace.hpp"

#include <cmath>

namespace kelo {

namespace {

int hexValue(char c) {
    // Returns -1 for anything else, including bytes of non-ASCII text; callers treat that as
    // invalid.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

double linearized(double x) {
    const double a = std::fabs(x);
    // Applies the sRGB transfer curve (shared by Display P3) to the magnitude, then restores the
    // sign, so extended values below 0 stay symmetric.
    const double linear = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return x < 0 ? -linear : linear;
}

double encoded(double y) {
    const double a = std::fabs(y);
    // The inverse curve; 0.41666… is 1/2.4.
    const double value = a <= 0.0031308 ? a * 12.92 : std::pow(a, 0.4166666666666667) * 1.055 + -0.055;
    return y < 0 ? -value : value;
}

}  // namespace

std::optional<std::string> ColorHex::normalized(std::string_view text) {
    std::string code = text::trimmed(text, text::WhitespaceSet::whitespacesAndNewlines);
    if (code.starts_with('#')) code.erase(0, 1);
    // Six bytes that are all ASCII hex digits are six characters.
    if (code.size() != 6) return std::nullopt;
    for (auto& c : code) {
        if (hexValue(c) < 0) return std::nullopt;
        // Lower-case digits are upper-cased in place, so "#abc123" becomes "#ABC123".
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return "#" + code;
}

bool ColorHex::isHex(std::string_view text) {
    return normalized(text).has_value();
}

std::optional<ColorComponents> ColorHex::parse(std::string_view text) {
    const auto code = normalized(text);
    if (!code) return std::nullopt;
    // Indices 1, 3 and 5 skip the "#"; "80" gives 128 / 255 ≈ 0.502.
    const auto pair = [&](std::size_t at) { return (hexValue((*code)[at]) * 16 + hexValue((*code)[at + 1])) / 255.0; };
    return ColorComponents{pair(1), pair(3), pair(5)};
}

int ColorHex::byte(double component) {
    // NaN must be caught here, because every comparison with NaN is false and it would reach the
    // cast.
    if (std::isnan(component)) return 0;
    const double scaled = std::round(component * 255);
    if (scaled <= 0) return 0;
    // Clamping before the cast keeps infinities and huge values within 0…255. For example 0.5
    // gives round(127.5) = 128, printed as "80".
    if (scaled >= 255) return 255;
    return static_cast<int>(scaled);
}

std::string ColorHex::hex(double red, double green, double blue) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string code = "#";
    for (const double component : {red, green, blue}) {
        const int value = byte(component);
        // value is 0…255, so both digit indexes stay within 0…15.
        code.push_back(digits[value / 16]);
        code.push_back(digits[value % 16]);
    }
    return code;
}

ColorComponents ColorHex::sRGBComponents(double displayP3Red, double green, double blue) {
    const double r = linearized(displayP3Red);
    const double g = linearized(green);
    const double b = linearized(blue);
    // Maps linear P3 to linear sRGB. The results are not clamped, so P3 red gives about (1.093,
    // −0.227, −0.150).
    const double R = r * 1.2249401762805594 + g * (-0.22494017628055973);
    const double G = g * 1.042056954709688 + r * (-0.04205695470968804);
    const double B = (r * (-0.019637554590334453) + g * (-0.07863604555063178)) + b * 1.098273600140966;
    return ColorComponents{encoded(R), encoded(G), encoded(B)};
}

std::string ColorHex::hexFromDisplayP3(double red, double green, double blue) {
    const auto srgb = sRGBComponents(red, green, blue);
    // hex clamps the out-of-range components, so P3 pure red still becomes "#FF0000".
    return hex(srgb.red, srgb.green, srgb.blue);
}

std::string ColorHex::copiedAnnouncement(std::string_view code) {
    return std::string(code) + " Copiado";
}

}  // namespace kelo
