/*
 * Gives clipboard enums stable string forms, builds clipboard content and items, and converts both
 * to and from JSON. A content value derives its fingerprint and display kind once, when it is
 * built from a payload, and keeps them with the payload in one block made by make_shared; each
 * fingerprint carries a kind prefix, so equal bytes of different kinds never collide. Encoding
 * writes optional members only when set, and decoding reads the same shapes, keeps defaults for
 * absent optional members and stops at the first bad member with a message naming it. The rvalue
 * decoders move strings out of their own document instead of copying them.
 */
#include "core/clipboard/ClipboardItem.hpp"

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/clipboard/ContentFingerprint.hpp"
#include "core/support/EnumText.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

using nlohmann::json;
using nlohmann::ordered_json;

std::string_view toString(ClipboardDisplayKind kind) {
    switch (kind) {
        case ClipboardDisplayKind::text:
            return "text";
        case ClipboardDisplayKind::url:
            return "url";
        case ClipboardDisplayKind::image:
            return "image";
        case ClipboardDisplayKind::files:
            return "files";
    }
    // Reached only for a value outside the enumerators, which is then written as "text"; the two
    // functions below fall back the same way.
    return "text";
}

std::optional<ClipboardDisplayKind> clipboardDisplayKindFromString(std::string_view text) {
    return enumFromString<ClipboardDisplayKind>(text, allClipboardDisplayKinds);
}

std::string_view toString(ClipboardOrigin origin) {
    switch (origin) {
        case ClipboardOrigin::copy:
            return "copy";
        case ClipboardOrigin::screenshot:
            return "screenshot";
        case ClipboardOrigin::recording:
            return "recording";
    }
    return "copy";
}

std::optional<ClipboardOrigin> clipboardOriginFromString(std::string_view text) {
    return enumFromString<ClipboardOrigin>(text, allClipboardOrigins);
}

// Plain copies carry no label; the other two origins get a short display word.
std::optional<std::string> label(ClipboardOrigin origin) {
    switch (origin) {
        case ClipboardOrigin::copy:
            return std::nullopt;
        case ClipboardOrigin::screenshot:
            return "print";
        case ClipboardOrigin::recording:
            return "gravação";
    }
    return std::nullopt;
}

std::string_view toString(ClipboardContent::Kind kind) {
    switch (kind) {
        case ClipboardContent::Kind::text:
            return "text";
        case ClipboardContent::Kind::image:
            return "image";
        case ClipboardContent::Kind::files:
            return "files";
    }
    return "text";
}

std::optional<ClipboardContent::Kind> clipboardContentKindFromString(std::string_view text) {
    static constexpr std::array<ClipboardContent::Kind, 3> kAll = {
        ClipboardContent::Kind::text, ClipboardContent::Kind::image, ClipboardContent::Kind::files};
    return enumFromString<ClipboardContent::Kind>(text, kAll);
}

// MARK: content

namespace {

// Joins the paths with NUL bytes before hashing, so ["ab", "c"] hashes "ab\0c" and ["a", "bc"]
// hashes "a\0bc": where one path ends is part of the fingerprint. An empty list hashes the empty
// string.
std::string filesFingerprint(const std::vector<std::string>& paths) {
    std::string joined;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) joined += '\0';
        joined += paths[i];
    }
    return "f:" + ContentFingerprint::hex(joined);
}

}  // namespace

// Default content is empty text, built through the payload constructor so it too has a fingerprint
// and display kind.
ClipboardContent::ClipboardContent() : ClipboardContent(Payload(std::string())) {}

// The text branch hashes the text, the image branch reuses the descriptor's fingerprint without
// hashing anything, and the files branch hashes the joined paths.
ClipboardContent::ClipboardContent(Payload payload) {
    auto storage = std::make_shared<Storage>();
    if (const auto* text = std::get_if<std::string>(&payload)) {
        storage->fingerprint = "t:" + ContentFingerprint::hex(*text);
        // Only text can show as a URL.
        storage->displayKind = looksLikeURL(*text) ? ClipboardDisplayKind::url : ClipboardDisplayKind::text;
    } else if (const auto* image = std::get_if<ImageDescriptor>(&payload)) {
        storage->fingerprint = "i:" + image->fingerprint;
        storage->displayKind = ClipboardDisplayKind::image;
    } else {
        storage->fingerprint = filesFingerprint(std::get<std::vector<std::string>>(payload));
        storage->displayKind = ClipboardDisplayKind::files;
    }
    // Moved only after both derived fields are set, because every branch above reads the payload.
    storage->payload = std::move(payload);
    storage_ = std::move(storage);
}

