#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"
#include "core/support/UUID.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo {

// The formats a dragged image is offered in.
enum class ClipboardDragImageFormat { png, jpeg, gif, tiff, heic, webp };
inline constexpr std::array<ClipboardDragImageFormat, 6> allClipboardDragImageFormats = {
    ClipboardDragImageFormat::png,  ClipboardDragImageFormat::jpeg, ClipboardDragImageFormat::gif,
    ClipboardDragImageFormat::tiff, ClipboardDragImageFormat::heic, ClipboardDragImageFormat::webp};
// The raw value: "png", "jpeg", …
std::string_view toString(ClipboardDragImageFormat format);
std::optional<ClipboardDragImageFormat> clipboardDragImageFormatFromString(std::string_view text);
// "png", "jpg", "gif", "tiff", "heic", "webp".
std::string_view fileExtension(ClipboardDragImageFormat format);
// The MIME type the data is offered under: "image/png", "image/jpeg", …
std::string_view mimeType(ClipboardDragImageFormat format);

// What one drag offers.
struct ClipboardDragPlan {
    enum class Kind { text, image, files };
    Kind kind = Kind::text;
    std::string text;  // text: the entry's whole text
    std::string fileName;  // text and image: the offered file's name
    ClipboardDragImageFormat format = ClipboardDragImageFormat::png;  // image
    std::vector<std::string> paths;  // files: those that still exist, in order

    static ClipboardDragPlan makeText(std::string text, std::string fileName) {
        return {Kind::text, std::move(text), std::move(fileName), ClipboardDragImageFormat::png, {}};
    }
    static ClipboardDragPlan makeImage(ClipboardDragImageFormat format, std::string fileName) {
        return {Kind::image, {}, std::move(fileName), format, {}};
    }
    static ClipboardDragPlan makeFiles(std::vector<std::string> paths) {
        return {Kind::files, {}, {}, ClipboardDragImageFormat::png, std::move(paths)};
    }
    bool operator==(const ClipboardDragPlan&) const = default;
};

// What a drop target is handed, in order, and the one system-log line about it.
struct ClipboardDragOffer {
    std::string kind;  // "texto", "imagem", "arquivo"
    std::vector<std::string> representations;  // for the log: "text/uri-list(.txt)", "text/plain;charset=utf-8"
    std::vector<std::string> mimeTypes;  // what the drag carries
    bool isEmpty() const { return mimeTypes.empty(); }
    bool operator==(const ClipboardDragOffer&) const = default;
};

// The rules of dragging a history entry out of the panel.
namespace ClipboardDrag {

// The desktop's names for the offered representations.
inline constexpr std::string_view utf8TextType = "text/plain;charset=utf-8";
inline constexpr std::string_view plainTextFileType = "text/plain";
inline constexpr std::string_view fileURLType = "text/uri-list";
inline constexpr std::string_view pngType = "image/png";

inline constexpr std::string_view tempFolderName = "app.kelo.drag";
inline constexpr double tempMaxAge = 900;
inline constexpr std::size_t maxBaseNameLength = 60;  // characters
inline constexpr std::size_t textNameLength = 40;  // characters
// File names on Linux file systems hold at most this many bytes.
inline constexpr std::size_t maxNameBytes = 255;
inline constexpr double previewMaxWidth = 220;

// The format whose signature the bytes carry (png, jpeg, gif, tiff, webp, heic tried in that order).
std::optional<ClipboardDragImageFormat> sniff(std::span<const std::uint8_t> bytes);

// Nothing for blank text, an image without bytes or a file entry none of whose
// files exists. An image in no known format is planned as PNG.
std::optional<ClipboardDragPlan> plan(const ClipboardContent& content, const std::vector<std::string>& existingPaths,
                                      const std::optional<Bytes>& imageBytesPrefix, Date date,
                                      std::string_view timeZoneID);

// The first non-blank line, cut to 40 characters, cleaned, and ".txt".
std::string textFileName(std::string_view text);
// "Imagem do Kelo 2024-05-01 14.05.09.jpg" in the given time zone (empty: the machine's).
std::string imageFileName(Date date, std::string_view timeZoneID, ClipboardDragImageFormat format);
// A file name from outside text: each run of separators (/ : \ < > " | ? *,
// control characters, line breaks, blanks) becomes one space, spaces and full
// stops trimmed from both ends, at most 60 characters and 255 bytes; the
// fallback when nothing is left.
std::string sanitize(std::string_view name, std::string_view fallback);
// The path lies strictly below the root (both compared by their components;
// a path with ".." is never inside; an empty root holds nothing).
bool isInside(std::string_view path, std::string_view root);
// The names, in order, whose date is more than 900 s before now.
std::vector<std::string> staleEntries(const std::vector<std::pair<std::string, Date>>& entries, Date now);

// Where drag files go: "app.kelo.drag" in the user's runtime folder, which only
// the user can read, else "drag" in Kelo's cache folder.
std::string tempRoot(const std::optional<std::string>& runtimeDirectory, std::string_view cacheDirectory);

// The memory of written files is keyed by the entry and its content: "<UUID>|<fingerprint>".
std::string cacheKey(const UUID& itemID, std::string_view contentFingerprint);
// Text: text, file URL; image: file URL, the format's type, PNG unless it is PNG; files: file URL.
std::vector<std::string> typeIdentifiers(const ClipboardDragPlan& plan);
bool needsTempFile(const ClipboardDragPlan& plan);
// The bytes an image's file holds: the raw bytes when their format was
// recognised (it is the plan's), else the PNG rendition.
bool tempFileTakesRawBytes(const ClipboardDragPlan& plan, std::span<const std::uint8_t> rawPrefix);

// What the drag carries: the file when one was written, the text itself, the
// image's own bytes (when not PNG) and its PNG rendition when there are such
// bytes; for files, the first existing file. Empty when nothing is left.
ClipboardDragOffer offer(const ClipboardDragPlan& plan, bool hasTempFile, bool hasImageData, bool hasPNGData);
// "drag início tipo=texto representações=text/uri-list(.txt),text/plain;charset=utf-8 providerTypes=…".
std::string logLine(const ClipboardDragOffer& offer);

}  // namespace ClipboardDrag

}  // namespace kelo
