/*
 * Decodes sound from bytes in memory and writes Ogg Vorbis through a libsndfile loaded when first
 * needed. `sndfile` loads the library once and keeps its reason for failure, which `decode` and
 * `writeOggVorbis` both report. `decode` reads through virtual I/O callbacks over a
 * `MemoryReader`. It checks the header's frame count, channels and rate against the class limits
 * before allocating. `writeOggVorbis` encodes to a `.part` file in blocks and renames it over the
 * target only after the handle has closed.
 */
#include "Kelo/platform/SoundFile.hpp"

#include "core/support/SharedLibrary.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <sndfile.h>
#include <system_error>

namespace kelo {

namespace {

// libsndfile's virtual I/O over bytes already in memory: the file is read
// once, whether it came from the program's resources or from a folder.
struct MemoryReader {
    // These bytes are not owned. In `decode` the reader is declared before the handle, so it
    // outlives the open file.
    const std::byte* data = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<MemoryReader*>(user)->size;
}

// For example, with size 100 and position 40, SEEK_CUR with offset -50 gives -1, because -50 is
// below -40. SEEK_END with offset 0 gives 100.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    sf_count_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = reader->position;
            break;
        case SEEK_END:
            base = reader->size;
            break;
        default:
            return -1;
    }
    // Seeking outside the bytes is refused; the sums below cannot overflow.
    if (offset < -base || offset > reader->size - base) return -1;
    reader->position = base + offset;
    return reader->position;
}

// Copies only what remains. With size 100, position 90 and a count of 32, it copies 10, and at the
// end it returns 0.
sf_count_t memoryRead(void* destination, sf_count_t count, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    if (count <= 0 || reader->position >= reader->size) return 0;
    const sf_count_t available = std::min(count, reader->size - reader->position);
    std::memcpy(destination, reader->data + reader->position, static_cast<std::size_t>(available));
    reader->position += available;
    return available;
}

// Writing is refused: this reader is opened only with SFM_READ.
sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryReader*>(user)->position;
}

// libsndfile, with the codecs it pulls in (FLAC, Ogg, Vorbis, Opus, MP3),
// opened when a sound is first read or written instead of at start.
// clang-format off
#define KELO_SNDFILE_FUNCTIONS(F) \
    F(sf_open) F(sf_open_virtual) F(sf_close) F(sf_command) \
    F(sf_readf_float) F(sf_writef_float) F(sf_error) F(sf_strerror)
// clang-format on

struct SndfileLibrary {
    KELO_LIBRARY_FUNCTIONS(KELO_SNDFILE_FUNCTIONS)
    std::string error;  // why it is not there
    bool isOpen() const { return error.empty(); }
};

// The function-local static loads the library on the first call only, and its initialisation is
// thread-safe. A failure is kept and never retried.
const SndfileLibrary& sndfile() {
    static const SndfileLibrary loaded =
        KELO_OPEN_LIBRARY(SndfileLibrary, KELO_SNDFILE_FUNCTIONS, "libsndfile.so.1", "libsndfile");
    return loaded;
}

std::string openFailure(std::string_view description) {
    return "não consegui abrir o arquivo (" + std::string(description) + ").";
}

// Goes through `sndfile()`, which is already open whenever a handle exists.
struct SndfileCloser {
    void operator()(SNDFILE* file) const {
        if (file) sndfile().sf_close(file);
    }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

}  // namespace

SoundFile::DecodeResult SoundFile::decode(std::span<const std::byte> bytes) {
    DecodeResult result;
    const SndfileLibrary& api = sndfile();
    if (!api.isOpen()) {
        result.failure = openFailure(api.error);
        return result;
    }
    MemoryReader reader{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SndfileHandle file(api.sf_open_virtual(&io, SFM_READ, &info, &reader));
    if (!file) {
        result.failure = openFailure(api.sf_strerror(nullptr));
        return result;
    }
    // Limiting frames and channels before the product bounds the allocation count below.
    if (info.frames < 1 || info.frames > maxFrames) {
        result.failure = "arquivo vazio ou grande demais.";
        return result;
    }
    if (info.channels < 1 || info.channels > maxChannels || info.samplerate < minSampleRate ||
        info.samplerate > maxSampleRate) {
        result.failure = "formato de áudio indisponível.";
        return result;
    }
    // For example, 48000 frames of 2 channels give 96000 floats.
    const auto count = static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels);
    // Left uninitialised: a header that claims more than the file holds costs
    // address space, not memory.
    std::unique_ptr<float[]> samples(new (std::nothrow) float[count]);
    if (!samples) {
        result.failure = "sem memória para abrir o arquivo.";
        return result;
    }
    const sf_count_t read = api.sf_readf_float(file.get(), samples.get(), info.frames);
    if (read < 1) {
        const int error = api.sf_error(file.get());
        // Zero frames with no reported error gets its own message instead of an empty description.
        result.failure = openFailure(error != SF_ERR_NO_ERROR ? api.sf_strerror(file.get()) : "sem áudio legível");
        return result;
    }
    // A short read with no error keeps what was decoded.
    if (read < info.frames) {
        // A cut-off file: what was decoded plays; the rest must not be played as garbage.
        const int error = api.sf_error(file.get());
        if (error != SF_ERR_NO_ERROR) {
            result.failure = openFailure(api.sf_strerror(file.get()));
            return result;
        }
    }
    DecodedSound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    // `frames` is the number actually read, not the header's, so trailing uninitialised samples
    // are never part of the sound.
    sound.frames = read;
    sound.samples = std::move(samples);
    result.sound = std::move(sound);
    return result;
}

// Returns an empty string on success and a message otherwise. For example, 2 channels with 10
// samples give 5 frames, while 11 samples give `formato inválido`.
std::string SoundFile::writeOggVorbis(const std::filesystem::path& path, std::span<const float> interleaved,
                                      int channels, int sampleRate, double quality) {
    if (channels < 1 || sampleRate < 1 || interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        return "formato inválido";
    }
    const SndfileLibrary& api = sndfile();
    if (!api.isOpen()) return api.error;
    // Encoding goes to a `.part` file first, so a failed write never replaces an existing file at
    // `path`.
    std::filesystem::path temporary = path;
    temporary += ".part";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    std::string failure;
    {
        SndfileHandle file(api.sf_open(temporary.c_str(), SFM_WRITE, &info));
        if (!file) return api.sf_strerror(nullptr);
        // The quality is clamped to 0..1, so 1.5 is sent as 1.0.
        double level = std::clamp(quality, 0.0, 1.0);
        api.sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &level, sizeof level);
        // In blocks: the Vorbis writer of libsndfile 1.2 crashes on one very large write.
        const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
        constexpr sf_count_t block = 4096;
        // The loop stops on the first failed block. 10000 frames are written as 4096, 4096 and
        // then 1808.
        for (sf_count_t done = 0; done < frames && failure.empty(); done += block) {
            const sf_count_t count = std::min(block, frames - done);
            // The offset is `done * channels` because the samples are interleaved.
            if (api.sf_writef_float(file.get(), interleaved.data() + done * channels, count) != count) {
                failure = api.sf_strerror(file.get());
            }
        }
    }
    // The handle closed at the end of the block above, so the file is complete before it is
    // removed or renamed.
    std::error_code error;
    if (!failure.empty()) {
        // A removal error is ignored; the write's failure is what gets returned.
        std::filesystem::remove(temporary, error);
        return failure;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) return error.message();
    return {};
}

}  // namespace kelo
