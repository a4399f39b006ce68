// The players on a real sound server: a private PulseAudio with a null sink,
// its monitor recorded with parec. Levels and their order are checked, never
// how long anything took.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/platform/PulseAudioOutput.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivatePulseServer.hpp"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kelo {
namespace {

using testing::MonitorRecorder;
using testing::PrivatePulseServer;
using testing::processEventsFor;
using testing::processEventsUntil;

// One twentieth of the recorder's rate gives 50 ms windows, the same as fadeInterval.
constexpr int windowFrames = MonitorRecorder::rate / 20;

// The RMS level of each full window; a trailing part shorter than a window is dropped.
std::vector<double> windowLevels(const std::vector<float>& samples) {
    std::vector<double> levels;
    for (std::size_t start = 0; start + windowFrames <= samples.size(); start += windowFrames) {
        double energy = 0;
        for (std::size_t i = start; i < start + windowFrames; ++i) energy += double{samples[i]} * samples[i];
        levels.push_back(std::sqrt(energy / windowFrames));
    }
    return levels;
}

// Runs of the same class of level, in order: 's'ilent, 'm'id-way, 'f'ull.
std::string shape(const std::vector<double>& levels, double full) {
    std::string runs;
    for (double level : levels) {
        // Relative to full: below 2% is silent, above 85% is full, and anything between is
        // mid-way.
        const char kind = level < 0.02 * full ? 's' : level > 0.85 * full ? 'f' : 'm';
        // Appends only on a change of class, so sssmmff becomes smf.
        if (runs.empty() || runs.back() != kind) runs.push_back(kind);
    }
    return runs;
}

class FocusSoundPlayerPulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivatePulseServer::available()) GTEST_SKIP() << "pulseaudio or parec is not installed";
        server_ = std::make_unique<PrivatePulseServer>(folder_.path());
        ASSERT_TRUE(server_->start()) << "the private sound server did not start";
        output_ = std::make_unique<PulseAudioOutput>(QtMainExecutor::shared(), server_->address().toStdString());
    }
    void TearDown() override {
        // The player goes first because its destructor clears the output's handler; the output
        // goes before the server it is connected to.
        player_.reset();
        output_.reset();
        server_.reset();
    }
    FocusSoundPlayer& player(std::optional<QString> folder = std::nullopt) {
        // The folder is used only on the first call; later calls return the same player.
        if (!player_) {
            player_ = std::make_unique<FocusSoundPlayer>(
                FocusSoundPlayer::Environment{*output_, QtScheduler::shared(), log_, std::move(folder)});
        }
        return *player_;
    }

    QTemporaryDir folder_;
    QTemporaryDir emptyFolder_;
    DiagnosticsLog log_{200, 30};
    std::unique_ptr<PrivatePulseServer> server_;
    std::unique_ptr<PulseAudioOutput> output_;
    std::unique_ptr<FocusSoundPlayer> player_;
};

