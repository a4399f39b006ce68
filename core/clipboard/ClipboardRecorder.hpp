#pragma once

#include "core/clipboard/ClipboardHistory.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ClipboardPolicy.hpp"
#include "core/clipboard/SelfWriteGuard.hpp"
#include "core/support/Bytes.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo {

// What is handed over to be recorded: a text, absolute file paths, or image
// bytes (PNG as read from the clipboard or as a screen capture gives them).
struct ClipboardIngest {
    enum class Kind { text, files, image };
    Kind kind = Kind::text;
    std::string text;
    std::vector<std::string> paths;
    Bytes image;

    static ClipboardIngest makeText(std::string text) { return {Kind::text, std::move(text), {}, {}}; }
    static ClipboardIngest makeFiles(std::vector<std::string> paths) { return {Kind::files, {}, std::move(paths), {}}; }
    static ClipboardIngest makeImage(Bytes image) { return {Kind::image, {}, {}, std::move(image)}; }
    bool operator==(const ClipboardIngest&) const = default;
};

// What reading the clipboard found.
struct PasteboardRead {
    enum class Kind {
        content,  // something to record
        nothing,  // no supported content
        tooLarge,  // over the limits, left unread
        video,  // raw video data, never recorded
    };
    Kind kind = Kind::nothing;
    std::optional<ClipboardIngest> content;

    static PasteboardRead of(ClipboardIngest content) { return {Kind::content, std::move(content)}; }
    static PasteboardRead nothing() { return {Kind::nothing, std::nullopt}; }
    static PasteboardRead tooLarge() { return {Kind::tooLarge, std::nullopt}; }
    static PasteboardRead video() { return {Kind::video, std::nullopt}; }
    bool operator==(const PasteboardRead&) const = default;
};

// Why a clipboard change was not recorded; each is counted under its word.
enum class ClipboardSkipReason {
    paused,
    sensitiveType,
    ignoredApp,
    noSupportedContent,
    tooLarge,
    videoData,
    imageWithoutSecureStorage,
    empty,
};
inline constexpr std::array<ClipboardSkipReason, 8> allClipboardSkipReasons = {
    ClipboardSkipReason::paused,
    ClipboardSkipReason::sensitiveType,
    ClipboardSkipReason::ignoredApp,
    ClipboardSkipReason::noSupportedContent,
    ClipboardSkipReason::tooLarge,
    ClipboardSkipReason::videoData,
    ClipboardSkipReason::imageWithoutSecureStorage,
    ClipboardSkipReason::empty,
};
// The word it is counted under: "pausado", "tipo sensível/temporário", …
std::string_view countedText(ClipboardSkipReason reason);
// The history's refusals under the same words.
ClipboardSkipReason skipReason(const ClipboardIgnoreReason& reason);

// One clipboard change as the model saw it when it came: paused or not, its
// formats, and the application that was frontmost at that moment.
struct ClipboardChange {
    bool paused = false;
    std::vector<std::string> types;
    std::optional<std::string> sourceBundleID;
    bool operator==(const ClipboardChange&) const = default;
};

// Either a reason to skip or the content to record.
struct ClipboardDecision {
    std::optional<ClipboardSkipReason> skip;
    std::optional<ClipboardIngest> ingest;
    bool operator==(const ClipboardDecision&) const = default;
};

// The recording rules of the clipboard model, in the order it applies them.
namespace ClipboardRecorder {

// Thumbnails of image entries are at most this many pixels on their longer side,
inline constexpr int thumbnailMaxPixel = 240;
// and the decoded ones kept in memory are dropped all at once past this many.
inline constexpr std::size_t thumbnailCacheLimit = 150;

enum class PollStep { unchanged, ownWrite, examine };
// One look at the clipboard's change count: the same count as last time is
// nothing; a new one is remembered, and is Kelo's own write when the guard
// holds a mark for it (the mark is used up).
PollStep poll(std::int64_t changeCount, std::int64_t& lastChangeCount, SelfWriteGuard& guard);

// The decision for a change, the first rule that applies winning: paused;
// a marker format; an ignored format; an ignored source application; then
// the content is read (only now: `read` is not called when a rule before it
// applies) and nothing, too large or video data are skipped; an image also
// needs the secure store and must fit the item limit (admit).
ClipboardDecision decide(const ClipboardChange& change, const ClipboardPolicy& policy, bool hasStore,
                         const std::function<PasteboardRead()>& read);

// What recording itself checks before the history sees the content: an image
// is never kept without the encrypted store, nor past the item limit.
std::optional<ClipboardSkipReason> admit(const ClipboardIngest& ingest, const ClipboardPolicy& policy, bool hasStore);

// The descriptor of a recorded image: content fingerprint, pixel size (0×0
// when unknown), the encrypted file's name and, when a thumbnail was made, its name.
ImageDescriptor imageDescriptor(const Bytes& data, std::optional<std::pair<std::int64_t, std::int64_t>> pixelSize,
                                bool hasThumbnail);

// The thumbnail file a row shows: an image's own, or the one of a video among
// a file entry's files; nothing for text.
std::optional<std::string> thumbnailName(const ClipboardItem& item);

// "link", "texto", "imagem" or "arquivos".
std::string kindWord(const ClipboardContent& content);
// "item gravado (texto, origem copy)".
std::string recordedLogLine(const ClipboardContent& content, ClipboardOrigin origin);

}  // namespace ClipboardRecorder

// Size and form checks the clipboard reader makes before it takes anything.
namespace PasteboardReadRules {

// A text longer in bytes than the item limit is refused unread.
bool textFits(std::uint64_t byteCount, std::int64_t maxItemBytes);
// PNG up to the item limit; TIFF, which converts to a smaller PNG, up to four times it.
bool pngFits(std::uint64_t byteCount, std::int64_t maxItemBytes);
bool tiffFits(std::uint64_t byteCount, std::int64_t maxItemBytes);
// The copied paths an entry may hold: absolute and valid UTF-8 (the stored
// history is JSON), in order; the others are left out.
std::vector<std::string> usableFilePaths(const std::vector<std::string>& paths);
// A text to record: not blank, kept as it is; ill-formed UTF-8 (raw bytes
// from another program) is repaired with U+FFFD so the history can store it.
std::optional<std::string> recordableText(std::string_view text);

}  // namespace PasteboardReadRules

}  // namespace kelo
