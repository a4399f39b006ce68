/*
 * Exercises SoundFile::decode on WAV bytes built by wavBytes and on Ogg Vorbis written by
 * writeOggVorbis. The decode tests check that each file keeps its own rate, channel count and
 * frame count, that bad input gives no sound and one of the header's failure texts, and that
 * cut-off data gives back the frames it holds. The write tests check a round trip through a
 * temporary folder and that a failed write leaves no file.
 */
#include "Kelo/platform/SoundFile.hpp"

#include "Kelo/platform/testing/TestSoundFiles.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace kelo {
namespace {

using testing::wavBytes;

TEST(SoundFileTest, DecodesWholeFileInItsOwnFormat) {
    struct Case {
        const char* name;
        int rate;
        int channels;
        int bits;
    };
    for (const Case& c : {Case{"stereo 48 kHz", 48'000, 2, 16}, Case{"8 kHz mono", 8'000, 1, 16},
                          Case{"six channels", 44'100, 6, 16}, Case{"8-bit", 22'050, 1, 8}}) {
        SCOPED_TRACE(c.name);
        // Each sample is 0.5·sin(frame·0.05 + channel), so any index can be predicted: frame 10 of
        // channel 0 is 0.5·sin(0.5), about 0.240.
        const auto bytes = wavBytes(c.rate, c.channels, 1000, c.bits, [](std::int64_t frame, int channel) {
            return 0.5 * std::sin(frame * 0.05 + channel);
        });
        const auto result = SoundFile::decode(bytes);
        ASSERT_TRUE(result.sound) << result.failure;
        EXPECT_EQ(result.failure, "");
        EXPECT_EQ(result.sound->sampleRate, c.rate);
        EXPECT_EQ(result.sound->channels, c.channels);
        EXPECT_EQ(result.sound->frames, 1000);
        const auto samples = result.sound->interleaved();
        ASSERT_EQ(samples.size(), 1000u * static_cast<std::size_t>(c.channels));
        // Eight bits give far coarser steps than sixteen, so the 8-bit case gets the wider
        // tolerance.
        const double tolerance = c.bits == 8 ? 0.02 : 0.001;
        EXPECT_NEAR(samples[static_cast<std::size_t>(c.channels) * 10 + 0], 0.5 * std::sin(0.5), tolerance);
        EXPECT_NEAR(samples.back(), 0.5 * std::sin(999 * 0.05 + (c.channels - 1)), tolerance);
    }
}

TEST(SoundFileTest, RefusesBadInputWithItsText) {
    const std::string openPrefix = "não consegui abrir o arquivo (";
    const auto real = wavBytes(44'100, 2, 2000);
    std::vector<std::byte> garbage(4096);
    // A fixed pattern rather than random bytes, so a failure repeats from run to run.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::byte>((i * 37 + 11) % 251);
    // The first 44 bytes hold a header with no sample data, which must be refused as empty; 20
    // bytes end inside the header and must fail to open.
    std::vector<std::byte> headerOnly(real.begin(), real.begin() + 44);
    std::vector<std::byte> cutHeader(real.begin(), real.begin() + 20);
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        std::string expectedPrefix;
    };
    const std::vector<Case> cases{
        {"no bytes", {}, openPrefix},
        {"not a sound file", garbage, openPrefix},
        {"header cut short", cutHeader, openPrefix},
        {"no frames", headerOnly, "arquivo vazio ou grande demais."},
        {"one frame past the limit", wavBytes(8'000, 1, SoundFile::maxFrames + 1, 8),
         "arquivo vazio ou grande demais."},
        {"more channels than a stream takes", wavBytes(44'100, SoundFile::maxChannels + 1, 10),
         "formato de áudio indisponível."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = SoundFile::decode(c.bytes);
        EXPECT_FALSE(result.sound);
        EXPECT_TRUE(result.failure.starts_with(c.expectedPrefix)) << result.failure;
        // Open failures carry the library's reason inside the parentheses, so only the text's two
        // ends are fixed.
        if (c.expectedPrefix == openPrefix) { EXPECT_TRUE(result.failure.ends_with(").")) << result.failure; }
    }
}

TEST(SoundFileTest, CutOffFilePlaysWhatItHolds) {
    auto bytes = wavBytes(44'100, 2, 2000, 16, [](std::int64_t, int) { return 0.25; });
    // Two channels of 16 bits take 4 bytes per frame, so cutting 2000 bytes drops 500 of the 2000
    // frames and 1500 must remain.
    bytes.resize(bytes.size() - 4 * 500);
    const auto result = SoundFile::decode(bytes);
    ASSERT_TRUE(result.sound) << result.failure;
    EXPECT_EQ(result.sound->frames, 1500);
    EXPECT_NEAR(result.sound->interleaved().back(), 0.25, 0.001);
}

TEST(SoundFileTest, WrittenVorbisReadsBackWithItsLengthAndLevel) {
    QTemporaryDir folder;
    const std::filesystem::path path = folder.filePath("tone.ogg").toStdString();
    std::vector<float> tone(44'100 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i / 2) / 44'100));
    ASSERT_EQ(SoundFile::writeOggVorbis(path, tone, 2, 44'100, 0.4), "");
    // The temporary file must be gone once it has been renamed into place.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto result = SoundFile::decode(std::as_bytes(std::span(text.data(), text.size())));
    ASSERT_TRUE(result.sound) << result.failure;
    EXPECT_EQ(result.sound->frames, 44'100);
    EXPECT_EQ(result.sound->channels, 2);
    float peak = 0;
    for (float sample : result.sound->interleaved()) peak = std::max(peak, std::abs(sample));
    // Vorbis is lossy, so the peak is only checked to within 0.05 of the written 0.5.
    EXPECT_NEAR(peak, 0.5f, 0.05f);

    // A cut-off Ogg file either plays what it holds or is refused, never read past its end.
    const auto cut = SoundFile::decode(std::as_bytes(std::span(text.data(), text.size() / 2)));
    if (cut.sound) {
        EXPECT_LT(cut.sound->frames, 44'100);
    } else {
        EXPECT_TRUE(cut.failure.starts_with("não consegui abrir o arquivo (")) << cut.failure;
    }
}

TEST(SoundFileTest, WriteIntoMissingFolderFailsAndLeavesNothing) {
    QTemporaryDir folder;
    const std::filesystem::path path = folder.filePath("absent/tone.ogg").toStdString();
    const std::vector<float> silence(200, 0.0f);
    // The parent folder does not exist, so the write must report a failure and create nothing.
    EXPECT_NE(SoundFile::writeOggVorbis(path, silence, 2, 44'100, 0.4), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kelo
