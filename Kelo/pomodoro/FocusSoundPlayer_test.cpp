/*
 * Tests FocusSoundPlayer through a FakeAudioOutput, a ManualScheduler and a QTemporaryDir that
 * holds the sound files the player looks up. Each test calls play or stop, steps the scheduler in
 * fadeInterval increments to run the fade ramp, and pulls samples from the single live stream to
 * check its format, gain and content. Failure cases write broken files or set the output's
 * refusal, then check the notice, lastFailure, the fallback noise and the diagnostics log. The
 * player is built on the first player() call, so files and refusals prepared before that call are
 * in place when it starts.
 */
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/pomodoro/NoiseGenerator.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/testing/FakeAudioOutput.hpp"
#include "Kelo/platform/testing/TestSoundFiles.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace kelo {
namespace {

using testing::wavBytes;

// The id must be in the catalog, because the returned optional is dereferenced without a check.
FocusSound catalogSound(const char* id) {
    return *FocusSoundCatalog::sound(std::string(id));
}

class FocusSoundPlayerTest : public ::testing::Test {
protected:
    // Builds the player on first use from the fixture's output, scheduler, log and folder path.
    // Later calls return the same player until player_ is reset, as
    // FadeStepsStopOnceThePlayerIsGone does.
    FocusSoundPlayer& player() {
        if (!player_) {
            player_ = std::make_unique<FocusSoundPlayer>(
                FocusSoundPlayer::Environment{output_, scheduler_, log_, folder_.path()});
        }
        return *player_;
    }
    // ASSERT_TRUE inside a void helper returns only from the helper, so the write runs only when
    // the open succeeded. A name with a subfolder, such as Sounds/relogio-tictac.ogg, needs that
    // folder to exist first.
    void writeFile(const QString& name, const std::vector<std::byte>& bytes) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    // Records a failure unless exactly one stream is live, then returns the newest one, so each
    // test also checks that no old stream was left open.
    FakeAudioOutput::StreamState& stream() {
        auto live = output_.liveStreams();
        EXPECT_EQ(live.size(), 1u);
        return *live.back();
    }
    float gain() { return stream().renderer.gain(); }
    // Fade steps until the ramp rests, with the gain after each.
    std::vector<float> gainsUntilIdle() {
        std::vector<float> gains;
        // With the 0.05 s steps named below, the 200-step cap covers 10 s, well past either fade,
        // so a ramp that never rests ends the loop instead of hanging the test.
        for (int step = 0; step < 200 && player().fadeRunning(); ++step) {
            scheduler_.advance(FocusSoundPlayer::fadeInterval);
            // Gain is read only while a stream is live, so a fade-out that tears the stream down
            // on its last step ends the list instead of reading a closed stream.
            if (!output_.liveStreams().empty()) gains.push_back(gain());
        }
        return gains;
    }

