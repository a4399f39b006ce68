/*
 * Builds a complete WAV file in memory: the tone's samples, an INFO list with the tags, and a fmt
 * chunk, all wrapped in one RIFF chunk. putU16 and putU32 write every number little-endian.
 * write() saves through QSaveFile, so the target changes only if the whole file commits.
 */
#include "Kelo/testing/WavWriter.hpp"

#include <cmath>
#include <cstdint>
#include <QFile>
#include <QSaveFile>

namespace kelo::testing::WavWriter {

namespace {

constexpr std::uint32_t sampleRate = 8000;
constexpr std::uint16_t bitsPerSample = 16;
constexpr std::uint16_t channels = 1;

// Low byte first, as RIFF requires.
void putU16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>(value >> 8));
}

void putU32(QByteArray& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((value >> shift) & 0xff));
}

// One INFO entry: id, size, the text with its terminating zero, padded to an even size.
void putInfo(QByteArray& out, const char* id, const QString& text) {
    // An empty tag is left out entirely.
    if (text.isEmpty()) return;
    QByteArray value = text.toUtf8();
    value.append('\0');
    out.append(id, 4);
    putU32(out, static_cast<std::uint32_t>(value.size()));
    out.append(value);
    // RIFF chunks are padded to an even length, and the pad byte is not counted in the size: "Hi"
    // plus its zero is 3 bytes, size 3, then one pad byte.
    if (value.size() % 2 != 0) out.append('\0');
}

}  // namespace

QByteArray bytes(double seconds, const Tags& tags) {
    // Negative durations give no frames, and fractions are truncated: 1.5 s gives 12000 frames.
    const auto frames = static_cast<std::uint32_t>(std::max(0.0, seconds) * sampleRate);
    QByteArray samples;
    samples.reserve(static_cast<qsizetype>(frames) * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The amplitude is a tenth of full scale, so the peak is about 3276.
        const double value = 0.1 * std::sin(2 * M_PI * 440.0 * i / sampleRate);
        // Going through int16 keeps the two's-complement bits of negative samples.
        putU16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)));
    }

    // The LIST chunk is always written; with no tags it holds only the four bytes "INFO".
    QByteArray info("INFO");
    putInfo(info, "INAM", tags.title);
    putInfo(info, "IART", tags.artist);
    putInfo(info, "IPRD", tags.album);

    QByteArray body("WAVE");
    body.append("fmt ");
    putU32(body, 16);
    putU16(body, 1);  // PCM
    putU16(body, channels);
    putU32(body, sampleRate);
    // Byte rate 8000 * 1 * 16 / 8 = 16000; block align 1 * 16 / 8 = 2.
    putU32(body, sampleRate * channels * bitsPerSample / 8);
    putU16(body, channels * bitsPerSample / 8);
    putU16(body, bitsPerSample);
    body.append("LIST");
    putU32(body, static_cast<std::uint32_t>(info.size()));
    body.append(info);
    body.append("data");
    putU32(body, static_cast<std::uint32_t>(samples.size()));
    body.append(samples);

    QByteArray out("RIFF");
    // The RIFF size counts everything after it, from "WAVE" onwards.
    putU32(out, static_cast<std::uint32_t>(body.size()));
    out.append(body);
    return out;
}

bool write(const QString& path, double seconds, const Tags& tags) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes(seconds, tags));
    // Returns false when opening fails, or when the write or the final rename fails during commit.
    return file.commit();
}

}  // namespace kelo::testing::WavWriter
