#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/support/Date.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Sizes and time limits of video thumbnails, and the user's size option.
namespace ClipboardVideoLimits {

inline constexpr std::int64_t maxThumbnailSourceBytes = 2147483648;  // 2 GiB
inline constexpr std::int64_t maxThumbnailBytes = 204800;
inline constexpr int thumbnailMaxPixel = 320;
inline constexpr double thumbnailTimeoutSeconds = 3.0;
inline constexpr std::int64_t defaultSourceLimitGB = 2;
inline constexpr std::array<std::int64_t, 4> sourceLimitOptionsGB = {1, 2, 4, 8};

// An option stays; any other value becomes 2.
std::int64_t clampSourceLimitGB(std::int64_t gigabytes);
// The option in bytes (GiB), or 2 GiB for a value that is not an option.
std::int64_t sourceLimitBytes(std::int64_t gigabytes);
// A video of unknown size is tried; a known one only from 0 up to the limit.
bool shouldGenerateThumbnail(std::optional<std::int64_t> fileBytes, std::int64_t limitBytes);
// 1 to 204800 bytes.
bool thumbnailFits(std::int64_t byteCount);
// A measured duration is kept when finite and not negative.
std::optional<double> acceptedDuration(double seconds);

}  // namespace ClipboardVideoLimits

// Which copied files and clipboard formats are video.
namespace ClipboardVideoDetector {

const std::set<std::string>& videoExtensions();  // mov mp4 m4v avi mkv webm
const std::set<std::string>& videoUTIs();

// By the extension of the last component, trimmed of spaces and tabs and
// lower-cased; a hidden name that is only "." and an extension (".mov") is not a video.
bool isVideoPath(std::string_view path);
bool isVideoExtension(std::string_view extension);
// A type identifier of the list above, any letter case.
bool isVideoUTI(std::string_view type);
// A clipboard format that holds video: a type identifier above or a "video/…" MIME type.
bool isVideoType(std::string_view type);
std::optional<std::string> firstVideoPath(const std::vector<std::string>& paths);
std::optional<std::string> firstVideoType(const std::vector<std::string>& types);

// The path of a file entry whose video is still to be measured: a file entry
// without video information, its first path that is a video by name or, for
// a path with an extension, by `isMovieExtension` (the desktop's type
// database). Nothing otherwise. The caller still checks that the file exists
// (later paths are not tried when it does not).
std::optional<std::string> pathToEnrich(const ClipboardItem& item,
                                        const std::function<bool(const std::string& extension)>& isMovieExtension = {});

}  // namespace ClipboardVideoDetector

// The texts of a video row: "5,0 MB · 0:42".
namespace ClipboardVideoFormat {

// "0:42", "59:59", "1:01:01"; whole seconds, halves away from zero; "0:00"
// for a value that is negative, not finite or beyond any clock.
std::string duration(double seconds);
// "5,0 MB", "10 MB", "1,5 GB" (MiB and GiB with a decimal comma); "0 MB" when negative.
std::string fileSize(std::int64_t bytes);
// Size, then duration, joined by " · "; empty with neither.
std::string metaText(const ClipboardVideoInfo& info);

}  // namespace ClipboardVideoFormat

// The encrypted thumbnail file of a video and the record kept in its entry.
namespace ClipboardVideoThumbnail {

// Sixteen hex digits and ".vthumb", from the path, the file's size and its
// modification time, so another video saved later at the same path gets a
// thumbnail of its own instead of the old one.
std::string blobName(std::string_view path, std::optional<std::int64_t> byteCount, std::optional<Date> modified);

// The record of a measured video: its file name, size, duration and thumbnail file.
ClipboardVideoInfo record(std::string_view path, std::optional<std::int64_t> byteCount,
                          std::optional<double> durationSeconds, std::optional<std::string> thumbnailFileName);

}  // namespace ClipboardVideoThumbnail

}  // namespace kelo
