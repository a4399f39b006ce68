#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kelo {

// A whole sound in memory: interleaved 32-bit float frames in the file's own
// rate and channel count.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::unique_ptr<float[]> samples;  // frames × channels

    std::span<const float> interleaved() const {
        return {samples.get(), static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels)};
    }
};

// Sound files read and written through libsndfile (Vorbis, Opus, FLAC, MP3,
// WAV, …). The texts are the ones the focus-sound player shows.
namespace SoundFile {

inline constexpr std::int64_t maxFrames = 20'000'000;
// Up to 7.1: with the frame limit, at most 640 MB of samples.
inline constexpr int maxChannels = 8;
inline constexpr int minSampleRate = 1'000;
inline constexpr int maxSampleRate = 384'000;

struct DecodeResult {
    std::optional<DecodedSound> sound;
    std::string failure;  // empty on success
};

// Reads the whole file from its bytes. Its length is checked against
// 1...maxFrames before anything is allocated; failures read
// "não consegui abrir o arquivo (…).", "arquivo vazio ou grande demais.",
// "formato de áudio indisponível." or "sem memória para abrir o arquivo.".
DecodeResult decode(std::span<const std::byte> bytes);

// Writes an Ogg Vorbis file (quality 0...1) through a temporary file beside
// it, renamed into place. Gives the failure's description; empty on success.
std::string writeOggVorbis(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
                           int sampleRate, double quality);

}  // namespace SoundFile

}  // namespace kelo
