#pragma once

namespace kelo {

// An sRGB colour, each channel 0…1 (clamped at creation; NaN counts as 0).
struct CoverRGB {
    double red = 0;
    double green = 0;
    double blue = 0;

    constexpr CoverRGB() = default;
    CoverRGB(double red, double green, double blue);

    static const CoverRGB white;

    // The six-sector HSV conversion: hue in 0…1 (its whole part dropped),
    // saturation and value clamped to 0…1; NaN counts as 0.
    static CoverRGB fromHSV(double hue, double saturation, double value);

    // WCAG relative luminance of the linearised channels.
    double relativeLuminance() const;
    double contrastOverBlack() const;
    double saturation() const;
    // Each channel moved toward `other` by `amount` (clamped to 0…1).
    CoverRGB mixed(const CoverRGB& other, double amount) const;
    // Lightened toward white just enough to reach `minimumRatio` over black.
    CoverRGB ensuringContrastOverBlack(double minimumRatio) const;

    bool operator==(const CoverRGB&) const = default;
};

// A vertical gradient's two ends.
struct CoverGradient {
    CoverRGB top;
    CoverRGB bottom;

    bool operator==(const CoverGradient&) const = default;
};

}  // namespace kelo
