/*
 * Finds a video file's size and modification time with stat, then, for files within the size
 * limit, runs ffprobe for the duration and ffmpeg for a first frame as child processes. One
 * deadline is set at the start of generate and handed to each run through runWithin, so both runs
 * together stay within the thumbnailer's timeout and the second gets only what the first left.
 * Output sizes are capped per program, and the frame is kept only when its PNG, or a JPEG
 * re-encoding, fits the thumbnail limit. When either program is missing, one log line is written
 * per thumbnailer through a once flag, and only size and time are returned.
 */
#include "Kelo/clipboard/VideoThumbnailer.hpp"

#include "core/clipboard/ClipboardVideo.hpp"
#include "core/clipboard/VideoThumbnailCommand.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/platform/ChildProcess.hpp"

#include <chrono>
#include <QStandardPaths>
#include <sys/stat.h>

namespace kelo {

namespace {

using Clock = std::chrono::steady_clock;

// Seconds left until the deadline.
double remaining(Clock::time_point deadline) {
    // Negative once the deadline has passed.
    return std::chrono::duration<double>(deadline - Clock::now()).count();
}

// One program run within what is left of the read; nothing when it could not
// run or ran out of time (it was stopped).
std::optional<ChildProcess::Output> runWithin(const std::string& program, const std::vector<std::string>& arguments,
                                              Clock::time_point deadline, std::size_t outputCap) {
    const double left = remaining(deadline);
    // A run that could not get its minimum step of time is not started at all.
    if (left < VideoThumbnailCommand::minimumStepSeconds) return std::nullopt;
    ChildProcess::Options options;
    // The child gets exactly the time left, so the two runs share the deadline.
    options.timeout = left;
    options.outputCap = outputCap;
    options.killGrace = VideoThumbnailCommand::killGraceSeconds;
    auto result = ChildProcess::run(program, arguments, options);
    // A run that timed out is treated as no run, even if it wrote partial output.
    if (!result || result->timedOut) return std::nullopt;
    return std::move(*result);
}

// The frame as the record keeps it: PNG when it fits, else JPEG at quality 60.
std::optional<Bytes> encodedFrame(const Bytes& png) {
    if (png.empty()) return std::nullopt;
    // A PNG that already fits is kept unchanged; only a larger one is decoded and re-encoded.
    if (ClipboardVideoLimits::thumbnailFits(static_cast<std::int64_t>(png.size()))) return png;
    const QImage frame = ImageTools::decode(png);
    auto jpeg = ImageTools::jpegData(frame, 60);
    // A JPEG that still does not fit, or fails to encode, means no thumbnail.
    if (jpeg && ClipboardVideoLimits::thumbnailFits(static_cast<std::int64_t>(jpeg->size()))) return jpeg;
    return std::nullopt;
}

}  // namespace

VideoThumbnailer::Programs VideoThumbnailer::find() {
    return {QStandardPaths::findExecutable(QStringLiteral("ffprobe")).toStdString(),
            QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).toStdString()};
}

VideoThumbnailer::VideoThumbnailer(Programs programs, DiagnosticsLog* log, double timeoutSeconds)
    : programs_(std::move(programs)),
      log_(log),
      timeoutSeconds_(timeoutSeconds) {}

VideoThumbnailOutput VideoThumbnailer::generate(const std::string& path, std::int64_t limitBytes) const {
    // Converts the double seconds to the steady clock's duration before adding, so fractional
    // timeouts keep their precision.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds_));
    VideoThumbnailOutput output;
    struct stat info {};
    // Size and time are filled only when stat succeeds; a FIFO has size 0.
    if (::stat(path.c_str(), &info) == 0) {
        output.byteCount = static_cast<std::int64_t>(info.st_size);
        output.modified = Date(std::chrono::duration_cast<Date::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    }
    // The size check comes before the programs are looked at, so an oversized file is never
    // opened.
    if (!ClipboardVideoLimits::shouldGenerateThumbnail(output.byteCount, limitBytes)) return output;
    if (programs_.ffprobe.empty() || programs_.ffmpeg.empty()) {
        // generate is const, so the once flag is mutable; only the first missing-programs call
        // logs.
        std::call_once(missingLogged_, [this] {
            if (log_) log_->log("clipboard", missingLogLine);
        });
        return output;
    }

    // A read that does not end in time (a FIFO, a hung program) keeps only the name and size.
    const auto probe = runWithin(programs_.ffprobe, VideoThumbnailCommand::probeArguments(path), deadline,
                                 VideoThumbnailCommand::maxProbeOutputBytes);
    // A failed probe skips the frame run too.
    if (!probe) return output;
    const auto frame = runWithin(programs_.ffmpeg,
                                 VideoThumbnailCommand::frameArguments(path, ClipboardVideoLimits::thumbnailMaxPixel),
                                 deadline, VideoThumbnailCommand::maxFrameOutputBytes);
    // A failed frame run returns before the duration is read, so a good probe alone gives no
    // duration.
    if (!frame) return output;
    // Each result is judged on its own: a failed probe exit still allows a frame, and the reverse.
    if (probe->status == 0 && !probe->signalled) {
        output.durationSeconds = VideoThumbnailCommand::parseDuration(stringFromBytes(probe->standardOutput));
    }
    // Output cut at the cap would be a truncated image, so it is discarded.
    if (frame->status == 0 && !frame->signalled && !frame->standardOutputCut) {
        output.thumbnail = encodedFrame(frame->standardOutput);
    }
    return output;
}

}  // namespace kelo
