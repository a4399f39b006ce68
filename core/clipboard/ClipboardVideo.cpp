/*
 * Decides when and how copied video files get thumbnails and metadata. Size limits and the user's
 * size option gate thumbnail generation. Detector functions recognise video by file extension or
 * clipboard type identifier and pick which file entry still needs measuring. Formatters turn bytes
 * and seconds into the row text. The thumbnail helpers name the thumbnail blob from the file's
 * path, size and modification time and build the stored record. The only shared state is two
 * lookup sets built on first use.
 */
#include "core/clipboard/ClipboardVideo.hpp"

#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/clipboard/ContentFingerprint.hpp"
#include "core/support/NumericCast.hpp"
#include "core/support/PathText.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

// Linear search over the four options; for example 3 is not one, so 2 is returned.
std::int64_t ClipboardVideoLimits::clampSourceLimitGB(std::int64_t gigabytes) {
    const bool isOption =
        std::find(sourceLimitOptionsGB.begin(), sourceLimitOptionsGB.end(), gigabytes) != sourceLimitOptionsGB.end();
    return isOption ? gigabytes : defaultSourceLimitGB;
}

std::int64_t ClipboardVideoLimits::sourceLimitBytes(std::int64_t gigabytes) {
    const bool isOption =
        std::find(sourceLimitOptionsGB.begin(), sourceLimitOptionsGB.end(), gigabytes) != sourceLimitOptionsGB.end();
    // The shift turns GiB into bytes (4 gives 4294967296). It runs only for listed options, so an
    // input like INT64_MAX never reaches it and gets the 2 GiB default instead.
    return isOption ? gigabytes << 30 : maxThumbnailSourceBytes;
}

bool ClipboardVideoLimits::shouldGenerateThumbnail(std::optional<std::int64_t> fileBytes, std::int64_t limitBytes) {
    // An unknown size means try anyway; a negative known size is rejected, and a size equal to the
    // limit is allowed.
    if (!fileBytes) return true;
    return *fileBytes >= 0 && *fileBytes <= limitBytes;
}

bool ClipboardVideoLimits::thumbnailFits(std::int64_t byteCount) {
    // Zero bytes is rejected, so an empty thumbnail never counts as fitting.
    return byteCount >= 1 && byteCount <= maxThumbnailBytes;
}

std::optional<double> ClipboardVideoLimits::acceptedDuration(double seconds) {
    // NaN and infinities fail isfinite; -0.0 passes because it is not below zero.
    if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
    return seconds;
}

const std::set<std::string>& ClipboardVideoDetector::videoExtensions() {
    // A function-local static: built once on the first call and shared by every later call.
    static const std::set<std::string> extensions = {"mov", "mp4", "m4v", "avi", "mkv", "webm"};
    return extensions;
}

const std::set<std::string>& ClipboardVideoDetector::videoUTIs() {
    static const std::set<std::string> types = {
        "public.movie",     "public.video",         "public.mpeg-4", "com.apple.quicktime-movie", "public.avi",
        "org.matroska.mkv", "org.webmproject.webm", "public.mpeg",   "com.apple.m4v-video"};
    return types;
}

namespace {
// ASCII lower case: extensions and type identifiers are machine text.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        // Only A–Z change; bytes of non-ASCII text pass through untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}
}  // namespace

bool ClipboardVideoDetector::isVideoExtension(std::string_view extension) {
    // The extension is trimmed after being split from the name, so "a.mkv  " still matches mkv.
    return videoExtensions().count(text::lowercased(text::trimmed(extension, text::WhitespaceSet::spacesAndTabs))) > 0;
}

bool ClipboardVideoDetector::isVideoPath(std::string_view path) {
    const std::string name = PathText::lastPathComponent(path);
    // A name like ".mov" is a hidden file with no extension. A second dot (".clip.mov") makes the
    // tail an extension again.
    if (name.starts_with('.') && name.find('.', 1) == std::string::npos) return false;
    return isVideoExtension(PathText::pathExtension(name));
}

bool ClipboardVideoDetector::isVideoUTI(std::string_view type) {
    // Exact set membership after lower-casing, so a MIME type such as "video/mp4" is not accepted
    // here.
    return videoUTIs().count(asciiLower(type)) > 0;
}

bool ClipboardVideoDetector::isVideoType(std::string_view type) {
    const std::string lower = asciiLower(type);
    // "video/" is six characters, so the MIME branch needs at least one subtype character after
    // it.
    return videoUTIs().count(lower) > 0 || (lower.starts_with("video/") && lower.size() > 6);
}

