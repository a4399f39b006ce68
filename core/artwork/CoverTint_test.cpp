/*
 * Tests the tint rules end to end: clamping of saturation and value with the hue kept, keys,
 * gradients, switches, the colour of a 16 × 16 sample, and the sampler's area averaging, padding
 * handling and refusal of invalid bitmaps. A helper builds single-colour bitmaps whose optional
 * row padding is filled with 0xEE.
 */
#include "core/artwork/CoverTint.hpp"

#include "core/artwork/CoverColorAnalyzer.hpp"
#include "core/artwork/CoverTintSampler.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kelo {
namespace {

constexpr double tolerance = 1e-9;

void expectNear(const CoverRGB& actual, const CoverRGB& expected) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

// A width × height bitmap of one premultiplied colour, with `padding` spare bytes a row.
struct Pixels {
    std::vector<std::uint8_t> bytes;
    CoverBitmap bitmap;
};

Pixels filled(int width, int height, std::array<std::uint8_t, 4> rgba, std::size_t padding = 0) {
    Pixels out;
    const std::size_t row = static_cast<std::size_t>(width) * 4 + padding;
    // Padding bytes are 0xEE, so reading them would show up in the sampled averages.
    out.bytes.assign(row * static_cast<std::size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::copy(rgba.begin(), rgba.end(), out.bytes.begin() + static_cast<std::ptrdiff_t>(y * row + x * 4));
        }
    }
    out.bitmap = {out.bytes, width, height, row};
    return out;
}

TEST(CoverTintTest, ClampKeepsTheHueAndLimitsSaturationAndValue) {
    // Pure red: saturation 1 clamps to 0.8 and value 1 to 0.85, so green and blue become 0.85 ×
    // 0.2 = 0.17. The key rounds 0.85 × 255 = 216.75 to 217.
    expectNear(CoverTint::clamp({1, 0, 0}), {0.85, 0.17, 0.17});
    EXPECT_EQ(CoverTint::key(CoverTint::clamp({1, 0, 0})), "217-43-43");
    // White counts as grey, so its value 1 clamps to 0.7; 0.7 × 255 = 178.5 rounds half away from
    // zero to 179.
    expectNear(CoverTint::clamp({1, 1, 1}), {0.7, 0.7, 0.7});
    EXPECT_EQ(CoverTint::key(CoverTint::clamp({1, 1, 1})), "179-179-179");
    // Greys sit in 0.4…0.7.
    expectNear(CoverTint::clamp({0.05, 0.05, 0.05}), {0.4, 0.4, 0.4});
    expectNear(CoverTint::clamp({0.5, 0.5, 0.52}), {0.52, 0.52, 0.52});  // saturation below 0.08
    // Default black has saturation 0, so it is grey and its value 0 is raised to 0.4.
    expectNear(CoverTint::clamp({}), {0.4, 0.4, 0.4});
    // A colour already in range stays (green sector, then blue).
    expectNear(CoverTint::clamp({0.2, 0.6, 0.3}), {0.2, 0.6, 0.3});
    expectNear(CoverTint::clamp({0.3, 0.2, 0.6}), {0.3, 0.2, 0.6});
    // Too pale: saturation raised to 0.3 at the same value and hue.
    expectNear(CoverTint::clamp({0.8, 0.7, 0.7}), {0.8, 0.56, 0.56});
    // Magenta wraps the hue: red largest, green below blue.
    expectNear(CoverTint::clamp({1, 0, 1}), {0.85, 0.17, 0.85});

    for (const CoverRGB& color : {CoverRGB{1, 0, 0}, CoverRGB{0, 0, 1}, CoverRGB{1, 1, 0}, CoverRGB{1, 1, 1}}) {
        EXPECT_GE(CoverTint::whiteContrast(CoverTint::clamp(color)), CoverTint::minimumWhiteContrast);
    }
}

TEST(CoverTintTest, KeysGradientsAndSwitches) {
    EXPECT_EQ(CoverTint::key(std::nullopt), "sem-tinta");
    EXPECT_EQ(CoverTint::key(CoverRGB{1, 0, 0}), "255-0-0");
    EXPECT_EQ(CoverTint::key(CoverRGB{0.5, 0.5, 0.5}), "128-128-128");  // half away from zero

    // Pure black has luminance 0, so the contrast is 1.05 / 0.05 = 21.
    EXPECT_NEAR(CoverTint::whiteContrast(CoverRGB{}), 21, tolerance);
    const CoverGradient pill = CoverTint::pillGradient({1, 0.5, 0});
    expectNear(pill.top, {0.07, 0.035, 0});
    expectNear(pill.bottom, {0.32, 0.16, 0});
    const CoverGradient panel = CoverColorAnalyzer::gradient({0.5, 0, 0});
    expectNear(panel.bottom, {0.5, 0, 0});
    expectNear(panel.top, {0.61, 0.22, 0.22});

    EXPECT_TRUE(CoverTint::isActive(true, true, SurfaceStylePreference::automatic, false));
    EXPECT_TRUE(CoverTint::isActive(true, true, SurfaceStylePreference::material, false));
    EXPECT_FALSE(CoverTint::isActive(true, true, SurfaceStylePreference::solid, false));
    EXPECT_FALSE(CoverTint::isActive(true, true, SurfaceStylePreference::automatic, true));
    EXPECT_FALSE(CoverTint::isActive(false, true, SurfaceStylePreference::automatic, false));
    EXPECT_FALSE(CoverTint::isActive(true, false, SurfaceStylePreference::automatic, false));
    EXPECT_EQ(CoverTint::crossfadeDuration(true), 0);
    EXPECT_EQ(CoverTint::crossfadeDuration(false), 0.6);
    EXPECT_EQ(CoverTint::panelPreferenceKey, "kelo.music.coverTintPanel");
    EXPECT_EQ(CoverTint::pillPreferenceKey, "kelo.music.coverTintPill");
}

