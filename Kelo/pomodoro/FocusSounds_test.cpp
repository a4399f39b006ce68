// The focus sounds and the bell Kelo makes at build time and carries inside.
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// A shipped file: its name without extension, its expected length in whole seconds, and whether it
// loops.
struct ShippedSound {
    const char* file;
    int seconds;
    bool loops;
};

// Six files in all, and the bell is the only one that does not loop.
constexpr ShippedSound shippedSounds[] = {
    {"chuva-interna", 40, true},  {"chuva-suave", 45, true},    {"cafe", 50, true},
    {"floresta-vento", 60, true}, {"relogio-tictac", 30, true}, {"sino", 4, false},
};

TEST(FocusSoundsTest, EveryCatalogFileIsShipped) {
    std::vector<std::string> files{FocusSoundCatalog::endBell().source.fileName};
    for (const auto& sound : FocusSoundCatalog::loops()) {
        if (sound.isFile()) files.push_back(sound.source.fileName);
    }
    // The catalog's file-based loops plus the bell must match this table in count and in names.
    // Each of them must also be found among the resources.
    ASSERT_EQ(files.size(), std::size(shippedSounds));
    for (const auto& file : files) {
        EXPECT_TRUE(std::any_of(std::begin(shippedSounds), std::end(shippedSounds), [&](const ShippedSound& shipped) {
            return file == shipped.file;
        })) << file;
        EXPECT_TRUE(FocusSoundPlayer::resourceURL(file, "ogg")) << file;
    }
}

TEST(FocusSoundsTest, EachDecodesWithItsLengthAndLoopsWithoutASeam) {
    for (const ShippedSound& shipped : shippedSounds) {
        SCOPED_TRACE(shipped.file);
        const auto url = FocusSoundPlayer::resourceURL(shipped.file, "ogg");
        ASSERT_TRUE(url);
        std::string failure;
        // The failure text from the callback is captured so a failed decode can print it.
        const auto sound = FocusSoundPlayer::loadBuffer(*url, [&](const std::string& text) { failure = text; });
        ASSERT_TRUE(sound) << failure;
        EXPECT_EQ(sound->sampleRate, 44'100);
        EXPECT_EQ(sound->channels, 2);
        // Each file must be 44.1 kHz stereo with exactly seconds × 44,100 frames, so the 4 s bell
        // must have 176,400 frames.
        EXPECT_EQ(sound->frames, std::int64_t{shipped.seconds} * 44'100);

        const auto samples = sound->interleaved();
        double peak = 0;
        double energy = 0;
        for (float sample : samples) {
            peak = std::max(peak, static_cast<double>(std::abs(sample)));
            energy += static_cast<double>(sample) * sample;
        }
        EXPECT_LT(peak, 0.99) << "clipped";
        // The RMS level over all samples must exceed 0.005.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 0.005) << "too quiet";

        // The bell plays once, so its start and end are never joined and need no seam check.
        if (!shipped.loops) continue;
        for (std::size_t channel = 0; channel < 2; ++channel) {
            float largestStep = 0;
            // The stride of 2 keeps each step inside one channel of the interleaved stereo data.
            for (std::size_t i = channel + 2; i < samples.size(); i += 2) {
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 2]));
            }
            // The seam is the gap between a channel's last sample and its first. It must be no
            // larger than the biggest step inside the file, so the wrap looks like any other step.
            const float seam = std::abs(samples[channel] - samples[samples.size() - 2 + channel]);
            EXPECT_LE(seam, largestStep) << "channel " << channel;
        }
    }
}

}  // namespace
}  // namespace kelo