std::optional<std::string> ClipboardVideoDetector::firstVideoPath(const std::vector<std::string>& paths) {
    // Input order decides: the first match is returned and later ones are never looked at.
    for (const auto& path : paths) {
        if (isVideoPath(path)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> ClipboardVideoDetector::firstVideoType(const std::vector<std::string>& types) {
    for (const auto& type : types) {
        if (isVideoUTI(type)) return type;
    }
    return std::nullopt;
}

std::optional<std::string>
ClipboardVideoDetector::pathToEnrich(const ClipboardItem& item,
                                     const std::function<bool(const std::string& extension)>& isMovieExtension) {
    const auto* paths = item.content.asFiles();
    // Only file entries not yet measured qualify; text content, or an entry that already has
    // videoInfo, gives nothing.
    if (!paths || item.videoInfo) return std::nullopt;
    for (const auto& path : *paths) {
        if (isVideoPath(path)) return path;
        const std::string extension = PathText::pathExtension(path);
        // The built-in name test runs first. The callback is asked only about non-empty
        // extensions, and only when one was given, since calling an empty std::function throws.
        if (!extension.empty() && isMovieExtension && isMovieExtension(extension)) return path;
    }
    return std::nullopt;
}

std::string ClipboardVideoFormat::duration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "0:00";
    // An empty result (1e300, per the tests) falls back to "0:00"; 59.5 becomes 60.
    const auto whole = roundedInt64(seconds);
    if (!whole) return "0:00";
    const std::int64_t total = *whole;
    const std::int64_t secondsPart = total % 60;
    const std::string twoDigitSeconds = (secondsPart < 10 ? "0" : "") + text::formatInteger(secondsPart);
    // Under an hour the minutes are not padded, so 3599 gives "59:59". From an hour up, 3661 gives
    // 1 h, 61 % 60 = 1 min and 1 s, printed as "1:01:01".
    if (total < 3600) return text::formatInteger(total / 60) + ":" + twoDigitSeconds;
    const std::int64_t minutes = (total / 60) % 60;
    return text::formatInteger(total / 3600) + ":" + (minutes < 10 ? "0" : "") + text::formatInteger(minutes) + ":" +
           twoDigitSeconds;
}

namespace {
// The value rounded to 0 or 1 decimal (halves away from zero), with a decimal comma.
std::string decimal(double value, int digits) {
    const double factor = digits == 0 ? 1 : 10;
    // Rounding to one decimal, then measuring the tenths with a second rounding, absorbs float
    // noise. For example 0.2999992 becomes 0.3, and the tenths are round(3.0000000000000004) = 3,
    // giving "0,3".
    const double rounded = std::round(value * factor) / factor;
    if (digits == 0) return text::formatInteger(roundedInt64(rounded).value_or(0));
    const double whole = std::trunc(rounded);
    const auto tenths = roundedInt64((rounded - whole) * 10).value_or(0);
    // The separator is a comma. The whole part and the tenths are formatted separately.
    return text::formatInteger(checkedInt64(whole).value_or(0)) + "," + text::formatInteger(tenths);
}
}  // namespace

std::string ClipboardVideoFormat::fileSize(std::int64_t bytes) {
    if (bytes < 0) return "0 MB";
    // 1048576 is 2^20, so "megabytes" here are MiB.
    const double megabytes = static_cast<double>(bytes) / 1048576.0;
    // The switch to GB is decided before rounding, so 1023.5 MiB prints as "1024 MB" rather than
    // "1,0 GB".
    if (megabytes >= 1024) return decimal(megabytes / 1024, 1) + " GB";
    // One decimal below 10 MB and whole numbers from 10 up: 5242880 gives "5,0 MB" and 10485760
    // gives "10 MB".
    return decimal(megabytes, megabytes < 10 ? 1 : 0) + " MB";
}

std::string ClipboardVideoFormat::metaText(const ClipboardVideoInfo& info) {
    std::string text;
    if (info.byteCount) text = fileSize(*info.byteCount);
    if (info.durationSeconds) {
        // The separator is added only when a size is already present, so a duration alone has no
        // leading dot.
        if (!text.empty()) text += " \u00b7 ";
        text += duration(*info.durationSeconds);
    }
    return text;
}

std::string ClipboardVideoThumbnail::blobName(std::string_view path, std::optional<std::int64_t> byteCount,
                                              std::optional<Date> modified) {
    // NUL cannot occur in a path, so the three parts never run together.
    std::string key(path);
    key.push_back('\0');
    // An absent size or time is written as "-", so a missing size hashes differently from a size
    // of 0.
    key += byteCount ? text::formatInteger(*byteCount) : "-";
    key.push_back('\0');
    // Nanosecond precision means a modification time even one nanosecond later already gives
    // another name.
    key += modified ? text::formatInteger(
                          std::chrono::duration_cast<std::chrono::nanoseconds>(modified->time_since_epoch()).count())
                    : "-";
    // The name is the hex fingerprint of the whole key plus the video thumbnail suffix; the tests
    // see 16 hex digits and ".vthumb".
    return ClipboardBlobPlanner::blobName(ContentFingerprint::hex(std::string_view(key)),
                                          ClipboardBlobPlanner::videoThumbnailSuffix);
}

ClipboardVideoInfo ClipboardVideoThumbnail::record(std::string_view path, std::optional<std::int64_t> byteCount,
                                                   std::optional<double> durationSeconds,
                                                   std::optional<std::string> thumbnailFileName) {
    // Only the last path component is stored as the name, not the full path.
    return ClipboardVideoInfo{PathText::lastPathComponent(path), byteCount, durationSeconds,
                              std::move(thumbnailFileName)};
}

}  // namespace kelo