TEST(CoverTintTest, ColorOfASample) {
    const Pixels red = filled(16, 16, {255, 0, 0, 255});
    EXPECT_EQ(CoverTint::key(CoverTint::color(red.bytes, 16, 16)), "217-43-43");
    const Pixels clear = filled(16, 16, {0, 0, 0, 0});
    EXPECT_EQ(CoverTint::color(clear.bytes, 16, 16), std::nullopt);
}

TEST(CoverTintSamplerTest, AreaAveragesTheWholeImage) {
    // Left half red, right half blue, 3000 × 10: aspect not kept, each sample column one colour.
    Pixels split = filled(3000, 10, {255, 0, 0, 255});
    for (int y = 0; y < 10; ++y) {
        for (int x = 1500; x < 3000; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * 12000 + static_cast<std::size_t>(x) * 4;
            split.bytes[at] = 0;
            split.bytes[at + 2] = 255;
        }
    }
    const auto sample = CoverTintSampler::sample(split.bitmap);
    ASSERT_TRUE(sample);
    for (int y = 0; y < 16; ++y) {
        const std::uint8_t* row = sample->data() + y * 64;
        EXPECT_EQ(row[0], 255);
        EXPECT_EQ(row[2], 0);
        // Width 3000 gives sample columns of 187.5 pixels, so columns 0–7 fall in the red half and
        // 8–15 in the blue half.
        EXPECT_EQ(row[7 * 4 + 0], 255);
        EXPECT_EQ(row[8 * 4 + 2], 255);
        EXPECT_EQ(row[15 * 4 + 0], 0);
        EXPECT_EQ(row[15 * 4 + 3], 255);
    }

    // A 3-pixel-wide image: the middle column's sample pixels mix neighbours by their share.
    Pixels stripes = filled(3, 1, {0, 0, 0, 255});
    stripes.bytes[4] = 240;  // the middle pixel's red
    const auto mixed = CoverTintSampler::sample(stripes.bitmap);
    ASSERT_TRUE(mixed);
    // Sample pixel 5 spans [0.9375, 1.125): 1/3 of it black, 2/3 red 240.
    EXPECT_EQ((*mixed)[5 * 4], 160);
    // Sample pixel 7 spans [1.3125, 1.5), wholly inside the middle pixel, so it is pure 240.
    EXPECT_EQ((*mixed)[7 * 4], 240);
    EXPECT_EQ((*mixed)[0], 0);

    // Row padding is skipped; a one-pixel image fills the sample.
    const Pixels padded = filled(20, 20, {10, 200, 30, 255}, 12);
    // Sample pixel 100 is row 6, column 4; its green reads 200, so the 12 padding bytes a row did
    // not reach the average.
    EXPECT_EQ(CoverTintSampler::sample(padded.bitmap)->at(100 * 4 + 1), 200);
    const Pixels dot = filled(1, 1, {10, 200, 30, 255});
    // One source pixel covers all 256 sample pixels, so the last one (255) has its colour too.
    EXPECT_EQ(CoverTintSampler::sample(dot.bitmap)->at(255 * 4 + 1), 200);
}

TEST(CoverTintSamplerTest, TintsAndRefusals) {
    EXPECT_EQ(CoverTint::key(CoverTintSampler::tint(filled(600, 400, {255, 0, 0, 255}).bitmap)), "217-43-43");
    // 31 × 17 gives spans that do not fall on whole pixels, yet they still average to white, which
    // clamps to grey 0.7.
    EXPECT_EQ(CoverTint::key(CoverTintSampler::tint(filled(31, 17, {255, 255, 255, 255}).bitmap)), "179-179-179");
    // Fully transparent or near black: no dominant colour, no tint.
    EXPECT_EQ(CoverTintSampler::tint(filled(64, 64, {0, 0, 0, 0}).bitmap), std::nullopt);
    EXPECT_EQ(CoverTintSampler::tint(filled(64, 64, {10, 10, 10, 255}).bitmap), std::nullopt);

    const Pixels ok = filled(4, 4, {255, 0, 0, 255});
    // Rejected in turn: zero width, negative height, a stride of 15 below 16, 5 rows needing more
    // than 64 bytes, empty bytes, and width 5 whose 20-byte rows need 80 bytes.
    for (const CoverBitmap& bad :
         {CoverBitmap{ok.bytes, 0, 4, 16}, CoverBitmap{ok.bytes, 4, -1, 16}, CoverBitmap{ok.bytes, 4, 4, 15},
          CoverBitmap{ok.bytes, 4, 5, 16}, CoverBitmap{{}, 1, 1, 4}, CoverBitmap{ok.bytes, 5, 4, 20}}) {
        EXPECT_EQ(CoverTintSampler::sample(bad), std::nullopt);
    }
    // The last row needs no padding after it.
    EXPECT_TRUE(CoverTintSampler::sample(CoverBitmap{std::span(ok.bytes).first(3 * 16 + 12), 3, 4, 16}));
}

}  // namespace
}  // namespace kelo
