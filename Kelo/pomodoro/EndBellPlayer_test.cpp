/*
 * Checks EndBellPlayer against FakeAudioOutput: the gain table, the shipped bell's format and
 * single ring, replacement of an earlier bell, the fallback to a theme file and then to the beep,
 * and the beep when the output refuses to open. The fixture builds players over temporary folders
 * that stand in for the resources and the theme file. It counts beeps through the injected
 * function instead of calling QApplication::beep.
 */
#include "Kelo/pomodoro/EndBellPlayer.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/platform/testing/FakeAudioOutput.hpp"
#include "Kelo/platform/testing/TestSoundFiles.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <QFile>
#include <QTemporaryDir>

namespace kelo {
namespace {

using testing::wavBytes;

// Largest absolute sample; 0 for an empty vector.
float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

TEST(EndBellPlayerGainTest, QuietRequestsStillRing) {
    struct Case {
        double volume;
        float gain;
    };
    // Covers below the floor, zero, negative, exactly the floor, inside the range, above 1, NaN
    // and infinity.
    for (const Case& c : {Case{0.1, 0.3f}, Case{0.0, 0.3f}, Case{-2, 0.3f}, Case{0.3, 0.3f}, Case{0.8, 0.8f},
                          Case{1.0, 1.0f}, Case{7, 1.0f}, Case{std::numeric_limits<double>::quiet_NaN(), 0.3f},
                          Case{std::numeric_limits<double>::infinity(), 1.0f}}) {
        SCOPED_TRACE(c.volume);
        EXPECT_FLOAT_EQ(EndBellPlayer::gain(c.volume), c.gain);
    }
}

class EndBellPlayerTest : public ::testing::Test {
protected:
    EndBellPlayer bell(std::optional<QString> folder, std::optional<QString> theme) {
        // The beep lambda captures the fixture, so a player must not outlive it.
        return EndBellPlayer({output_, log_, std::move(folder), std::move(theme), [this] { ++beeps_; }});
    }
    QString writeFile(const QString& name, const std::vector<std::byte>& bytes) {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return file.fileName();
    }

    FakeAudioOutput output_;
    DiagnosticsLog log_{200, 30};
    QTemporaryDir folder_;
    QTemporaryDir empty_;
    int beeps_ = 0;
};

TEST_F(EndBellPlayerTest, ShippedBellRingsOnceAtItsGain) {
    std::vector<float> peaks;
    // 0.1 and 0.3 both map to the 0.3 floor, so their peaks must match; 0.8 over 0.3 is about
    // 2.67, hence the factor of 2 below.
    for (double volume : {0.1, 0.3, 0.8}) {
        auto player = bell(std::nullopt, std::nullopt);
        player.play(volume);
        auto stream = output_.lastStream();
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->format, (AudioFormat{44'100, 2}));
        peaks.push_back(peakOf(FakeAudioOutput::pull(*stream, 44'100)));
        // Rung once: past its end only silence, and the stream says it ended.
        FakeAudioOutput::pull(*stream, 44'100 * 4);
        EXPECT_TRUE(stream->renderer.ended());
        EXPECT_EQ(peakOf(FakeAudioOutput::pull(*stream, 1000)), 0.0f);
    }
    EXPECT_FLOAT_EQ(peaks[0], peaks[1]);
    EXPECT_GT(peaks[2], peaks[1] * 2);
    EXPECT_EQ(beeps_, 0);
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(EndBellPlayerTest, NewBellReplacesTheLastOne) {
    auto player = bell(std::nullopt, std::nullopt);
    player.play(0.5);
    const auto first = output_.lastStream();
    player.play(0.5);
    // The second play's assignment to player_ destroyed the first stream.
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(output_.liveStreams().size(), 1u);
}

TEST_F(EndBellPlayerTest, FallsBackToTheThemeSoundThenTheBeep) {
    // A 48 kHz stereo file of constant 0.5 differs from the shipped bell's 44.1 kHz, so the format
    // check proves that the theme is what played.
    const QString theme =
        writeFile("complete.wav", wavBytes(48'000, 2, 4800, 16, [](std::int64_t, int) { return 0.5; }));
    struct Case {
        const char* name;
        std::optional<QString> folder;
        std::optional<QString> theme;
        bool themePlays;
        bool errorLogged;
    };
    // A 100-byte file named like the bell makes the bell present in folder_ but unplayable.
    writeFile("sino.ogg", std::vector<std::byte>(100, std::byte{1}));
    // Each case passes a theme explicitly, so the machine's installed freedesktop sounds never
    // take part. The third case's theme path does not exist, which leaves only the beep.
    const std::vector<Case> cases{
        {"missing bell", empty_.path(), theme, true, false},
        {"unreadable bell", folder_.path(), theme, true, true},
        {"nothing at all", empty_.path(), folder_.filePath("absent.oga"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        beeps_ = 0;
        // output_ is shared across cases, so opens are counted as a difference per case.
        const int opened = output_.openCount;
        auto player = bell(c.folder, c.theme);
        player.play(0.1);
        EXPECT_EQ(output_.openCount - opened, c.themePlays ? 1 : 0);
        EXPECT_EQ(beeps_, c.themePlays ? 0 : 1);
        if (c.themePlays) {
            auto stream = output_.lastStream();
            EXPECT_EQ(stream->format, (AudioFormat{48'000, 2}));
            // Volume 0.1 is floored to a gain of 0.3, so the 0.5 samples peak at 0.15.
            EXPECT_NEAR(peakOf(FakeAudioOutput::pull(*stream, 100)), 0.5f * 0.3f, 1e-4);
        }
        if (c.errorLogged) {
            ASSERT_EQ(log_.errors().size(), 1u);
            EXPECT_NE(log_.errors()[0].find("sino não abriu: não consegui abrir o arquivo ("), std::string::npos)
                << log_.errors()[0];
        } else {
            EXPECT_TRUE(log_.errors().empty());
        }
    }
}

TEST_F(EndBellPlayerTest, NoSoundServerBeeps) {
    // formatRefused false selects the "o áudio não iniciou" text. The theme attempt fails on the
    // same refusal but is not logged, so exactly one error appears.
    output_.refusal = AudioOutput::OpenFailure{false, "Connection refused"};
    auto player = bell(std::nullopt, std::nullopt);
    player.play(0.5);
    EXPECT_EQ(beeps_, 1);
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find("sino não abriu: o áudio não iniciou (Connection refused)."), std::string::npos);
}

}  // namespace
}  // namespace kelo
