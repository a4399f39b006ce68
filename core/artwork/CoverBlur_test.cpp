/*
 * Tests the in-place blur on 32 × 32 pictures. A flat colour must come through exactly. A
 * black-and-white split must become a symmetric, monotone ramp. Row padding must stay as it was.
 * Bad radii or buffers must leave every byte unchanged.
 */
#include "core/artwork/CoverBlur.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kelo {
namespace {

constexpr int side = CoverBlur::backdropSide;

// Fills width × height pixels with one RGBA value, rows packed so bytesPerRow is 4 × width.
std::vector<std::uint8_t> filledImage(int width, int height, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = rgba[i % 4];
    return bytes;
}

// Reads one channel of a packed picture at (x, y).
std::uint8_t at(const std::vector<std::uint8_t>& bytes, int width, int x, int y, int channel) {
    return bytes[static_cast<std::size_t>((y * width + x) * 4 + channel)];
}

TEST(CoverBlurTest, AFlatPictureStaysFlatToItsEdges) {
    // Repeating the edge keeps the rim from darkening.
    auto bytes = filledImage(side, side, {200, 100, 50, 255});
    CoverBlur::gaussian(bytes, side, side, side * 4, CoverBlur::backdropRadius);
    EXPECT_EQ(bytes, filledImage(side, side, {200, 100, 50, 255}));
}

TEST(CoverBlurTest, ASharpEdgeBecomesAGradientThatKeepsItsMean) {
    // Left half black, right half white.
    auto bytes = filledImage(side, side, {0, 0, 0, 255});
    for (int y = 0; y < side; ++y) {
        for (int x = side / 2; x < side; ++x) {
            for (int c = 0; c < 3; ++c) bytes[static_cast<std::size_t>((y * side + x) * 4 + c)] = 255;
        }
    }
    CoverBlur::gaussian(bytes, side, side, side * 4, CoverBlur::backdropRadius);
    // Far from the edge nothing changes; at the edge the halves meet near grey.
    EXPECT_EQ(at(bytes, side, 0, 5, 0), 0);
    EXPECT_EQ(at(bytes, side, side - 1, 5, 0), 255);
    // Columns 15 and 16 sit on either side of the split. The symmetric kernel moves both well away
    // from 0 and 255, and their sum stays 255 within rounding.
    EXPECT_GT(at(bytes, side, side / 2 - 1, 5, 0), 60);
    EXPECT_LT(at(bytes, side, side / 2, 5, 0), 195);
    EXPECT_NEAR(at(bytes, side, side / 2 - 1, 5, 0) + at(bytes, side, side / 2, 5, 0), 255, 2);
    // Monotone across the edge, alike in every row, alpha untouched.
    for (int x = 1; x < side; ++x) EXPECT_GE(at(bytes, side, x, 9, 1), at(bytes, side, x - 1, 9, 1));
    // Every input row is alike, so column 14 matches row 0 in every row. Alpha was 255 everywhere,
    // and a kernel that sums to 1 keeps it at 255.
    for (int y = 0; y < side; ++y) EXPECT_EQ(at(bytes, side, 14, y, 2), at(bytes, side, 14, 0, 2));
    EXPECT_EQ(at(bytes, side, 16, 16, 3), 255);
}

TEST(CoverBlurTest, RowPaddingIsLeftAlone) {
    // Each row gets 8 padding bytes set to 0xAB. The pixels hold a ramp so the blur really changes
    // them while the padding must not change.
    const std::size_t row = side * 4 + 8;
    std::vector<std::uint8_t> bytes(row * side, 0xAB);
    for (int y = 0; y < side; ++y) {
        for (int i = 0; i < side * 4; ++i) bytes[y * row + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    CoverBlur::gaussian(bytes, side, side, row, 3);
    for (int y = 0; y < side; ++y) {
        for (std::size_t i = side * 4; i < row; ++i) EXPECT_EQ(bytes[y * row + i], 0xAB);
    }
}

TEST(CoverBlurTest, BadArgumentsChangeNothing) {
    // bytes[0] is changed so the picture is not flat. A valid call would alter it, so equality
    // with `before` shows that each bad call returned early.
    const auto original = filledImage(4, 4, {1, 2, 3, 4});
    auto bytes = original;
    bytes[0] = 255;
    const auto before = bytes;
    for (double radius :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        CoverBlur::gaussian(bytes, 4, 4, 16, radius);
        EXPECT_EQ(bytes, before);
    }
    // 5 × 4 needs 80 bytes but only 64 exist. A bytesPerRow of 12 is under 4 × 4. The size_t
    // maximum fails the division check.
    CoverBlur::gaussian(bytes, 5, 4, 20, 3);  // too few bytes
    CoverBlur::gaussian(bytes, 4, 4, 12, 3);  // rows shorter than a line of pixels
    CoverBlur::gaussian(bytes, 0, 4, 16, 3);
    CoverBlur::gaussian(bytes, 4, 4, std::numeric_limits<std::size_t>::max(), 3);
    EXPECT_EQ(bytes, before);
}

}  // namespace
}  // namespace kelo