    FakeAudioOutput output_;
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    QTemporaryDir folder_;
    // Declared last, so it is destroyed first, before the output, scheduler and log passed to its
    // Environment.
    std::unique_ptr<FocusSoundPlayer> player_;
};

// Stopping with a fade when nothing was ever played must not open a stream.
TEST_F(FocusSoundPlayerTest, FreshPlayerIsSilent) {
    EXPECT_FALSE(player().playingName());
    EXPECT_FALSE(player().isLoaded());
    EXPECT_EQ(player().notice(), "");
    EXPECT_EQ(player().diagnosticText(), "parado");
    player().stop(true);
    EXPECT_EQ(output_.openCount, 0);
}

// For each noise, the stream must be 44.1 kHz stereo, and every frame must carry the generator's
// next value times 0.35 in both channels. The gain is forced to 1 because the ramp is still at 0
// right after play. stop(false) between ids means each pass starts a fresh generator.
TEST_F(FocusSoundPlayerTest, NoiseIsItsGeneratorAtThirtyFivePercentInBothChannels) {
    for (const char* id : {"ruido-branco", "ruido-rosa", "ruido-marrom"}) {
        SCOPED_TRACE(id);
        const FocusSound sound = catalogSound(id);
        player().play(sound, 1.0);
        auto& current = stream();
        EXPECT_EQ(current.format, (AudioFormat{44'100, 2}));
        current.renderer.setGain(1.0f);
        const auto samples = FakeAudioOutput::pull(current, 600);
        // NoiseSource builds its generator with seed 0, so a new generator with the same kind
        // yields the same sequence from its first value.
        NoiseGenerator expected(sound.source.noise, 0);
        for (std::size_t frame = 0; frame < 600; ++frame) {
            const float value = expected.next() * 0.35f;
            ASSERT_FLOAT_EQ(samples[2 * frame], value) << frame;
            ASSERT_FLOAT_EQ(samples[2 * frame + 1], value) << frame;
        }
        player().stop(false);
    }
}

TEST_F(FocusSoundPlayerTest, FadeInReachesTheVolumeAndAppliesItToEverySample) {
    player().play(catalogSound("ruido-branco"), 0.6);
    EXPECT_EQ(player().playingName(), "Ruído branco");
    EXPECT_EQ(gain(), 0.0f);
    // 64 stereo frames give 128 samples, all zero while the ramp is at 0.
    EXPECT_EQ(FakeAudioOutput::pull(stream(), 64), std::vector<float>(128, 0.0f));

    const auto gains = gainsUntilIdle();
    ASSERT_FALSE(gains.empty());
    // Fading in, the gain must never drop between steps, and it must land exactly on the volume.
    EXPECT_TRUE(std::is_sorted(gains.begin(), gains.end()));
    EXPECT_FLOAT_EQ(gains.back(), 0.6f);
    // 1.5 s of 0.05 s steps: about half way after half the steps.
    EXPECT_NEAR(gains[gains.size() / 2 - 1], 0.3f, 0.03f);
    // Once the ramp rests, no fade step may stay queued.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    NoiseGenerator expected(NoiseKind::white, 0);
    const auto samples = FakeAudioOutput::pull(stream(), 256);
    // The first 64 frames went out silent, but the generator moved on.
    for (int i = 0; i < 64; ++i) expected.next();
    for (std::size_t frame = 0; frame < 256; ++frame) {
        // Each sample is the noise level 0.35 times the volume 0.6, so a value of 0.5 from the
        // generator must come out as 0.105.
        ASSERT_FLOAT_EQ(samples[2 * frame], expected.next() * 0.35f * 0.6f) << frame;
    }
}

TEST_F(FocusSoundPlayerTest, LoopWrapsWithNoGapOrClickAtItsSeam) {
    // One period of a 100 Hz tone: the seam is just another step of the sine.
    constexpr int period = 441;
    // 441 frames at 44,100 Hz last 0.01 s, so the file is one cycle of a 100 Hz sine. It is
    // written as mono 16-bit at amplitude 0.8, under the loop's file name.
    writeFile("chuva-suave.ogg", wavBytes(44'100, 1, period, 16, [](std::int64_t frame, int) {
                  return 0.8 * std::sin(2 * M_PI * static_cast<double>(frame) / period);
              }));
    player().play(catalogSound("chuva-suave"), 1.0);
    EXPECT_EQ(player().notice(), "");
    auto& current = stream();
    EXPECT_EQ(current.format, (AudioFormat{44'100, 1}));
    current.renderer.setGain(1.0f);
    // Blocks that do not divide the loop's length, as the server asks for them.
    std::vector<float> played;
    // The blocks add up to 1,881 frames, so the loop wraps four times (1881 / 441 ≈ 4.27), at
    // different offsets inside the blocks.
    for (int block : {100, 333, 441, 7, 1000}) {
        const auto samples = FakeAudioOutput::pull(current, static_cast<std::size_t>(block));
        played.insert(played.end(), samples.begin(), samples.end());
    }
    float largestStep = 0;
    for (std::size_t i = 1; i < played.size(); ++i) {
        // Every sample must equal the one at the same place in the first period, so no frame is
        // dropped or repeated at a wrap.
        ASSERT_NEAR(played[i], played[i % period], 1e-6) << i;
        largestStep = std::max(largestStep, std::abs(played[i] - played[i - 1]));
    }
    // The largest step between neighbours of 0.8·sin(2πn/441) is about 0.8·2π/441 ≈ 0.0114. A 5%
    // margin is allowed, so any jump at the seam larger than an ordinary step fails.
    EXPECT_LT(largestStep, 0.8f * 2 * M_PI / period * 1.05f);
}

TEST_F(FocusSoundPlayerTest, NewVolumeReFadesWithoutRebuilding) {
    player().play(catalogSound("ruido-rosa"), 0.8);
    gainsUntilIdle();
    player().play(catalogSound("ruido-rosa"), 0.2);
    // Replaying the same sound at a new volume only changes the ramp's target. The stream opened
    // by the first play stays, so the open count remains 1.
    EXPECT_EQ(output_.openCount, 1);
    const auto gains = gainsUntilIdle();
    EXPECT_TRUE(std::is_sorted(gains.rbegin(), gains.rend()));
    EXPECT_FLOAT_EQ(gains.back(), 0.2f);
    // 1.5 s whatever the distance.
    EXPECT_NEAR(static_cast<double>(gains.size()) * FocusSoundPlayer::fadeInterval, 1.5, 0.051);
    EXPECT_EQ(output_.openCount, 1);
}

TEST_F(FocusSoundPlayerTest, FadeOutTakesOneSecondThenTearsDown) {
    player().play(catalogSound("ruido-marrom"), 0.5);
    gainsUntilIdle();
    player().stop(true);
    // During the fade-out the sound still counts as playing, and its name stays until the ramp
    // ends.
    EXPECT_TRUE(player().stopsAfterFade());
    EXPECT_EQ(player().playingName(), "Ruído marrom");
    std::vector<float> gains;
    // 19 steps (0.95 s) must leave the gain still above 0. The 20th step, reaching 1 s, must close
    // the stream and clear both the name and the id.
    for (int step = 0; step < 19; ++step) {
        scheduler_.advance(FocusSoundPlayer::fadeInterval);
        gains.push_back(gain());
    }
    EXPECT_TRUE(std::is_sorted(gains.rbegin(), gains.rend()));
    EXPECT_GT(gains.back(), 0.0f);
    scheduler_.advance(FocusSoundPlayer::fadeInterval);
    EXPECT_TRUE(output_.liveStreams().empty());
    EXPECT_FALSE(player().playingName());
    EXPECT_FALSE(player().currentSoundID());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(FocusSoundPlayerTest, PlayingTheSameSoundDuringFadeOutCancelsTheStop) {
    player().play(catalogSound("ruido-branco"), 0.7);
    gainsUntilIdle();
    player().stop(true);
    // Half way through the fade-out, replaying the same sound clears the pending stop. The same
    // stream then ramps back up to 0.7, and nothing is left queued after 5 s.
    scheduler_.advance(0.5);
    player().play(catalogSound("ruido-branco"), 0.7);
    EXPECT_FALSE(player().stopsAfterFade());
    scheduler_.advance(5);
    EXPECT_EQ(output_.openCount, 1);
    EXPECT_FLOAT_EQ(gain(), 0.7f);
    EXPECT_EQ(player().playingName(), "Ruído branco");
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(FocusSoundPlayerTest, StopWithFadeAtInaudibleLevelTearsDownAtOnce) {
    struct Case {
        double volume;
        bool fades;
    };
    // Volumes 0 and 0.001 are torn down as soon as stop(true) is called, while 0.002 still fades,
    // so the cut lies between 0.001 and 0.002.
    for (const Case& c : {Case{0.0, false}, Case{0.001, false}, Case{0.002, true}}) {
        SCOPED_TRACE(c.volume);
        player().play(catalogSound("ruido-rosa"), c.volume);
        gainsUntilIdle();
        player().stop(true);
        EXPECT_EQ(player().isLoaded(), c.fades);
        // 2 s is longer than the one-second fade-out, so every case must be unloaded by then.
        scheduler_.advance(2);
        EXPECT_FALSE(player().isLoaded());
    }
    // Right after play the ramp is still at 0: nothing to fade.
    player().play(catalogSound("ruido-rosa"), 1.0);
    player().stop(true);
    EXPECT_FALSE(player().isLoaded());
}

TEST_F(FocusSoundPlayerTest, AnotherSoundReplacesTheFirstAtOnceAndFadesInFromSilence) {
    player().play(catalogSound("ruido-branco"), 0.9);
    gainsUntilIdle();
    // The first stream is kept so the test can check that the switch closed it instead of fading
    // it out.
    const auto first = output_.lastStream();
    player().play(catalogSound("ruido-marrom"), 0.9);
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(gain(), 0.0f);
    EXPECT_EQ(player().currentSoundID(), "ruido-marrom");
    EXPECT_FLOAT_EQ(gainsUntilIdle().back(), 0.9f);
}

// No file is written, so chuva-suave is missing. The player must fall back to pink noise and name
// both sounds in the notice. It must log no error, because the fallback plays, and the diagnostic
// text keeps the loop's failure while the noise runs.
TEST_F(FocusSoundPlayerTest, MissingFilePlaysItsNoiseAndSaysSo) {
    player().play(catalogSound("chuva-suave"), 0.5);
    EXPECT_EQ(player().notice(),
              "Som indisponível (Chuva suave): arquivo chuva-suave.ogg não está no app. Tocando Ruído rosa no lugar.");
    EXPECT_EQ(player().playingName(), "Ruído rosa");
    EXPECT_EQ(player().currentSoundID(), "ruido-rosa");
    EXPECT_EQ(stream().format, (AudioFormat{44'100, 2}));
    EXPECT_TRUE(log_.errors().empty());
    EXPECT_EQ(player().diagnosticText(), "tocando ruido-rosa; última falha: arquivo chuva-suave.ogg não está no app.");
}

TEST_F(FocusSoundPlayerTest, BadFilesFallBackToNoiseWithTheirFailure) {
    const std::string cannotOpen = "não consegui abrir o arquivo (";
    // A valid 44.1 kHz stereo file of 1,000 frames. The truncated cases below are cut from it.
    auto real = wavBytes(44'100, 2, 1000);
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string failurePrefix;
    };
    const std::vector<Case> cases{
        {"empty", [&] { writeFile("cafe.ogg", {}); }, "arquivo vazio ou grande demais."},
        {"not a sound", [&] { writeFile("cafe.ogg", std::vector<std::byte>(3000, std::byte{0x5A})); }, cannotOpen},
        {"header cut off",
         [&] {
             // 30 bytes stop inside the header, so the decoder cannot open it.
             writeFile("cafe.ogg", {real.begin(), real.begin() + 30});
         },
         cannotOpen},
        {"no frames",
         [&] {
             // The first 44 bytes are a full canonical WAV header with no sample data, so the file
             // opens but has no frames.
             writeFile("cafe.ogg", {real.begin(), real.begin() + 44});
         },
         "arquivo vazio ou grande demais."},
        {"too long", [&] { writeFile("cafe.ogg", wavBytes(8'000, 1, 20'000'001, 8)); },
         "arquivo vazio ou grande demais."},
        {"too many channels", [&] { writeFile("cafe.ogg", wavBytes(44'100, 9, 10)); },
         "formato de áudio indisponível."},
        {"a folder", [&] { QDir(folder_.path()).mkdir("cafe.ogg"); }, cannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the name cafe.ogg, so whatever the last case left behind, a file or a
        // folder, is removed first. Each call simply fails when there is nothing to remove.
        QFile::remove(folder_.filePath("cafe.ogg"));
        QDir(folder_.path()).rmdir("cafe.ogg");
        c.make();
        player().play(catalogSound("cafe"), 0.5);
        // Only the prefix is fixed: the cannot-open text goes on with the system's reason after
        // the parenthesis.
        EXPECT_TRUE(player().lastFailure().starts_with(c.failurePrefix)) << player().lastFailure();
        EXPECT_EQ(player().notice(),
                  "Som indisponível (Cafeteria): " + player().lastFailure() + " Tocando Ruído branco no lugar.");
        EXPECT_EQ(player().currentSoundID(), "ruido-branco");
        player().stop(false);
    }
    // Fallbacks that played log no error, only the failure text.
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(FocusSoundPlayerTest, UnreadableFileFallsBackToNoise) {
    // Root ignores file permissions, so the open would succeed and the check would mean nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    writeFile("cafe.ogg", wavBytes(44'100, 2, 100));
    // An empty permission set takes away read access for the owner.
    QFile::setPermissions(folder_.filePath("cafe.ogg"), {});
    player().play(catalogSound("cafe"), 0.5);
    EXPECT_TRUE(player().lastFailure().starts_with("não consegui abrir o arquivo (")) << player().lastFailure();
    EXPECT_EQ(player().currentSoundID(), "ruido-branco");
}

TEST_F(FocusSoundPlayerTest, OddButPlayableFilesPlayInTheirOwnFormat) {
    QDir(folder_.path()).mkdir("Sounds");
    // The relogio sound is stored as relogio-tictac.ogg under Sounds/, which shows that the
    // catalog's file name, not its id, is looked up and that the subfolder is searched.
    writeFile("Sounds/relogio-tictac.ogg", wavBytes(8'000, 1, 800));
    writeFile("floresta-vento.ogg", wavBytes(48'000, 6, 480));
    player().play(catalogSound("relogio"), 0.5);
    EXPECT_EQ(stream().format, (AudioFormat{8'000, 1}));
    player().play(catalogSound("floresta-vento"), 0.5);
    // 8 kHz mono and 48 kHz with six channels each open a stream in their own format, and no
    // notice is raised.
    EXPECT_EQ(stream().format, (AudioFormat{48'000, 6}));
    EXPECT_EQ(player().notice(), "");
}

TEST_F(FocusSoundPlayerTest, NoSoundServer) {
    // A refusal whose flag is false produces the "audio did not start" text seen below; with the
    // flag true, as at the end, it produces the "format unavailable" text.
    output_.refusal = AudioOutput::OpenFailure{false, "Connection refused"};
    player().play(catalogSound("ruido-branco"), 0.5);
    EXPECT_EQ(player().notice(), "Som indisponível (Ruído branco): o áudio não iniciou (Connection refused).");
    EXPECT_FALSE(player().playingName());
    EXPECT_FALSE(player().isLoaded());
    EXPECT_EQ(output_.openCount, 1);  // its fallback is itself: nothing else is tried
    // A sound that cannot play at all is logged as an error, once per play.
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_TRUE(log_.errors()[0].ends_with("falha ao tocar ruido-branco: o áudio não iniciou (Connection refused)."))
        << log_.errors()[0];

    // A loop whose noise cannot start either says only why the loop failed.
    player().play(catalogSound("chuva-interna"), 0.5);
    EXPECT_EQ(player().notice(),
              "Som indisponível (Chuva (de dentro de casa)): arquivo chuva-interna.ogg não está no app.");
    EXPECT_EQ(log_.errors().size(), 2u);

    output_.refusal = AudioOutput::OpenFailure{true, "formato não suportado"};
    player().play(catalogSound("ruido-marrom"), 0.5);
    EXPECT_EQ(player().notice(), "Som indisponível (Ruído marrom): formato de áudio indisponível.");
}

TEST_F(FocusSoundPlayerTest, ServerLostLeavesItSilentUntilItReturns) {
    player().play(catalogSound("ruido-rosa"), 0.4);
    gainsUntilIdle();
    // Per this test's name, the true flag reports that the server is gone. The player goes silent
    // and keeps the failure, and it does not try to reopen the stream.
    FakeAudioOutput::fail(stream(), "Connection terminated", true);
    EXPECT_FALSE(player().playingName());
    EXPECT_EQ(player().lastFailure(), "o áudio parou (Connection terminated).");
    EXPECT_EQ(player().diagnosticText(), "parado; última falha: o áudio parou (Connection terminated).");
    EXPECT_EQ(output_.openCount, 1);

    // When the server returns, the same sound is reopened from a gain of 0 with the failure
    // cleared, and the restart is written to the log.
    output_.returnServer();
    EXPECT_EQ(output_.openCount, 2);
    EXPECT_EQ(player().playingName(), "Ruído rosa");
    EXPECT_EQ(player().lastFailure(), "");
    EXPECT_EQ(gain(), 0.0f);
    EXPECT_FLOAT_EQ(gainsUntilIdle().back(), 0.4f);
    const auto lines = log_.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("saída de áudio mudou; recomeçando o som");
    }));
    // A second return with the sound playing changes nothing.
    output_.returnServer();
    EXPECT_EQ(output_.openCount, 2);
}

TEST_F(FocusSoundPlayerTest, StreamLostWithServerUpRestartsAtOnce) {
    player().play(catalogSound("ruido-branco"), 0.4);
    const auto first = output_.lastStream();
    // With the flag false the server is still up, so the failed stream is closed and a new one is
    // opened straight away.
    FakeAudioOutput::fail(*first, "Entity killed", false);
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(output_.openCount, 2);
    EXPECT_EQ(player().playingName(), "Ruído branco");

    // A report from a stream already replaced is ignored.
    FakeAudioOutput::fail(*first, "Entity killed", false);
    EXPECT_EQ(output_.openCount, 2);
}

TEST_F(FocusSoundPlayerTest, StreamLostDuringFadeOutToStopJustStops) {
    player().play(catalogSound("ruido-branco"), 0.4);
    gainsUntilIdle();
    // The stream dies while fading out toward a stop, so the player simply unloads. The server
    // returning afterwards must not bring the sound back.
    player().stop(true);
    FakeAudioOutput::fail(stream(), "Connection terminated", true);
    EXPECT_FALSE(player().isLoaded());
    output_.returnServer();
    EXPECT_EQ(output_.openCount, 1);
}

TEST_F(FocusSoundPlayerTest, RestartIfNeededRebuildsOnlyAStoppedStream) {
    // With nothing loaded, and again with a running stream, restartIfNeeded must not open
    // anything. Only a stream marked as not running is rebuilt, into a single live stream for the
    // same sound.
    player().restartIfNeeded();
    EXPECT_EQ(output_.openCount, 0);
    player().play(catalogSound("ruido-marrom"), 0.3);
    player().restartIfNeeded();
    EXPECT_EQ(output_.openCount, 1);
    stream().running = false;
    player().restartIfNeeded();
    EXPECT_EQ(output_.openCount, 2);
    EXPECT_EQ(output_.liveStreams().size(), 1u);
    EXPECT_EQ(player().currentSoundID(), "ruido-marrom");
}

TEST_F(FocusSoundPlayerTest, FadeStepsStopOnceThePlayerIsGone) {
    player().play(catalogSound("ruido-branco"), 0.4);
    // The player is destroyed while its fade-in step is still queued. Advancing the scheduler must
    // leave nothing pending and no stream open.
    player_.reset();
    scheduler_.advance(1);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    EXPECT_TRUE(output_.liveStreams().empty());
}

TEST(FocusSoundPlayerResourcesTest, LooksAtTheRootThenInSounds) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("Sounds");
    // Opening write-only creates an empty file, and that file's existence is all the lookup
    // checks.
    QFile(folder.filePath("Sounds/b.ogg")).open(QIODevice::WriteOnly);
    EXPECT_EQ(FocusSoundPlayer::resourceURL("b", "ogg", folder.path()), folder.filePath("Sounds/b.ogg"));
    QFile(folder.filePath("b.ogg")).open(QIODevice::WriteOnly);
    // Once the same file also exists at the root, the root copy wins over Sounds/.
    EXPECT_EQ(FocusSoundPlayer::resourceURL("b", "ogg", folder.path()), folder.filePath("b.ogg"));
    EXPECT_FALSE(FocusSoundPlayer::resourceURL("c", "ogg", folder.path()));
    // Inside the program.
    EXPECT_EQ(FocusSoundPlayer::resourceURL("sino", "ogg"), ":/Sounds/sino.ogg");
    EXPECT_FALSE(FocusSoundPlayer::resourceURL("sino", "m4a"));
}

}  // namespace
}  // namespace kelo
