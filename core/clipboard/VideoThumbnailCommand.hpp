#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// How a copied video is measured and its first frame taken, with ffprobe and
// ffmpeg as child processes. Both read only local files ("file" protocol)
// through the demuxers of the video formats the history knows (QuickTime/MP4,
// Matroska/WebM, AVI), and the path goes in as a "file:" URL, so no name can
// pass for an option or for another protocol.
namespace VideoThumbnailCommand {

inline constexpr std::string_view allowedDemuxers = "mov,mp4,matroska,webm,avi";
// What ffprobe may print (a duration line) and ffmpeg may write (one PNG of
// at most 320 × 320 pixels) before the rest is dropped.
inline constexpr std::size_t maxProbeOutputBytes = 4096;
inline constexpr std::size_t maxFrameOutputBytes = 2 * 1024 * 1024;
// Seconds between asking a child to end and killing it.
inline constexpr double killGraceSeconds = 0.2;
// Each program gets what is left of the whole read's time, but never less than this.
inline constexpr double minimumStepSeconds = 0.05;

// "file:" and the path, as the programs' file protocol takes it (raw bytes).
std::string fileInput(std::string_view path);
// ffprobe: the container's duration, in seconds, on one line.
std::vector<std::string> probeArguments(std::string_view path);
// ffmpeg: the first video frame, scaled to fit 320 × 320, as one PNG on standard output.
std::vector<std::string> frameArguments(std::string_view path, int maxPixel);
// The duration ffprobe printed: a finite, non-negative number of seconds;
// nothing for "N/A", an empty or an unreadable output.
std::optional<double> parseDuration(std::string_view output);

}  // namespace VideoThumbnailCommand

}  // namespace kelo
