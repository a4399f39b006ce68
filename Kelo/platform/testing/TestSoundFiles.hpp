/*
 * Builds in-memory WAV files for sound tests and turns byte spans into strings for comparison.
 * wavBytes writes a 44-byte header made of RIFF, fmt and data chunks, then interleaves the samples
 * frame by frame, channel by channel.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kelo::testing {

// Bytes of a PCM WAV file with 8- or 16-bit samples; `sample(frame, channel)`
// gives -1...1 (none: silence).
inline std::vector<std::byte> wavBytes(int rate, int channels, std::int64_t frames, int bits = 16,
                                       const std::function<double(std::int64_t, int)>& sample = nullptr) {
    // Example: 10 frames, 2 channels, 16 bits give 10 × 2 × 2 = 40 data bytes.
    const std::uint32_t bytesPerSample = bits == 8 ? 1 : 2;
    const std::uint64_t dataBytes =
        static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels) * bytesPerSample;
    std::vector<std::byte> out;
    out.reserve(44 + dataBytes);
    auto text = [&](const char* word) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(word[i]));
    };
    auto number = [&](std::uint64_t value, int size) {
        // Little-endian: the lowest byte first, `size` bytes in all.
        for (int i = 0; i < size; ++i) out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
    };
    text("RIFF");
    // The RIFF size counts everything after this field: 36 header bytes plus the data, so 76 for
    // 40 data bytes.
    number(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);
    number(static_cast<std::uint64_t>(channels), 2);
    number(static_cast<std::uint64_t>(rate), 4);
    // Byte rate, then block align: 44100 Hz stereo at 16 bits gives 176400 and 4.
    number(static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(channels) * bytesPerSample, 4);
    number(static_cast<std::uint64_t>(channels) * bytesPerSample, 2);
    number(static_cast<std::uint64_t>(bits), 2);
    text("data");
    number(dataBytes, 4);
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const double value = sample ? sample(frame, channel) : 0.0;
            if (bits == 8) {
                // 8-bit samples are unsigned around 128: 1.0 gives 255, 0 gives 128 and -1.0 gives
                // 1.
                number(static_cast<std::uint64_t>(128 + static_cast<int>(value * 127)), 1);
            } else {
                // 16-bit samples are signed: 1.0 gives 32767 and -1.0 gives -32767.
                number(static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)), 2);
            }
        }
    }
    return out;
}

inline std::string asString(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kelo::testing
