/*
 * Tests colour-code handling: which strings normalise to "#RRGGBB" and which are refused, parsing
 * digit pairs into components, rounding and clamping of bytes with round trips, and Display P3
 * conversion with unclamped components.
 */
#include "core/clipboard/ColorHex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelo {
namespace {

TEST(ColorHexTest, Normalized) {
    const struct {
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"#abc123", "#ABC123"},
        {"  abc123\n", "#ABC123"},
        {"\u00a0#FfFfFf\u2028", "#FFFFFF"},
        {"abc12", std::nullopt},
        {"##abc123", std::nullopt},
        {"# abc123", std::nullopt},
        {"#ABC12G", std::nullopt},
        {"#abc1234", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"blue", std::nullopt},
        {"#ａｂｃ１２３", std::nullopt},  // full-width digits are not hex digits here
        {"0x1234", std::nullopt},
        {std::string("#abc\0"
                     "12",
                     7),
         std::nullopt},
        {"\xff\xfe\xfd\xfc\xfb\xfa", std::nullopt},
    };
    // isHex must agree with normalized on every row. Unicode blanks such as the no-break space are
    // trimmed. A second "#", an inner blank, full-width digits, an embedded NUL and six non-ASCII
    // bytes are all refused.
    for (const auto& c : cases) {
        EXPECT_EQ(ColorHex::normalized(c.in), c.out) << c.in;
        EXPECT_EQ(ColorHex::isHex(c.in), c.out.has_value()) << c.in;
    }
}

TEST(ColorHexTest, Parse) {
    EXPECT_EQ(ColorHex::parse("#000000"), (ColorComponents{0, 0, 0}));
    EXPECT_EQ(ColorHex::parse("#FFFFFF"), (ColorComponents{1, 1, 1}));
    // 0x80 is 128, and 128/255 is the green value.
    EXPECT_EQ(ColorHex::parse("fF8000"), (ColorComponents{1.0, 0.5019607843137255, 0.0}));
    EXPECT_EQ(ColorHex::parse("blue"), std::nullopt);
}

TEST(ColorHexTest, BytesAndCodes) {
    EXPECT_EQ(ColorHex::hex(1, 0.5, 0), "#FF8000");  // 127.5 rounds up
    // Out-of-range components clamp to 00 or FF.
    EXPECT_EQ(ColorHex::hex(-0.2, 1.3, 0.5), "#00FF80");
    EXPECT_EQ(ColorHex::hex(2, -1, 0.5), "#FF0080");
    EXPECT_EQ(ColorHex::byte(0.0019), 0);
    // 0.002 × 255 = 0.51 rounds to 1, while 0.0019 × 255 = 0.48 rounds to 0.
    EXPECT_EQ(ColorHex::byte(0.002), 1);
    EXPECT_EQ(ColorHex::byte(std::nan("")), 0);
    EXPECT_EQ(ColorHex::byte(INFINITY), 255);
    EXPECT_EQ(ColorHex::byte(-INFINITY), 0);
    EXPECT_EQ(ColorHex::byte(1e300), 255);
    // Every code reads back to itself.
    for (const char* code : {"#000000", "#FF8000", "#1B689D", "#FFFFFF", "#0A0B0C"}) {
        const auto c = ColorHex::parse(code);
        ASSERT_TRUE(c);
        EXPECT_EQ(ColorHex::hex(c->red, c->green, c->blue), code);
    }
}

TEST(ColorHexTest, DisplayP3) {
    const auto a = ColorHex::sRGBComponents(0.2, 0.4, 0.6);
    EXPECT_NEAR(a.red, 0.104056, 1e-6);
    EXPECT_NEAR(a.green, 0.405932, 1e-6);
    EXPECT_NEAR(a.blue, 0.617002, 1e-6);
    // Pure P3 red lies outside sRGB, so its components exceed 1 or drop below 0.
    const auto red = ColorHex::sRGBComponents(1, 0, 0);
    EXPECT_NEAR(red.red, 1.093066, 1e-6);
    EXPECT_NEAR(red.green, -0.226742, 1e-6);
    EXPECT_NEAR(red.blue, -0.150135, 1e-6);
    // hex clamps those components to "#FF0000".
    EXPECT_EQ(ColorHex::hexFromDisplayP3(1, 0, 0), "#FF0000");
    EXPECT_EQ(ColorHex::hexFromDisplayP3(0.2, 0.4, 0.6), "#1B689D");
    EXPECT_EQ(ColorHex::copiedAnnouncement("#FF8000"), "#FF8000 Copiado");
}

}  // namespace
}  // namespace kelo
