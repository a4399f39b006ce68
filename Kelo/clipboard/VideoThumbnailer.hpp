#pragma once

#include "core/clipboard/ClipboardVideo.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"

#include <mutex>
#include <string>

namespace kelo {

class DiagnosticsLog;

// Measures a copied video and takes a small picture of its first frame with
// ffprobe and ffmpeg as child processes (not the large FFmpeg libraries in
// Kelo's own process): local files only, through the video demuxers the
// history knows, the whole read ended and its children killed at 3 s. Without
// ffmpeg, videos get their name and size only, and the log says so once.
// Blocking: runs on the clipboard's video queue, never on the main thread.
class VideoThumbnailer {
public:
    // The programs' paths; empty when not installed.
    struct Programs {
        std::string ffprobe;
        std::string ffmpeg;
        bool operator==(const Programs&) const = default;
    };
    // Where the programs are on this system (the executable search path).
    static Programs find();

    // `timeoutSeconds` bounds both program runs together; tests on a loaded
    // machine give the real programs longer.
    VideoThumbnailer(Programs programs, DiagnosticsLog* log,
                     double timeoutSeconds = ClipboardVideoLimits::thumbnailTimeoutSeconds);

    // The file's size and modification time always (when its attributes
    // read); for a file within `limitBytes`, also its duration and first frame
    // (PNG, else JPEG at quality 60, at most 204800 bytes, 320 pixels on its
    // longer side) when both programs ended in time.
    VideoThumbnailOutput generate(const std::string& path, std::int64_t limitBytes) const;

    static constexpr const char* missingLogLine = "vídeos sem miniatura: ffmpeg não encontrado";

private:
    Programs programs_;
    DiagnosticsLog* log_;
    double timeoutSeconds_;
    mutable std::once_flag missingLogged_;
};

}  // namespace kelo