ClipboardContent ClipboardContent::text(std::string text) {
    // in_place_index picks the alternative by position: 0 is text, 1 image and 2 files here and in
    // the accessors below.
    return ClipboardContent(Payload(std::in_place_index<0>, std::move(text)));
}

ClipboardContent ClipboardContent::image(ImageDescriptor descriptor) {
    return ClipboardContent(Payload(std::in_place_index<1>, std::move(descriptor)));
}

ClipboardContent ClipboardContent::files(std::vector<std::string> paths) {
    return ClipboardContent(Payload(std::in_place_index<2>, std::move(paths)));
}

ClipboardContent::Kind ClipboardContent::kind() const {
    // Requires Kind's enumerators to follow the variant's alternatives in order, text 0, image 1,
    // files 2.
    return static_cast<Kind>(storage_->payload.index());
}

// Each accessor returns null when the content is of another kind.
const std::string* ClipboardContent::asText() const {
    return std::get_if<0>(&storage_->payload);
}

const ImageDescriptor* ClipboardContent::asImage() const {
    return std::get_if<1>(&storage_->payload);
}

const std::vector<std::string>* ClipboardContent::asFiles() const {
    return std::get_if<2>(&storage_->payload);
}

// Only images have blob names: the stored file first, then the thumbnail, each only when set.
std::vector<std::string> ClipboardContent::blobNames() const {
    std::vector<std::string> names;
    if (const auto* image = asImage()) {
        if (image->storedFileName) names.push_back(*image->storedFileName);
        if (image->thumbnailFileName) names.push_back(*image->thumbnailFileName);
    }
    return names;
}

bool ClipboardContent::operator==(const ClipboardContent& other) const {
    // The same storage block compares equal at once; otherwise the payloads decide, so the
    // fingerprint and display kind are never compared.
    return storage_ == other.storage_ || storage_->payload == other.storage_->payload;
}

