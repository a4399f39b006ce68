#pragma once

#include "core/pomodoro/NoiseGenerator.hpp"
#include "Kelo/platform/AudioOutput.hpp"
#include "Kelo/platform/SoundFile.hpp"

#include <memory>

namespace kelo {

// Generated noise at 0.35 of full scale, the same sample in every channel.
// Its generator starts at seed 0 (the golden-ratio state) and advances only here.
class NoiseSource final : public AudioSource {
public:
    static constexpr float level = 0.35f;

    NoiseSource(NoiseKind kind, int channels) noexcept : generator_(kind, 0), channels_(channels) {}

    bool render(std::span<float> interleaved) noexcept override {
        const auto channels = static_cast<std::size_t>(channels_);
        for (std::size_t frame = 0; frame + channels <= interleaved.size(); frame += channels) {
            const float sample = generator_.next() * level;
            for (std::size_t channel = 0; channel < channels; ++channel) interleaved[frame + channel] = sample;
        }
        return true;
    }

private:
    NoiseGenerator generator_;
    int channels_;
};

// A decoded sound played from memory in its own format: over and over with no
// gap (a loop), or once and then silence (the bell).
class BufferSource final : public AudioSource {
public:
    BufferSource(std::shared_ptr<const DecodedSound> sound, bool loops) noexcept
        : sound_(std::move(sound)),
          loops_(loops) {}

    bool render(std::span<float> interleaved) noexcept override {
        const std::span<const float> all = sound_->interleaved();
        std::size_t written = 0;
        while (written < interleaved.size()) {
            if (position_ >= all.size()) {
                if (!loops_ || all.empty()) break;
                position_ = 0;
            }
            const std::size_t count = std::min(interleaved.size() - written, all.size() - position_);
            std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(position_), count,
                        interleaved.begin() + static_cast<std::ptrdiff_t>(written));
            written += count;
            position_ += count;
        }
        std::fill(interleaved.begin() + static_cast<std::ptrdiff_t>(written), interleaved.end(), 0.0f);
        return loops_ || position_ < all.size();
    }

private:
    std::shared_ptr<const DecodedSound> sound_;
    bool loops_;
    std::size_t position_ = 0;  // in samples
};

}  // namespace kelo
