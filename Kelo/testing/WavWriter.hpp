#pragma once

#include <QByteArray>
#include <QString>

namespace kelo::testing {

// Audio files for the real players of the tests: a quiet 440 Hz tone, mono,
// 16-bit PCM at 8 kHz, with a RIFF INFO chunk that players read as the
// track's title (INAM), artist (IART) and album (IPRD).
namespace WavWriter {

struct Tags {
    QString title;
    QString artist;
    QString album;
};

QByteArray bytes(double seconds, const Tags& tags);
// Writes the file; false when it cannot.
bool write(const QString& path, double seconds, const Tags& tags);

}  // namespace WavWriter

}  // namespace kelo::testing
