/*
 * Tests the cover colour analysis on uniform or partly cleared samples. The cases cover when no
 * colour is found, the usable-pixel thresholds, how saturation shifts the mean, and how barColor
 * lifts or softens it. A last test checks CoverRGB's clamping, mixing, saturation and contrast
 * helpers.
 */
#include "core/artwork/CoverColorAnalyzer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kelo {
namespace {

std::vector<std::uint8_t> sample(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 std::uint8_t a = 255) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {r, g, b, a});
    return bytes;
}

// Clears all but the first `keep` pixels (transparent black).
void keepOnly(std::vector<std::uint8_t>& bytes, int keep) {
    std::fill(bytes.begin() + keep * 4, bytes.end(), 0);
}

TEST(CoverColorAnalyzerTest, NoDominantColourWithoutUsablePixels) {
    // Alpha 0 fails the opacity test. In the next case 10/255 ≈ 0.04 is under the 0.06 floor, so
    // no pixel is used in either.
    EXPECT_EQ(CoverColorAnalyzer::dominantColor(sample(16, 16, 200, 40, 40, 0), 16, 16), std::nullopt);
    EXPECT_EQ(CoverColorAnalyzer::dominantColor(sample(16, 16, 10, 10, 10), 16, 16), std::nullopt);
    EXPECT_EQ(CoverColorAnalyzer::barColor(sample(16, 16, 10, 10, 10), 16, 16), CoverRGB::white);
    EXPECT_EQ(CoverColorAnalyzer::barColor(std::nullopt, 16, 16), CoverRGB::white);
    // Too few bytes for the stated size, or no size at all.
    EXPECT_EQ(CoverColorAnalyzer::dominantColor(sample(16, 15, 200, 40, 40), 16, 16), std::nullopt);
    EXPECT_EQ(CoverColorAnalyzer::dominantColor(sample(1, 1, 200, 40, 40), 0, 1), std::nullopt);
}

// 256 pixels need 256 / 32 = 8 usable, so 7 fails and 8 passes. 100 pixels are under 128 and need
// more than 3, so 3 fails and 4 passes. Cleared pixels are transparent and skipped.
TEST(CoverColorAnalyzerTest, NeedsEnoughUsablePixels) {
    auto big = sample(16, 16, 200, 40, 40);
    keepOnly(big, 7);
    EXPECT_EQ(CoverColorAnalyzer::dominantColor(big, 16, 16), std::nullopt);
    big = sample(16, 16, 200, 40, 40);
    keepOnly(big, 8);
    EXPECT_NE(CoverColorAnalyzer::dominantColor(big, 16, 16), std::nullopt);

    auto small = sample(10, 10, 200, 40, 40);
    keepOnly(small, 3);
    EXPECT_EQ(CoverColorAnalyzer::dominantColor(small, 10, 10), std::nullopt);
    small = sample(10, 10, 200, 40, 40);
    keepOnly(small, 4);
    EXPECT_NE(CoverColorAnalyzer::dominantColor(small, 10, 10), std::nullopt);
}

TEST(CoverColorAnalyzerTest, SaturatedColoursOutweighGreys) {
    // Half red, half grey: the red pulls the mean strongly.
    auto bytes = sample(16, 16, 128, 128, 128);
    for (int i = 0; i < 128; ++i) {
        bytes[i * 4] = 255;
        bytes[i * 4 + 1] = 0;
        bytes[i * 4 + 2] = 0;
    }
    // Red weighs 2.1. Grey weighs 0.1, since s = 0 and 128/255 lies between 0.2 and 0.92. Mean red
    // is (2.1 + 0.1 × 0.502) / 2.2 ≈ 0.977 and mean green 0.0502 / 2.2 ≈ 0.023.
    const auto color = CoverColorAnalyzer::dominantColor(bytes, 16, 16);
    ASSERT_TRUE(color);
    EXPECT_GT(color->red, 0.9);
    EXPECT_LT(color->green, 0.1);
}

TEST(CoverColorAnalyzerTest, BarColourLiftsDarkAndGreyColours) {
    // A bright saturated colour that already reaches 4.5:1 passes unchanged.
    const CoverRGB orange = CoverColorAnalyzer::barColor(sample(16, 16, 255, 153, 0), 16, 16);
    EXPECT_NEAR(orange.red, 1.0, 1e-9);
    EXPECT_NEAR(orange.green, 0.6, 1e-9);
    EXPECT_NEAR(orange.blue, 0.0, 1e-9);

    // A dark blue is lightened just enough.
    const CoverRGB navy = CoverColorAnalyzer::barColor(sample(16, 16, 20, 30, 120), 16, 16);
    // The upper bound of 4.6 shows the lift stops near the minimum rather than jumping to white.
    EXPECT_GE(navy.contrastOverBlack(), 4.5);
    EXPECT_LT(navy.contrastOverBlack(), 4.6);

    // A dull grey is first mixed halfway to white: 0.3 becomes 0.65, which is bright enough.
    const CoverRGB grey = CoverColorAnalyzer::barColor(sample(16, 16, 77, 77, 77), 16, 16);
    EXPECT_NEAR(grey.red, (77 / 255.0 + 1) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(grey.red, grey.blue);
}

// Channels are clamped to 0…1 on construction, and a mix fraction past 1 still ends at white.
// White gives 21:1 over black and black gives 1:1.
TEST(CoverRGBTest, ArithmeticAndClamping) {
    EXPECT_EQ(CoverRGB(-1, 2, 0.5), CoverRGB(0, 1, 0.5));
    EXPECT_NEAR(CoverRGB::white.contrastOverBlack(), 21, 1e-9);
    EXPECT_NEAR(CoverRGB(0, 0, 0).contrastOverBlack(), 1, 1e-9);
    EXPECT_EQ(CoverRGB(0, 0, 0).mixed(CoverRGB::white, 0.22), CoverRGB(0.22, 0.22, 0.22));
    EXPECT_EQ(CoverRGB(0, 0, 0).mixed(CoverRGB::white, 3), CoverRGB::white);
    EXPECT_DOUBLE_EQ(CoverRGB(1, 0.5, 0).saturation(), 1);
    EXPECT_DOUBLE_EQ(CoverRGB(0, 0, 0).saturation(), 0);
}

}  // namespace
}  // namespace kelo
