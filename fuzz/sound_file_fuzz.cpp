#include "Kelo/platform/SoundFile.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

// Sound files come from the program's resources or, in tests, from any folder:
// whatever the bytes, a decoded sound has its frames and nothing is read past the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = kelo::SoundFile::decode(std::as_bytes(std::span(data, size)));
    if (result.sound) {
        const auto samples = result.sound->interleaved();
        volatile float sum = 0;
        for (float sample : samples) sum = sum + sample;
        if (result.sound->frames < 1 || result.sound->frames > kelo::SoundFile::maxFrames) __builtin_trap();
    } else if (result.failure.empty()) {
        __builtin_trap();
    }
    return 0;
}
