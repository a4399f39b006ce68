/*
 * Answers playback-time questions about parsed lyrics: which line is current and when the next one
 * starts. Both queries bisect the lines by effective time, the stored time minus the file offset.
 * They rely on the lines already being sorted, and among equal times the current line is the last
 * of them.
 */
#include "core/lyrics/LyricsDocument.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

double LyricsDocument::effectiveTime(const LyricLine& line) const {
    // Milliseconds become seconds and are subtracted: with offset 500, a line tagged 10.0 s takes
    // effect at 9.5 s.
    return line.time - static_cast<double>(offsetMilliseconds) / 1000.0;
}

std::optional<std::size_t> LyricsDocument::currentLineIndex(double time) const {
    if (!isSynced || lines.empty() || std::isnan(time)) return std::nullopt;
    // Lines are sorted by time, so effective times are too: bisect for the first line after `time`.
    const auto after = std::upper_bound(lines.begin(), lines.end(), time,
                                        [this](double t, const LyricLine& line) { return t < effectiveTime(line); });
    // Nothing is at or before `time`, so playback is still ahead of the first line.
    if (after == lines.begin()) return std::nullopt;
    // The bisection lands past the last of equal times, so for two lines at 10.0 this picks the
    // second.
    return static_cast<std::size_t>(after - lines.begin()) - 1;
}

std::optional<LyricLine> LyricsDocument::currentLine(double time) const {
    const std::optional<std::size_t> index = currentLineIndex(time);
    if (!index) return std::nullopt;
    return lines[*index];
}

std::optional<double> LyricsDocument::nextLineTime(double time) const {
    if (!isSynced || std::isnan(time)) return std::nullopt;
    const auto after = std::upper_bound(lines.begin(), lines.end(), time,
                                        [this](double t, const LyricLine& line) { return t < effectiveTime(line); });
    if (after == lines.end()) return std::nullopt;
    return effectiveTime(*after);
}

}  // namespace kelo