TEST_F(FocusSoundPlayerPulseTest, FadesInHoldsAndFadesOutToSilence) {
    MonitorRecorder recorder(*server_);
    ASSERT_TRUE(recorder.started());
    ASSERT_TRUE(recorder.waitForData());
    // The leading silence gives the first 's'; then fade-in, hold, fade-out and silence make
    // "smfms".
    processEventsFor(300);
    player().play(*FocusSoundCatalog::sound(std::string("ruido-branco")), 0.8);
    ASSERT_EQ(player().notice(), "");
    processEventsUntil([this] { return !player().fadeRunning(); }, 10'000);
    processEventsFor(700);
    player().stop(true);
    processEventsUntil([this] { return !player().isLoaded(); }, 10'000);
    processEventsFor(600);
    const auto levels = windowLevels(recorder.stop());

    // White noise in -1...1 has a level of 1/√3; at 0.35 and a volume of 0.8.
    const double full = 0.35 * 0.8 / std::sqrt(3.0);
    EXPECT_EQ(shape(levels, full), "smfms");
    const double loudest = *std::max_element(levels.begin(), levels.end());
    EXPECT_NEAR(loudest, full, 0.15 * full);
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(FocusSoundPlayerPulseTest, MissingLoopPlaysPinkNoiseAndSaysSo) {
    MonitorRecorder recorder(*server_);
    ASSERT_TRUE(recorder.started());
    ASSERT_TRUE(recorder.waitForData());
    // An empty folder makes the loop's file missing, so resourceURL finds nothing and the
    // pink-noise fallback plays.
    player(emptyFolder_.path()).play(*FocusSoundCatalog::sound(std::string("chuva-suave")), 0.5);
    EXPECT_EQ(player().notice(),
              "Som indisponível (Chuva suave): arquivo chuva-suave.ogg não está no app. Tocando Ruído rosa no lugar.");
    EXPECT_EQ(player().playingName(), "Ruído rosa");
    processEventsUntil([this] { return !player().fadeRunning(); }, 10'000);
    processEventsFor(300);
    const auto levels = windowLevels(recorder.stop());
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.01);
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(FocusSoundPlayerPulseTest, QuietBellRingsAtTheFloorAndLoudOneLouder) {
    MonitorRecorder recorder(*server_);
    ASSERT_TRUE(recorder.started());
    ASSERT_TRUE(recorder.waitForData());
    for (double volume : {0.1, 0.3, 0.8}) {
        processEventsFor(400);
        // A beep would mean the bell never reached the server, so it fails the test.
        EndBellPlayer bell({*output_, log_, std::nullopt, std::nullopt, [] { ADD_FAILURE() << "beeped"; }});
        bell.play(volume);
        // The pauses between bells are what lets the loop below tell the bells apart.
        processEventsFor(800);
    }
    processEventsFor(400);
    const auto samples = recorder.stop();

    // The peak of each bell, the bells told apart by the silence between them.
    std::vector<float> peaks;
    bool inBell = false;
    for (std::size_t start = 0; start + windowFrames <= samples.size(); start += windowFrames) {
        float peak = 0;
        for (std::size_t i = start; i < start + windowFrames; ++i) peak = std::max(peak, std::abs(samples[i]));
        // A window whose peak is below 1e-3 counts as a gap; the first loud window after a gap
        // opens a new bell entry.
        if (peak < 1e-3f) {
            inBell = false;
            continue;
        }
        if (!inBell) peaks.push_back(0);
        inBell = true;
        peaks.back() = std::max(peaks.back(), peak);
    }
    ASSERT_EQ(peaks.size(), 3u);
    // 0.1 and 0.3 both play at the 0.3 floor, so their peaks agree within 5%.
    EXPECT_NEAR(peaks[0], peaks[1], 0.05 * peaks[1]);
    EXPECT_GT(peaks[2], 2 * peaks[1]);
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(FocusSoundPlayerPulseTest, ServerKilledThenBackRestartsTheSound) {
    player().play(*FocusSoundCatalog::sound(std::string("ruido-marrom")), 0.5);
    ASSERT_EQ(player().playingName(), "Ruído marrom");
    server_->stop();
    // streamFailed with the server gone clears the name but keeps the stream loaded.
    ASSERT_TRUE(processEventsUntil([this] { return !player().playingName(); }, 10'000));
    EXPECT_TRUE(player().lastFailure().starts_with("o áudio parou (")) << player().lastFailure();
    EXPECT_TRUE(player().isLoaded());

    ASSERT_TRUE(server_->start());
    // The restart waits on the server-returned handler calling restartAfterOutputChange; play then
    // clears lastFailure_.
    ASSERT_TRUE(processEventsUntil([this] { return player().playingName().has_value(); }, 15'000));
    EXPECT_EQ(player().currentSoundID(), "ruido-marrom");
    EXPECT_EQ(player().lastFailure(), "");
    const auto lines = log_.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("saída de áudio mudou; recomeçando o som");
    }));
}

TEST_F(FocusSoundPlayerPulseTest, NoServerSaysTheAudioDidNotStart) {
    server_->stop();
    // With no server, both the sound and any fallback fail to open, so play logs exactly one
    // error.
    player().play(*FocusSoundCatalog::sound(std::string("ruido-branco")), 0.5);
    EXPECT_TRUE(player().notice().starts_with("Som indisponível (Ruído branco): o áudio não iniciou ("))
        << player().notice();
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find("falha ao tocar ruido-branco: o áudio não iniciou ("), std::string::npos);
}

}  // namespace
}  // namespace kelo
