/*
 * Checks ArtworkDecoder on bytes built inside the test. Qt encodes a synthetic cover in each
 * accepted format, and hand-built PNG and GIF headers declare sizes their data does not back. The
 * tests pin decodedSize's scaling arithmetic, decoding to sRGB with a tint, and which failure each
 * kind of bad input gets. Some inputs are refused before Qt sees them, some by the header-size
 * checks, and some by the decoder itself. A last test covers CoverPixels' premultiplied RGBA
 * conversion and its tint keys.
 */
#include "Kelo/music/ArtworkDecoder.hpp"

#include "core/artwork/CoverTint.hpp"
#include "core/support/Bytes.hpp"
#include "Kelo/music/CoverPixels.hpp"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

namespace kelo {
namespace {

// A cover: red, with a blue square in the middle so scaling and aspect show.
QImage cover(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(230, 20, 30));
    QPainter painter(&image);
    // The centre square is half of each side, so it covers a quarter of the area, the share the
    // tint assertion relies on.
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), QColor(20, 40, 220));
    return image;
}

// Encodes into memory through Qt's writer; a format Qt cannot write fails the expectation, and
// callers then check that the bytes are not empty.
Bytes encoded(const QImage& image, const char* format, int quality = 90) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return Bytes(data.begin(), data.end());
}

