/*
 * Applies the clipboard model's recording rules. `poll` filters change counts and Kelo's own
 * writes. `decide` runs the skip rules in order and calls the reader only once all format and
 * source rules have passed, and `admit` adds the image-only checks. The remaining helpers name an
 * image's files, pick the thumbnail a row shows, give the words for counting and logging, and
 * check sizes and path or text forms before the clipboard reader takes anything. The functions
 * keep no state of their own; only `poll` changes the caller's `lastChangeCount` and
 * `SelfWriteGuard`.
 */
#include "core/clipboard/ClipboardRecorder.hpp"

#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/clipboard/ContentFingerprint.hpp"
#include "core/clipboard/PasteboardMarker.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <limits>

namespace kelo {

// Every enumerator has its own word; the empty string after the switch is reached only for a value
// outside the enum.
std::string_view countedText(ClipboardSkipReason reason) {
    switch (reason) {
        case ClipboardSkipReason::paused:
            return "pausado";
        case ClipboardSkipReason::sensitiveType:
            return "tipo sensível/temporário";
        case ClipboardSkipReason::ignoredApp:
            return "app ignorado";
        case ClipboardSkipReason::noSupportedContent:
            return "sem conteúdo suportado";
        case ClipboardSkipReason::tooLarge:
            return "grande demais";
        case ClipboardSkipReason::videoData:
            return "vídeo (dados no clipboard, não salvo)";
        case ClipboardSkipReason::imageWithoutSecureStorage:
            return "imagem sem armazenamento seguro";
        case ClipboardSkipReason::empty:
            return "vazio";
    }
    return "";
}

// Folds the history's refusal kinds into the recorder's reasons so both are counted under the same
// words: concealedOrTransient becomes sensitiveType and emptyText becomes empty. A value outside
// the enum falls back to paused.
ClipboardSkipReason skipReason(const ClipboardIgnoreReason& reason) {
    using Kind = ClipboardIgnoreReason::Kind;
    switch (reason.kind) {
        case Kind::ignoredApp:
            return ClipboardSkipReason::ignoredApp;
        case Kind::concealedOrTransient:
            return ClipboardSkipReason::sensitiveType;
        case Kind::emptyText:
            return ClipboardSkipReason::empty;
        case Kind::tooLarge:
            return ClipboardSkipReason::tooLarge;
        case Kind::paused:
            return ClipboardSkipReason::paused;
    }
    return ClipboardSkipReason::paused;
}

ClipboardRecorder::PollStep ClipboardRecorder::poll(std::int64_t changeCount, std::int64_t& lastChangeCount,
                                                    SelfWriteGuard& guard) {
    // `lastChangeCount` is updated before the guard is asked, so an own write is not seen again on
    // the next poll either.
    if (changeCount == lastChangeCount) return PollStep::unchanged;
    lastChangeCount = changeCount;
    // `consume` uses up the mark for this count. In the tests `pendingCount` drops to 0, so each
    // own write needs its own mark.
    return guard.consume(changeCount) ? PollStep::ownWrite : PollStep::examine;
}

namespace {
ClipboardDecision skipped(ClipboardSkipReason reason) {
    return {reason, std::nullopt};
}
}  // namespace

ClipboardDecision ClipboardRecorder::decide(const ClipboardChange& change, const ClipboardPolicy& policy, bool hasStore,
                                            const std::function<PasteboardRead()>& read) {
    // The order is the rule order: each check up to the read decides on the formats and source
    // application alone. For example, a paused change that holds a concealed type from an ignored
    // app is counted as paused.
    if (change.paused) return skipped(ClipboardSkipReason::paused);
    if (PasteboardInspector::shouldSkip(change.types)) return skipped(ClipboardSkipReason::sensitiveType);
    for (const auto& type : change.types) {
        // `std::set::count` is an exact, case-sensitive match on the whole format string.
        if (policy.ignoredPasteboardTypes.count(type)) return skipped(ClipboardSkipReason::sensitiveType);
    }
    // The bundle-ID check is case-insensitive (ASCII), unlike the format check above it.
    if (policy.isIgnored(change.sourceBundleID)) return skipped(ClipboardSkipReason::ignoredApp);

    // A null `read` is treated as finding nothing, which ends in noSupportedContent.
    PasteboardRead found = read ? read() : PasteboardRead::nothing();
    switch (found.kind) {
        case PasteboardRead::Kind::nothing:
            return skipped(ClipboardSkipReason::noSupportedContent);
        case PasteboardRead::Kind::tooLarge:
            return skipped(ClipboardSkipReason::tooLarge);
        case PasteboardRead::Kind::video:
            return skipped(ClipboardSkipReason::videoData);
        case PasteboardRead::Kind::content:
            break;
    }
    // A content result that carries no content is skipped as unsupported rather than dereferenced.
    if (!found.content) return skipped(ClipboardSkipReason::noSupportedContent);
    // `admit` only restricts images; text and files pass here whether or not there is a store.
    if (const auto reason = admit(*found.content, policy, hasStore)) return skipped(*reason);
    return {std::nullopt, std::move(found.content)};
}

std::optional<ClipboardSkipReason> ClipboardRecorder::admit(const ClipboardIngest& ingest,
                                                            const ClipboardPolicy& policy, bool hasStore) {
    if (ingest.kind != ClipboardIngest::Kind::image) return std::nullopt;
    // The missing store is reported before size, so a huge image without a store counts as
    // imageWithoutSecureStorage.
    if (!hasStore) return ClipboardSkipReason::imageWithoutSecureStorage;
    // A negative limit refuses every image, and the cast happens only after the sign check. With a
    // limit of 2000, an image of 2000 bytes passes and one of 2001 bytes is tooLarge.
    if (policy.maxItemBytes < 0 || ingest.image.size() > static_cast<std::uint64_t>(policy.maxItemBytes)) {
        return ClipboardSkipReason::tooLarge;
    }
    return std::nullopt;
}

ImageDescriptor ClipboardRecorder::imageDescriptor(const Bytes& data,
                                                   std::optional<std::pair<std::int64_t, std::int64_t>> pixelSize,
                                                   bool hasThumbnail) {
    ImageDescriptor descriptor;
    descriptor.fingerprint = ContentFingerprint::hex(data);
    // Both sides must be positive, otherwise width and height keep their defaults. For example,
    // {0, 5} leaves the height 0 (as the tests show) instead of 5.
    if (pixelSize && pixelSize->first > 0 && pixelSize->second > 0) {
        descriptor.pixelWidth = pixelSize->first;
        descriptor.pixelHeight = pixelSize->second;
    }
    descriptor.byteCount = static_cast<std::int64_t>(data.size());
    // Both file names derive from the content fingerprint, so identical image bytes always get the
    // same names.
    descriptor.storedFileName =
        ClipboardBlobPlanner::blobName(descriptor.fingerprint, ClipboardBlobPlanner::imageSuffix);
    if (hasThumbnail) {
        descriptor.thumbnailFileName =
            ClipboardBlobPlanner::blobName(descriptor.fingerprint, ClipboardBlobPlanner::thumbnailSuffix);
    }
    return descriptor;
}

std::optional<std::string> ClipboardRecorder::thumbnailName(const ClipboardItem& item) {
    // An image's thumbnail name may itself be empty; a file entry has one only when `videoInfo` is
    // set.
    if (const auto* image = item.content.asImage()) return image->thumbnailFileName;
    if (item.content.asFiles() && item.videoInfo) return item.videoInfo->thumbnailFileName;
    return std::nullopt;
}

std::string ClipboardRecorder::kindWord(const ClipboardContent& content) {
    // Goes by the display kind, so a text that is a URL gives "link".
    switch (content.displayKind()) {
        case ClipboardDisplayKind::url:
            return "link";
        case ClipboardDisplayKind::text:
            return "texto";
        case ClipboardDisplayKind::image:
            return "imagem";
        case ClipboardDisplayKind::files:
            return "arquivos";
    }
    return "texto";
}

std::string ClipboardRecorder::recordedLogLine(const ClipboardContent& content, ClipboardOrigin origin) {
    // For example, a text copied by the user gives "item gravado (texto, origem copy)".
    return "item gravado (" + kindWord(content) + ", origem " + std::string(toString(origin)) + ")";
}

namespace {
bool fitsLimit(std::uint64_t byteCount, std::int64_t limit, std::uint64_t factor) {
    // A negative limit fits nothing, not even 0 bytes.
    if (limit < 0) return false;
    const auto max = static_cast<std::uint64_t>(limit);
    // Saturates instead of wrapping for a huge limit.
    const std::uint64_t scaled = max > std::numeric_limits<std::uint64_t>::max() / factor
                                     ? std::numeric_limits<std::uint64_t>::max()
                                     : max * factor;
    return byteCount <= scaled;
}
}  // namespace

bool PasteboardReadRules::textFits(std::uint64_t byteCount, std::int64_t maxItemBytes) {
    return fitsLimit(byteCount, maxItemBytes, 1);
}

bool PasteboardReadRules::pngFits(std::uint64_t byteCount, std::int64_t maxItemBytes) {
    return fitsLimit(byteCount, maxItemBytes, 1);
}

bool PasteboardReadRules::tiffFits(std::uint64_t byteCount, std::int64_t maxItemBytes) {
    // Factor 4: with a limit of 1000, a TIFF of 4000 bytes may be read and one of 4001 may not.
    return fitsLimit(byteCount, maxItemBytes, 4);
}

std::vector<std::string> PasteboardReadRules::usableFilePaths(const std::vector<std::string>& paths) {
    std::vector<std::string> usable;
    for (const auto& path : paths) {
        // Drops empty, relative and ill-formed UTF-8 paths; the rest keep their order, and
        // duplicates are kept.
        if (path.empty() || path.front() != '/' || !text::isValidUTF8(path)) continue;
        usable.push_back(path);
    }
    return usable;
}

std::optional<std::string> PasteboardReadRules::recordableText(std::string_view text) {
    // Only an all-blank text is refused; surrounding whitespace in any other text is kept, and
    // just the UTF-8 is repaired.
    if (text::isBlank(text)) return std::nullopt;
    return text::repairedUTF8(text);
}

}  // namespace kelo
