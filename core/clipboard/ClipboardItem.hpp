#pragma once

#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"
#include "core/support/UUID.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelo {

// How an entry is shown and filtered.
enum class ClipboardDisplayKind { text, url, image, files };
inline constexpr std::array<ClipboardDisplayKind, 4> allClipboardDisplayKinds = {
    ClipboardDisplayKind::text, ClipboardDisplayKind::url, ClipboardDisplayKind::image, ClipboardDisplayKind::files};
std::string_view toString(ClipboardDisplayKind kind);
std::optional<ClipboardDisplayKind> clipboardDisplayKindFromString(std::string_view text);

// How an entry arrived.
enum class ClipboardOrigin { copy, screenshot, recording };
inline constexpr std::array<ClipboardOrigin, 3> allClipboardOrigins = {
    ClipboardOrigin::copy, ClipboardOrigin::screenshot, ClipboardOrigin::recording};
std::string_view toString(ClipboardOrigin origin);
std::optional<ClipboardOrigin> clipboardOriginFromString(std::string_view text);
// The small badge: none, "print" or "gravação".
std::optional<std::string> label(ClipboardOrigin origin);

// A copied image: its bytes live in an encrypted file of the blobs folder.
struct ImageDescriptor {
    std::string fingerprint;  // 16 lower-case hex digits of the image bytes
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    std::int64_t byteCount = 0;
    std::optional<std::string> storedFileName;
    std::optional<std::string> thumbnailFileName;
    bool operator==(const ImageDescriptor&) const = default;
};

// What is known of a copied video file.
struct ClipboardVideoInfo {
    std::string fileName;
    std::optional<std::int64_t> byteCount;
    std::optional<double> durationSeconds;
    std::optional<std::string> thumbnailFileName;
    bool operator==(const ClipboardVideoInfo&) const = default;
};

// What was copied: a text, an image or a list of file paths. Immutable; the
// payload is shared between copies (a history snapshot costs no text copies)
// and its fingerprint and display kind are worked out once, when it is made.
class ClipboardContent {
public:
    enum class Kind { text, image, files };

    ClipboardContent();  // the empty text
    static ClipboardContent text(std::string text);
    static ClipboardContent image(ImageDescriptor descriptor);
    static ClipboardContent files(std::vector<std::string> paths);

    Kind kind() const;
    // The payload of the matching case, or null.
    const std::string* asText() const;
    const ImageDescriptor* asImage() const;
    const std::vector<std::string>* asFiles() const;

    ClipboardDisplayKind displayKind() const { return storage_->displayKind; }
    // The de-duplication key: "t:", "i:" or "f:" and a hex fingerprint.
    const std::string& fingerprint() const { return storage_->fingerprint; }
    // The image's stored file and thumbnail names, each when present.
    std::vector<std::string> blobNames() const;

    // A single web address: http://, https://, ftp:// or mailto: with something after it.
    static bool looksLikeURL(std::string_view text);

    bool operator==(const ClipboardContent& other) const;

private:
    using Payload = std::variant<std::string, ImageDescriptor, std::vector<std::string>>;
    struct Storage {
        Payload payload;
        std::string fingerprint;
        ClipboardDisplayKind displayKind;
    };
    explicit ClipboardContent(Payload payload);
    std::shared_ptr<const Storage> storage_;
};

std::string_view toString(ClipboardContent::Kind kind);
std::optional<ClipboardContent::Kind> clipboardContentKindFromString(std::string_view text);

// One entry of the clipboard history.
struct ClipboardItem {
    UUID id;
    ClipboardContent content;
    Date createdAt{};
    Date lastCopiedAt{};
    std::int64_t copyCount = 1;
    std::optional<std::string> sourceBundleID;
    std::optional<std::string> sourceAppName;
    bool isPinned = false;
    ClipboardOrigin origin = ClipboardOrigin::copy;
    std::optional<ClipboardVideoInfo> videoInfo;

    ClipboardItem() = default;
    // A new entry: last copied when created, seen once, no video information.
    ClipboardItem(UUID id, ClipboardContent content, Date createdAt, std::optional<std::string> sourceBundleID,
                  std::optional<std::string> sourceAppName, bool isPinned, ClipboardOrigin origin);

    // Every encrypted file the entry refers to: the content's, then the video thumbnail.
    std::vector<std::string> allBlobNames() const;

    bool operator==(const ClipboardItem&) const = default;
};

// What a pasteboard read yields before the history decides on it.
struct ClipboardCandidate {
    ClipboardContent content;
    Date date{};
    std::optional<std::string> sourceBundleID;
    std::optional<std::string> sourceAppName;
    std::vector<std::string> pasteboardTypes;
    ClipboardOrigin origin = ClipboardOrigin::copy;
    bool operator==(const ClipboardCandidate&) const = default;
};

// The stored JSON forms. Texts are checked for UTF-8 when the document is
// dumped (ClipboardJSON::dump). Reading ignores
// unknown keys and fails on a missing required key, a wrong type, an
// unreadable date or UUID, an unknown origin or a number out of range.
namespace ClipboardItemJSON {

nlohmann::ordered_json encode(const ClipboardItem& item);
nlohmann::ordered_json encode(const ClipboardContent& content);
nlohmann::ordered_json encode(const ImageDescriptor& descriptor);
nlohmann::ordered_json encode(const ClipboardVideoInfo& info);

Expected<ClipboardItem, std::string> decodeItem(const nlohmann::json& json);
Expected<ClipboardContent, std::string> decodeContent(const nlohmann::json& json);
// The same, moving the texts and paths out of `json` instead of copying them.
Expected<ClipboardItem, std::string> decodeItem(nlohmann::json&& json);
Expected<ClipboardContent, std::string> decodeContent(nlohmann::json&& json);
Expected<ImageDescriptor, std::string> decodeImageDescriptor(const nlohmann::json& json);
Expected<ClipboardVideoInfo, std::string> decodeVideoInfo(const nlohmann::json& json);

}  // namespace ClipboardItemJSON

}  // namespace kelo