// PNG's chunk checksum (CRC-32, reflected, polynomial 0xEDB88320).
std::uint32_t crc32(const Bytes& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is folded in only on odd values, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG whose header claims width × height and whose one data chunk is tiny.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // A PNG chunk is length, type, body, then a CRC over type and body only, which is why the CRC
    // is taken over `typed` and not over the length.
    const auto chunk = [&png](const char* type, const Bytes& body) {
        appendBigEndian(png, static_cast<std::uint32_t>(body.size()));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        png.insert(png.end(), typed.begin(), typed.end());
        appendBigEndian(png, crc32(typed));
    };
    Bytes header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

TEST(ArtworkDecoderTest, DecodedSizeKeepsTheAspect) {
    EXPECT_EQ(ArtworkDecoder::decodedSize({3000, 3000}), QSize(1024, 1024));
    // 2000 × 1000: scale 1024 / 2000 = 0.512, so 1000 becomes 512.
    EXPECT_EQ(ArtworkDecoder::decodedSize({2000, 1000}), QSize(1024, 512));
    // scale 1024 / 1920 ≈ 0.533, and 640 × 0.533 ≈ 341.3, which rounds to 341.
    EXPECT_EQ(ArtworkDecoder::decodedSize({640, 1920}), QSize(341, 1024));
    // The short side would round to 0 (1 × 0.125) and is clamped to 1.
    EXPECT_EQ(ArtworkDecoder::decodedSize({8192, 1}), QSize(1024, 1));
    // A longer side exactly at the limit is returned unchanged.
    EXPECT_EQ(ArtworkDecoder::decodedSize({1024, 300}), QSize(1024, 300));
    EXPECT_EQ(ArtworkDecoder::decodedSize({64, 64}), QSize(64, 64));  // never scaled up
}

TEST(ArtworkDecoderTest, DecodesTheCoverFormats) {
    struct Case {
        const char* format;
        QSize size;
        QSize decoded;
    };
    const std::vector<Case> cases = {
        {"jpeg", {2000, 1000}, {1024, 512}},
        {"png", {300, 200}, {300, 200}},
        {"webp", {1500, 1500}, {1024, 1024}},
    };
    for (const Case& c : cases) {
        // Each cover is encoded, then decoded. The expected size follows decodedSize: webp 1500 ×
        // 1500 drops to 1024 × 1024, and png 300 × 200 is left untouched.
        const Bytes bytes = encoded(cover(c.size.width(), c.size.height()), c.format);
        ASSERT_FALSE(bytes.empty()) << c.format;
        const auto artwork = ArtworkDecoder::decode(bytes);
        ASSERT_TRUE(artwork.hasValue()) << c.format << ": " << toString(artwork.error());
        EXPECT_EQ(artwork->image.size(), c.decoded) << c.format;
        EXPECT_EQ(artwork->size, c.decoded) << c.format;
        EXPECT_EQ(artwork->image.colorSpace(), QColorSpace(QColorSpace::SRgb)) << c.format;
        // The blue centre and the red frame survive the scaling.
        const QColor centre = artwork->image.pixelColor(c.decoded.width() / 2, c.decoded.height() / 2);
        // Two pixels in is well inside the red frame, which is a quarter of each side wide.
        const QColor corner = artwork->image.pixelColor(2, 2);
        EXPECT_GT(centre.blue(), 180) << c.format;
        EXPECT_GT(corner.red(), 180) << c.format;
        // The tint of the whole image: a quarter blue, three quarters red.
        ASSERT_TRUE(artwork->tint) << c.format;
        EXPECT_GT(artwork->tint->red, artwork->tint->blue) << c.format;
        // The decoder's tint is exactly CoverPixels::tint of the image it returns, so it is taken
        // from the scaled image.
        EXPECT_EQ(artwork->tint, CoverPixels::tint(artwork->image)) << c.format;
    }
}

TEST(ArtworkDecoderTest, ConvertsToSRGB) {
    QImage wide(64, 64, QImage::Format_RGB32);
    wide.fill(QColor(40, 160, 90));
    // Tags the same pixel values as Display P3, so the decoder must convert the pixels and not
    // merely retag them.
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const auto artwork = ArtworkDecoder::decode(encoded(wide, "png"));
    ASSERT_TRUE(artwork.hasValue());
    EXPECT_EQ(artwork->image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // A Display P3 green is a more saturated green in sRGB.
    const QColor pixel = artwork->image.pixelColor(10, 10);
    EXPECT_LT(pixel.red(), 40);
    EXPECT_GT(pixel.green(), 160);
}

// A GIF whose header says its one frame is frameWidth × frameHeight while its
// logical screen, the canvas Qt decodes into, is screenWidth × screenHeight.
Bytes gifWithCanvas(std::uint16_t screenWidth, std::uint16_t screenHeight, std::uint16_t frameWidth,
                    std::uint16_t frameHeight) {
    // GIF stores its 16-bit fields little-endian, low byte first.
    const auto little = [](Bytes& out, std::uint16_t value) {
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    // The logical screen size, which Qt uses as the canvas.
    little(gif, screenWidth);
    little(gif, screenHeight);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a two-colour table
    gif.push_back(0x2C);
    little(gif, 0);
    little(gif, 0);
    // The frame's own size, which is what the decoder sees as the declared size.
    little(gif, frameWidth);
    little(gif, frameHeight);
    gif.insert(gif.end(), {0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    return gif;
}

TEST(ArtworkDecoderTest, RefusesBadBytesBeforeOrInTheDecoder) {
    const Bytes png = encoded(cover(400, 400), "png");
    const Bytes jpeg = encoded(cover(400, 400), "jpeg");
    struct Case {
        const char* name;
        Bytes bytes;
        ArtworkDecodeFailure failure;
    };
    // 11 bytes is below the 12-byte minimum. 20 bytes ends inside IHDR after the width but before
    // the height, so no size can be read. 8193 is one past maxDeclaredSide, while 8192 passes that
    // check and fails only for lack of pixels. The 512 × 65535 canvas at 4 bytes a pixel is about
    // 128 MiB, over the 64 MB limit. 512 × 4000 is under 8 MB, so it decodes, then exceeds its
    // declared height of 1.
    const std::vector<Case> cases = {
        // Qt reads BMP and SVG, but covers never come in them.
        {"bmp", encoded(cover(40, 40), "bmp"), ArtworkDecodeFailure::notAnImage},
        {"svg text", Bytes{'<', 's', 'v', 'g', ' ', 'x', 'm', 'l', 'n', 's', '=', '"', '"', '/', '>'},
         ArtworkDecodeFailure::notAnImage},
        {"11 bytes", Bytes(png.begin(), png.begin() + 11), ArtworkDecodeFailure::notAnImage},
        {"png cut in its header", Bytes(png.begin(), png.begin() + 20), ArtworkDecodeFailure::undecodable},
        {"png cut in its pixels", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 3)),
         ArtworkDecodeFailure::undecodable},
        {"jpeg cut after its header", Bytes(jpeg.begin(), jpeg.begin() + 200), ArtworkDecodeFailure::undecodable},
        // Qt would fill the missing half with grey.
        {"jpeg cut in its pixels", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)),
         ArtworkDecodeFailure::undecodable},
        {"png claiming 100000 × 100000", pngClaiming(100000, 100000), ArtworkDecodeFailure::tooLarge},
        {"png claiming 8193 × 10", pngClaiming(8193, 10), ArtworkDecodeFailure::tooLarge},
        {"png claiming 8192 × 8192 without the pixels", pngClaiming(8192, 8192), ArtworkDecodeFailure::undecodable},
        // 35 bytes that declare 512 × 1 and make Qt allocate a 512 × 65535 canvas:
        // the allocation limit stops it before the pixels exist.
        {"gif whose canvas is 128 MB", gifWithCanvas(512, 65535, 512, 1), ArtworkDecodeFailure::undecodable},
        // Under the limit it decodes, and is dropped for being larger than declared.
        {"gif whose canvas is larger than declared", gifWithCanvas(512, 4000, 512, 1), ArtworkDecodeFailure::tooLarge},
        {"webp signature and nothing else",
         Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '},
         ArtworkDecodeFailure::undecodable},
    };
    // Every case must fail, and with its own failure, not merely any failure.
    for (const Case& c : cases) {
        const auto artwork = ArtworkDecoder::decode(c.bytes);
        ASSERT_FALSE(artwork.hasValue()) << c.name;
        EXPECT_EQ(artwork.error(), c.failure) << c.name << ": " << toString(artwork.error());
    }
}

TEST(CoverPixelsTest, SRGBPremultipliedRGBA) {
    QImage translucent(4, 2, QImage::Format_ARGB32);
    translucent.fill(QColor(200, 100, 50, 128));
    // rgba() converts to premultiplied RGBA8888, the only layout bitmap() accepts.
    const QImage pixels = CoverPixels::rgba(translucent);
    ASSERT_EQ(pixels.format(), QImage::Format_RGBA8888_Premultiplied);
    const CoverBitmap bitmap = CoverPixels::bitmap(pixels);
    ASSERT_TRUE(bitmap.isValid());
    EXPECT_EQ(bitmap.width, 4);
    EXPECT_NEAR(bitmap.rgba[0], 100, 1);  // 200 × 128 / 255
    // 100 × 128 / 255 ≈ 50 and 50 × 128 / 255 ≈ 25; NEAR allows for rounding.
    EXPECT_NEAR(bitmap.rgba[1], 50, 1);
    EXPECT_NEAR(bitmap.rgba[2], 25, 1);
    EXPECT_EQ(bitmap.rgba[3], 128);
    // A null image stays null instead of becoming an empty bitmap.
    EXPECT_TRUE(CoverPixels::rgba(QImage()).isNull());
    EXPECT_FALSE(CoverPixels::bitmap(translucent).isValid());  // not made by rgba()

    QImage red(50, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The key is the tint's channels joined with dashes. Pure red does not key as 255-0-0, so
    // these expected strings pin the sampler's output.
    EXPECT_EQ(CoverTint::key(CoverPixels::tint(red)), "217-43-43");
    // An indexed image goes through the same tint as a 32-bit one.
    QImage white(8, 8, QImage::Format_Indexed8);
    white.setColorTable({qRgb(255, 255, 255)});
    white.fill(0);
    EXPECT_EQ(CoverTint::key(CoverPixels::tint(white)), "179-179-179");
}

}  // namespace
}  // namespace kelo