bool ClipboardContent::looksLikeURL(std::string_view text) {
    using text::WhitespaceSet;
    // One pass: the trimmed bounds, and whether a blank sits inside them. A
    // long text is usually refused at its first word break.
    std::size_t start = std::string_view::npos;
    std::size_t end = 0;
    bool blankAfterStart = false;
    std::size_t offset = 0;
    while (offset < text.size()) {
        // Keeps the offset before decoding, since decodeCodePoint advances offset past the code
        // point.
        const std::size_t at = offset;
        const char32_t cp = text::decodeCodePoint(text, offset);
        if (!text::isInSet(cp, WhitespaceSet::whitespacesAndNewlines)) {
            if (start == std::string_view::npos) {
                // start is the byte offset of the first non-blank code point.
                start = at;
            } else if (blankAfterStart) {
                return false;  // a blank between two non-blank characters: more than one word
            }
            // end moves past each non-blank code point, so after the loop it bounds the last one.
            end = offset;
        } else if (start != std::string_view::npos && text::isInSet(cp, WhitespaceSet::unicodeWhiteSpace)) {
            // Only members of the unicodeWhiteSpace set mark a break between words; other
            // characters in the trimming set do not.
            blankAfterStart = true;
        }
    }
    // Empty or all-blank text.
    if (start == std::string_view::npos) return false;
    const std::string_view trimmed = text.substr(start, end - start);
    // Only ASCII letters lower-case into these ASCII prefixes.
    const auto beginsWith = [&](std::string_view prefix) {
        if (trimmed.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = trimmed[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    for (const std::string_view prefix : {"http://", "https://", "ftp://", "mailto:"}) {
        // Every prefix is ASCII, so its byte size equals its grapheme count; having more graphemes
        // means something follows the prefix.
        if (beginsWith(prefix)) return text::hasMoreGraphemesThan(trimmed, prefix.size());
    }
    return false;
}

// MARK: item

ClipboardItem::ClipboardItem(UUID id, ClipboardContent content, Date createdAt,
                             std::optional<std::string> sourceBundleID, std::optional<std::string> sourceAppName,
                             bool isPinned, ClipboardOrigin origin)
    : id(id),
      content(std::move(content)),
      createdAt(createdAt),
      lastCopiedAt(createdAt),
      sourceBundleID(std::move(sourceBundleID)),
      sourceAppName(std::move(sourceAppName)),
      isPinned(isPinned),
      origin(origin) {}

// The video thumbnail, when set, follows the content's blob names.
std::vector<std::string> ClipboardItem::allBlobNames() const {
    std::vector<std::string> names = content.blobNames();
    if (videoInfo && videoInfo->thumbnailFileName) names.push_back(*videoInfo->thumbnailFileName);
    return names;
}

// MARK: JSON

namespace {

using ClipboardJSON::member;

// Puts a message on the error side of Expected<T>, so each decoder fails in one line.
template <typename T>
Expected<T, std::string> failure(std::string reason) {
    return Unexpected{std::move(reason)};
}

// An optional string: absent when missing or null, an error for another type.
bool readOptionalString(const json& object, const char* key, std::optional<std::string>& out, std::string& error) {
    // With no member, out keeps its prior value, so the caller's default survives.
    const json* value = member(object, key);
    if (!value) return true;
    if (!value->is_string()) {
        error = std::string("\"") + key + "\" não é texto";
        return false;
    }
    out = value->get<std::string>();
    return true;
}

// A missing member and a value wholeNumber rejects share one message; out changes only on success.
bool readRequiredWhole(const json& object, const char* key, std::int64_t& out, std::string& error) {
    const json* value = member(object, key);
    const auto number = value ? ClipboardJSON::wholeNumber(*value) : std::nullopt;
    if (!number) {
        error = std::string("\"") + key + "\" ausente ou fora do intervalo";
        return false;
    }
    out = *number;
    return true;
}

}  // namespace

// The four required members are always written and the file names only when set, the shape
// decodeImageDescriptor reads back.
ordered_json ClipboardItemJSON::encode(const ImageDescriptor& descriptor) {
    ordered_json out = ordered_json::object();
    out["fingerprint"] = descriptor.fingerprint;
    out["pixelWidth"] = descriptor.pixelWidth;
    out["pixelHeight"] = descriptor.pixelHeight;
    out["byteCount"] = descriptor.byteCount;
    if (descriptor.storedFileName) out["storedFileName"] = *descriptor.storedFileName;
    if (descriptor.thumbnailFileName) out["thumbnailFileName"] = *descriptor.thumbnailFileName;
    return out;
}

// Only fileName is required; the three optional members are omitted when unset.
ordered_json ClipboardItemJSON::encode(const ClipboardVideoInfo& info) {
    ordered_json out = ordered_json::object();
    out["fileName"] = info.fileName;
    if (info.byteCount) out["byteCount"] = *info.byteCount;
    if (info.durationSeconds) out["durationSeconds"] = *info.durationSeconds;
    if (info.thumbnailFileName) out["thumbnailFileName"] = *info.thumbnailFileName;
    return out;
}

// Produces a one-key object named after the kind, with the payload under "_0": text as a string,
// an image as its descriptor object, files as an array of paths. decodeContent requires exactly
// this one-key shape.
ordered_json ClipboardItemJSON::encode(const ClipboardContent& content) {
    ordered_json payload = ordered_json::object();
    if (const auto* text = content.asText()) {
        payload["_0"] = *text;
    } else if (const auto* image = content.asImage()) {
        payload["_0"] = encode(*image);
    } else {
        // The remaining kind is files, so asFiles has a value here.
        payload["_0"] = *content.asFiles();
    }
    ordered_json out = ordered_json::object();
    out[std::string(toString(content.kind()))] = std::move(payload);
    return out;
}

// ordered_json keeps the members in this order; source names and video info are omitted when
// unset, while copyCount, isPinned and origin are always written.
ordered_json ClipboardItemJSON::encode(const ClipboardItem& item) {
    ordered_json out = ordered_json::object();
    out["id"] = item.id.uuidString();
    out["content"] = encode(item.content);
    out["createdAt"] = ClipboardJSON::dateString(item.createdAt);
    out["lastCopiedAt"] = ClipboardJSON::dateString(item.lastCopiedAt);
    out["copyCount"] = item.copyCount;
    if (item.sourceBundleID) out["sourceBundleID"] = *item.sourceBundleID;
    if (item.sourceAppName) out["sourceAppName"] = *item.sourceAppName;
    out["isPinned"] = item.isPinned;
    out["origin"] = std::string(toString(item.origin));
    if (item.videoInfo) out["videoInfo"] = encode(*item.videoInfo);
    return out;
}

Expected<ImageDescriptor, std::string> ClipboardItemJSON::decodeImageDescriptor(const json& object) {
    if (!object.is_object()) return failure<ImageDescriptor>("descritor de imagem não é objeto");
    ImageDescriptor descriptor;
    const json* fingerprint = member(object, "fingerprint");
    // The fingerprint must be a string; then come the three whole numbers and the optional names,
    // and the chain stops at the first failure, whose message the failing reader left in error.
    if (!fingerprint || !fingerprint->is_string()) return failure<ImageDescriptor>("\"fingerprint\" ausente");
    descriptor.fingerprint = fingerprint->get<std::string>();
    std::string error;
    if (!readRequiredWhole(object, "pixelWidth", descriptor.pixelWidth, error) ||
        !readRequiredWhole(object, "pixelHeight", descriptor.pixelHeight, error) ||
        !readRequiredWhole(object, "byteCount", descriptor.byteCount, error) ||
        !readOptionalString(object, "storedFileName", descriptor.storedFileName, error) ||
        !readOptionalString(object, "thumbnailFileName", descriptor.thumbnailFileName, error)) {
        return failure<ImageDescriptor>(error);
    }
    return descriptor;
}

Expected<ClipboardVideoInfo, std::string> ClipboardItemJSON::decodeVideoInfo(const json& object) {
    if (!object.is_object()) return failure<ClipboardVideoInfo>("\"videoInfo\" não é objeto");
    ClipboardVideoInfo info;
    const json* fileName = member(object, "fileName");
    if (!fileName || !fileName->is_string()) return failure<ClipboardVideoInfo>("\"fileName\" ausente");
    info.fileName = fileName->get<std::string>();
    // byteCount may be absent, but when present it must be a whole number that wholeNumber
    // accepts.
    if (const json* byteCount = member(object, "byteCount")) {
        const auto number = ClipboardJSON::wholeNumber(*byteCount);
        if (!number) return failure<ClipboardVideoInfo>("\"byteCount\" fora do intervalo");
        info.byteCount = *number;
    }
    if (const json* duration = member(object, "durationSeconds")) {
        // Any JSON number is accepted and read as double, integers included.
        if (!duration->is_number()) return failure<ClipboardVideoInfo>("\"durationSeconds\" não é número");
        info.durationSeconds = duration->get<double>();
    }
    std::string error;
    if (!readOptionalString(object, "thumbnailFileName", info.thumbnailFileName, error)) {
        return failure<ClipboardVideoInfo>(error);
    }
    return info;
}

Expected<ClipboardContent, std::string> ClipboardItemJSON::decodeContent(const json& object) {
    // Copies the document and delegates to the rvalue overload, which may move strings out of its
    // argument.
    return decodeContent(json(object));
}

Expected<ClipboardContent, std::string> ClipboardItemJSON::decodeContent(json&& object) {
    if (!object.is_object()) return failure<ClipboardContent>("conteúdo não é objeto");
    int known = 0;
    // Counts how many of the three kind keys appear; zero or more than one is refused, whatever
    // other keys are present.
    for (const char* key : {"text", "image", "files"}) known += object.contains(key) ? 1 : 0;
    if (known != 1) return failure<ClipboardContent>("Invalid number of keys found, expected one.");
    // `object` is ours: its payload may be moved out.
    const auto payloadOf = [&](const char* key) -> json* {
        const json* box = member(object, key);
        return box && box->is_object() ? const_cast<json*>(member(*box, "_0")) : nullptr;
    };
    if (object.contains("text")) {
        json* text = payloadOf("text");
        if (!text || !text->is_string()) return failure<ClipboardContent>("texto ausente");
        // Moves the string out of the document, leaving an empty string behind, so the text is not
        // copied again.
        return ClipboardContent::text(std::move(text->get_ref<std::string&>()));
    }
    if (object.contains("image")) {
        const json* image = payloadOf("image");
        if (!image) return failure<ClipboardContent>("imagem ausente");
        // The descriptor's own error message is passed through unchanged.
        auto descriptor = decodeImageDescriptor(*image);
        if (!descriptor) return failure<ClipboardContent>(descriptor.error());
        return ClipboardContent::image(std::move(*descriptor));
    }
    // Only files remains after the one-key check.
    json* files = payloadOf("files");
    if (!files || !files->is_array()) return failure<ClipboardContent>("lista de arquivos ausente");
    std::vector<std::string> paths;
    // An empty array passes and yields an empty file list.
    paths.reserve(files->size());
    for (json& path : *files) {
        if (!path.is_string()) return failure<ClipboardContent>("caminho não é texto");
        paths.push_back(std::move(path.get_ref<std::string&>()));
    }
    return ClipboardContent::files(std::move(paths));
}

Expected<ClipboardItem, std::string> ClipboardItemJSON::decodeItem(const json& object) {
    return decodeItem(json(object));
}

Expected<ClipboardItem, std::string> ClipboardItemJSON::decodeItem(json&& object) {
    if (!object.is_object()) return failure<ClipboardItem>("item não é objeto");
    // Starts from a default item, so absent optional members keep its defaults.
    ClipboardItem item;
    const json* id = member(object, "id");
    // id must be a string that UUID::fromString accepts.
    const auto uuid = id && id->is_string() ? UUID::fromString(id->get_ref<const std::string&>()) : std::nullopt;
    if (!uuid) return failure<ClipboardItem>("\"id\" ausente ou inválido");
    item.id = *uuid;

    // The content member is moved into decodeContent; no later step reads it.
    json* content = const_cast<json*>(member(object, "content"));
    if (!content) return failure<ClipboardItem>("\"content\" ausente");
    auto decodedContent = decodeContent(std::move(*content));
    if (!decodedContent) return failure<ClipboardItem>(decodedContent.error());
    item.content = std::move(*decodedContent);

    const json* createdAt = member(object, "createdAt");
    const auto created = createdAt ? ClipboardJSON::date(*createdAt) : std::nullopt;
    if (!created) return failure<ClipboardItem>("\"createdAt\" ausente ou inválido");
    item.createdAt = *created;
    // lastCopiedAt falls back to createdAt when absent, as the item constructor does.
    item.lastCopiedAt = *created;
    if (const json* lastCopiedAt = member(object, "lastCopiedAt")) {
        const auto last = ClipboardJSON::date(*lastCopiedAt);
        if (!last) return failure<ClipboardItem>("\"lastCopiedAt\" inválido");
        item.lastCopiedAt = *last;
    }
    if (const json* copyCount = member(object, "copyCount")) {
        const auto count = ClipboardJSON::wholeNumber(*copyCount);
        if (!count) return failure<ClipboardItem>("\"copyCount\" fora do intervalo");
        item.copyCount = *count;
    }
    std::string error;
    if (!readOptionalString(object, "sourceBundleID", item.sourceBundleID, error) ||
        !readOptionalString(object, "sourceAppName", item.sourceAppName, error)) {
        return failure<ClipboardItem>(error);
    }
    // isPinned must be a JSON boolean; other types are refused, not converted.
    if (const json* isPinned = member(object, "isPinned")) {
        if (!isPinned->is_boolean()) return failure<ClipboardItem>("\"isPinned\" não é booleano");
        item.isPinned = isPinned->get<bool>();
    }
    if (const json* origin = member(object, "origin")) {
        // origin must be one of the names toString writes: copy, screenshot or recording.
        const auto parsed =
            origin->is_string() ? clipboardOriginFromString(origin->get_ref<const std::string&>()) : std::nullopt;
        if (!parsed) return failure<ClipboardItem>("\"origin\" desconhecida");
        item.origin = *parsed;
    }
    if (const json* videoInfo = member(object, "videoInfo")) {
        auto info = decodeVideoInfo(*videoInfo);
        if (!info) return failure<ClipboardItem>(info.error());
        item.videoInfo = std::move(*info);
    }
    return item;
}

}  // namespace kelo
