/*
 * Builds the ffprobe and ffmpeg argument lists for a video path and reads ffprobe's duration
 * output. Both lists put the protocol and format whitelists ahead of the "file:" input so that
 * they apply to it. parseDuration takes the first line of what the probe printed, trims it, and
 * passes the parsed number to ClipboardVideoLimits for the range check.
 */
#include "core/clipboard/VideoThumbnailCommand.hpp"

#include "core/clipboard/ClipboardVideo.hpp"

#include <charconv>

namespace kelo {

std::string VideoThumbnailCommand::fileInput(std::string_view path) {
    // A path that begins with "-" or holds "http:" still reaches the programs as a file address,
    // not as an option or another protocol.
    return "file:" + std::string(path);
}

std::vector<std::string> VideoThumbnailCommand::probeArguments(std::string_view path) {
    return {"-v",
            "error",
            "-protocol_whitelist",
            "file",
            "-format_whitelist",
            std::string(allowedDemuxers),
            "-show_entries",
            "format=duration",
            "-of",
            "default=noprint_wrappers=1:nokey=1",
            fileInput(path)};
}

std::vector<std::string> VideoThumbnailCommand::frameArguments(std::string_view path, int maxPixel) {
    // A non-positive size becomes 1, so the scale filter always gets a positive side. For example,
    // 320 gives "scale=w=320:h=320:...".
    const std::string side = std::to_string(maxPixel > 0 ? maxPixel : 1);
    return {"-v",
            "error",
            "-nostdin",
            "-protocol_whitelist",
            "file",
            "-format_whitelist",
            std::string(allowedDemuxers),
            "-i",
            fileInput(path),
            "-map",
            "0:v:0",
            "-an",
            "-sn",
            "-dn",
            "-frames:v",
            "1",
            "-vf",
            "scale=w=" + side + ":h=" + side + ":force_original_aspect_ratio=decrease",
            "-c:v",
            "png",
            "-f",
            "image2pipe",
            "pipe:1"};
}

std::optional<double> VideoThumbnailCommand::parseDuration(std::string_view output) {
    // The first line, without the blanks around it.
    output = output.substr(0, output.find('\n'));
    while (!output.empty() && (output.front() == ' ' || output.front() == '\t')) output.remove_prefix(1);
    while (!output.empty() && (output.back() == ' ' || output.back() == '\t' || output.back() == '\r')) {
        output.remove_suffix(1);
    }
    if (output.empty()) return std::nullopt;
    double seconds = 0;
    const auto [end, error] = std::from_chars(output.data(), output.data() + output.size(), seconds);
    // from_chars must use up the whole trimmed text: "5.0x" stops early and "1e400" is out of
    // range, and both give nothing.
    if (error != std::errc() || end != output.data() + output.size()) return std::nullopt;
    return ClipboardVideoLimits::acceptedDuration(seconds);
}

}  // namespace kelo
