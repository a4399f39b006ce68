/*
 * Decides what dragging a history entry out of the panel offers, and names the files it writes.
 * plan picks a text, image or files plan from the content. It names text files after their first
 * line and image files after a timestamp, with the image format taken from its leading bytes by
 * sniff. typeIdentifiers, needsTempFile, tempFileTakesRawBytes and offer turn a plan into what the
 * drag carries, and logLine renders that offer as one line. sanitize, isInside, staleEntries,
 * tempRoot and cacheKey set how the temporary drag files are named, placed, keyed and expired; no
 * function keeps state between calls.
 */
#include "core/clipboard/ClipboardDrag.hpp"

#include "core/support/EnumText.hpp"
#include "core/text/DateText.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <cstring>

namespace kelo {

// A value outside the enumerators leaves the switch and reads as "png".
std::string_view toString(ClipboardDragImageFormat format) {
    switch (format) {
        case ClipboardDragImageFormat::png:
            return "png";
        case ClipboardDragImageFormat::jpeg:
            return "jpeg";
        case ClipboardDragImageFormat::gif:
            return "gif";
        case ClipboardDragImageFormat::tiff:
            return "tiff";
        case ClipboardDragImageFormat::heic:
            return "heic";
        case ClipboardDragImageFormat::webp:
            return "webp";
    }
    return "png";
}

std::optional<ClipboardDragImageFormat> clipboardDragImageFormatFromString(std::string_view text) {
    return enumFromString<ClipboardDragImageFormat>(text, allClipboardDragImageFormats);
}

// Only JPEG has an extension that differs from its raw value: "jpeg" becomes "jpg".
std::string_view fileExtension(ClipboardDragImageFormat format) {
    return format == ClipboardDragImageFormat::jpeg ? "jpg" : toString(format);
}

std::string_view mimeType(ClipboardDragImageFormat format) {
    switch (format) {
        case ClipboardDragImageFormat::png:
            return "image/png";
        case ClipboardDragImageFormat::jpeg:
            return "image/jpeg";
        case ClipboardDragImageFormat::gif:
            return "image/gif";
        case ClipboardDragImageFormat::tiff:
            return "image/tiff";
        case ClipboardDragImageFormat::heic:
            return "image/heic";
        case ClipboardDragImageFormat::webp:
            return "image/webp";
    }
    return "image/png";
}

namespace {

// True when the signature bytes sit at offset `at`; a buffer too short to hold all of them counts
// as a mismatch, so nothing is read past its end.
bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> signature,
                std::size_t at = 0) {
    if (bytes.size() < at + signature.size()) return false;
    return std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// The ASCII form of the same check, used for the text tags of GIF, RIFF/WEBP and the ftyp brands.
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view ascii, std::size_t at) {
    if (bytes.size() < at + ascii.size()) return false;
    return std::memcmp(bytes.data() + at, ascii.data(), ascii.size()) == 0;
}

// The characters a file name must not carry: the listed punctuation, C0 controls, DEL, and
// anything in the newline or whitespace sets; sanitizeWithin drops each one and turns a run of
// them into one space.
bool isSeparator(char32_t cp) {
    switch (cp) {
        case U'/':
        case U':':
        case U'\\':
        case U'<':
        case U'>':
        case U'"':
        case U'|':
        case U'?':
        case U'*':
            return true;
        default:
            break;
    }
    return cp < 0x20 || cp == 0x7F || text::isInSet(cp, text::WhitespaceSet::newlines) ||
           text::isInSet(cp, text::WhitespaceSet::whitespaces);
}

// Spaces and full stops off both ends.
std::string trimmedSpacesAndStops(std::string_view text) {
    // Only space and full stop are trimmed; a name made only of these, such as " . ", becomes
    // empty so the caller's fallback applies.
    const auto first = text.find_first_not_of(" .");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" .");
    return std::string(text.substr(first, last - first + 1));
}

// Whole characters from the front that fit in `maxBytes`.
std::string prefixWithinBytes(const std::string& text, std::size_t maxBytes) {
    // Keeps the last grapheme boundary not past maxBytes, so a cut never splits a character or
    // cluster; if even the first cluster is too big, end stays 0 and the result is empty.
    if (text.size() <= maxBytes) return text;
    const auto boundaries = text::graphemeBoundaries(text);
    std::size_t end = 0;
    for (const auto boundary : boundaries) {
        if (boundary > maxBytes) break;
        end = boundary;
    }
    return text.substr(0, end);
}

// Cut to the limits, then trimmed again; the fallback when nothing is left.
std::string withinLimits(std::string name, std::size_t maxBytes, std::string_view fallback) {
    // The 60-character cap is applied first and trimmed, because the cut can leave spaces or stops
    // at the end; the byte cap then applies to what remains and is trimmed again for the same
    // reason.
    if (text::hasMoreGraphemesThan(name, ClipboardDrag::maxBaseNameLength)) {
        name = trimmedSpacesAndStops(text::graphemePrefix(name, ClipboardDrag::maxBaseNameLength));
    }
    if (name.size() > maxBytes) name = trimmedSpacesAndStops(prefixWithinBytes(name, maxBytes));
    // Trimming or a cut may have left nothing, and the name would then be empty.
    if (name.empty()) return std::string(fallback);
    return name;
}

std::string sanitizeWithin(std::string_view name, std::string_view fallback, std::size_t maxBytes) {
    std::string cleaned;
    cleaned.reserve(name.size());
    // A separator is only remembered: it becomes one space just before the next kept character, so
    // leading separators vanish (cleaned is still empty), trailing ones are never written, and a
    // run yields one space. Example: "2024/05 (final)?" becomes "2024 05 (final)".
    bool pendingSeparator = false;
    text::forEachCodePoint(name, [&](char32_t cp, std::size_t, std::size_t) {
        if (isSeparator(cp)) {
            pendingSeparator = true;
            return;
        }
        if (pendingSeparator && !cleaned.empty()) cleaned.push_back(' ');
        pendingSeparator = false;
        // Each decoded code point is re-encoded, so the output is well-formed UTF-8; the tests
        // expect ill-formed input bytes to come back as U+FFFD.
        cleaned += text::encodeCodePoint(cp);
    });
    return withinLimits(trimmedSpacesAndStops(cleaned), maxBytes, fallback);
}

// Path components without empty and "." ones; nothing when one is "..".
std::optional<std::vector<std::string>> components(std::string_view path) {
    // Splits on '/' only; empty parts from leading or doubled slashes and "." parts are skipped,
    // so "a//./b" and "a/b" give the same components.
    std::vector<std::string> parts;
    for (auto& part : text::split(path, '/')) {
        if (part.empty() || part == ".") continue;
        // A ".." rejects the whole path instead of being resolved, which makes isInside refuse
        // that path.
        if (part == "..") return std::nullopt;
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

// The checks run in a fixed order and each needs its whole tag present, so a shorter prefix
// matches nothing: 3 JPEG bytes suffice, but 7 of the 8 PNG bytes do not.
std::optional<ClipboardDragImageFormat> ClipboardDrag::sniff(std::span<const std::uint8_t> bytes) {
    using F = ClipboardDragImageFormat;
    if (startsWith(bytes, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return F::png;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return F::jpeg;
    if (startsWith(bytes, "GIF8", 0)) return F::gif;
    if (startsWith(bytes, {0x49, 0x49, 0x2A, 0x00}) || startsWith(bytes, {0x4D, 0x4D, 0x00, 0x2A})) return F::tiff;
    // WEBP needs "RIFF" at 0 and "WEBP" at 8; another RIFF kind such as WAVE is not recognised.
    if (startsWith(bytes, "RIFF", 0) && startsWith(bytes, "WEBP", 8)) return F::webp;
    // A header with "ftyp" at 4 counts as HEIC only when one of the listed brands sits at 8; any
    // other brand stays unrecognised.
    if (startsWith(bytes, "ftyp", 4)) {
        for (const std::string_view brand : {"heic", "heix", "mif1", "msf1", "hevc"}) {
            if (startsWith(bytes, brand, 8)) return F::heic;
        }
    }
    return std::nullopt;
}

std::optional<ClipboardDragPlan> ClipboardDrag::plan(const ClipboardContent& content,
                                                     const std::vector<std::string>& existingPaths,
                                                     const std::optional<Bytes>& imageBytesPrefix, Date date,
                                                     std::string_view timeZoneID) {
    // Text is tested first and image second; any other content goes to the files branch.
    if (const auto* text = content.asText()) {
        // Blank text gives nothing to drag; non-blank text goes into the plan whole and untrimmed,
        // and only the file name derived from it is trimmed.
        if (text::isBlank(*text)) return std::nullopt;
        return ClipboardDragPlan::makeText(*text, textFileName(*text));
    }
    if (content.asImage()) {
        // With no bytes there is nothing to sniff or write, so there is no plan; bytes in an
        // unknown format fall back to PNG.
        if (!imageBytesPrefix || imageBytesPrefix->empty()) return std::nullopt;
        const auto format = sniff(*imageBytesPrefix).value_or(ClipboardDragImageFormat::png);
        return ClipboardDragPlan::makeImage(format, imageFileName(date, timeZoneID, format));
    }
    // existingPaths is the caller's list of files that still exist; the content's own paths are
    // not consulted.
    if (existingPaths.empty()) return std::nullopt;
    return ClipboardDragPlan::makeFiles(existingPaths);
}

std::string ClipboardDrag::textFileName(std::string_view text) {
    static constexpr std::string_view fallback = "Texto do Kelo";
    static constexpr std::string_view extension = ".txt";
    // The first line that is not blank; a long text is read only that far.
    std::string firstLine;
    std::size_t lineStart = 0;
    std::size_t offset = 0;
    // Reads one code point at a time until a non-blank line is found; decodeCodePoint advances
    // offset, so `at` marks where the code point just read began. A line break ends the current
    // line, which is trimmed and, if blank, skipped with lineStart moved past the break; text
    // after the first non-blank line is never decoded.
    while (firstLine.empty()) {
        // Out of text: everything from lineStart is the last line, and it may still be blank,
        // which leads to the fallback name.
        if (offset >= text.size()) {
            firstLine = text::trimmed(text.substr(std::min(lineStart, text.size())), text::WhitespaceSet::whitespaces);
            break;
        }
        const std::size_t at = offset;
        if (!text::isInSet(text::decodeCodePoint(text, offset), text::WhitespaceSet::newlines)) continue;
        firstLine = text::trimmed(text.substr(lineStart, at - lineStart), text::WhitespaceSet::whitespaces);
        lineStart = offset;
    }
    // The cut to 40 characters comes before cleaning, so separators removed afterwards can leave
    // fewer than 40.
    const std::string cut = text::graphemePrefix(firstLine, textNameLength);
    // The byte budget leaves room for ".txt", so the whole name stays within 255 bytes.
    return sanitizeWithin(cut, fallback, maxNameBytes - extension.size()) + std::string(extension);
}

std::string ClipboardDrag::imageFileName(Date date, std::string_view timeZoneID, ClipboardDragImageFormat format) {
    // The time is written with full stops, which isSeparator keeps, whereas colons would be turned
    // into spaces by sanitize; the fixed POSIX locale keeps the digits and layout the same on
    // every machine.
    return "Imagem do Kelo " + text::formatDate(date, "yyyy-MM-dd HH.mm.ss", timeZoneID, "en_US_POSIX") + "." +
           std::string(fileExtension(format));
}

std::string ClipboardDrag::sanitize(std::string_view name, std::string_view fallback) {
    return sanitizeWithin(name, fallback, maxNameBytes);
}

// Example: root "/run/x" and path "/run/x/a" give [run, x] and [run, x, a]; the root's two
// components match the path's first two and the path is longer, so it is inside.
bool ClipboardDrag::isInside(std::string_view path, std::string_view root) {
    const auto rootParts = components(root);
    const auto pathParts = components(path);
    // A root with no components, such as "" or "/", holds nothing, and a path equal to the root is
    // not below it.
    if (!rootParts || !pathParts || rootParts->empty()) return false;
    if (pathParts->size() <= rootParts->size()) return false;
    return std::equal(rootParts->begin(), rootParts->end(), pathParts->begin());
}

std::vector<std::string> ClipboardDrag::staleEntries(const std::vector<std::pair<std::string, Date>>& entries,
                                                     Date now) {
    std::vector<std::string> stale;
    for (const auto& [name, modified] : entries) {
        // The age must be strictly more than tempMaxAge: an entry exactly 900 s old stays, and one
        // dated after now is never stale.
        if (secondsBetween(modified, now) > tempMaxAge) stale.push_back(name);
    }
    return stale;
}

std::string ClipboardDrag::tempRoot(const std::optional<std::string>& runtimeDirectory,
                                    std::string_view cacheDirectory) {
    // Only an absolute runtime folder is used; an empty or relative value falls back to the cache
    // folder.
    if (runtimeDirectory && runtimeDirectory->starts_with('/')) {
        std::string base = *runtimeDirectory;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return (base == "/" ? "" : base) + "/" + std::string(tempFolderName);
    }
    std::string base(cacheDirectory);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return (base == "/" ? "" : base) + "/drag";
}

std::string ClipboardDrag::cacheKey(const UUID& itemID, std::string_view contentFingerprint) {
    // The key changes when either part changes, so new content under the same entry gets a new
    // key.
    return itemID.uuidString() + "|" + std::string(contentFingerprint);
}

std::vector<std::string> ClipboardDrag::typeIdentifiers(const ClipboardDragPlan& plan) {
    // The list order is the order the types are offered in: text lists itself before the file URL,
    // while an image lists the file URL first and adds PNG as a second rendition only when its own
    // format is not PNG.
    switch (plan.kind) {
        case ClipboardDragPlan::Kind::text:
            return {std::string(utf8TextType), std::string(fileURLType)};
        case ClipboardDragPlan::Kind::image: {
            std::vector<std::string> types = {std::string(fileURLType), std::string(mimeType(plan.format))};
            if (plan.format != ClipboardDragImageFormat::png) types.emplace_back(pngType);
            return types;
        }
        case ClipboardDragPlan::Kind::files:
            return {std::string(fileURLType)};
    }
    return {};
}

bool ClipboardDrag::needsTempFile(const ClipboardDragPlan& plan) {
    // Text and image drags both write a temporary file, while file drags hand out paths that
    // already exist.
    return plan.kind != ClipboardDragPlan::Kind::files;
}

bool ClipboardDrag::tempFileTakesRawBytes(const ClipboardDragPlan& plan, std::span<const std::uint8_t> rawPrefix) {
    // False for a PNG plan chosen as the fallback for unrecognised bytes, since sniff then yields
    // nothing and the PNG rendition is written instead.
    return plan.kind == ClipboardDragPlan::Kind::image && sniff(rawPrefix) == plan.format;
}

ClipboardDragOffer ClipboardDrag::offer(const ClipboardDragPlan& plan, bool hasTempFile, bool hasImageData,
                                        bool hasPNGData) {
    ClipboardDragOffer offer;
    // Keeps the two lists aligned, so each added type has its log label at the same index.
    const auto add = [&](std::string_view type, std::string representation) {
        offer.mimeTypes.emplace_back(type);
        offer.representations.push_back(std::move(representation));
    };
    switch (plan.kind) {
        case ClipboardDragPlan::Kind::text:
            offer.kind = "texto";
            // The file URL comes first and only when a file was written; the text itself is always
            // added, so a text drag carries something even without a file.
            if (hasTempFile) add(fileURLType, std::string(fileURLType) + "(.txt)");
            add(utf8TextType, std::string(utf8TextType));
            break;
        case ClipboardDragPlan::Kind::image:
            offer.kind = "imagem";
            if (hasTempFile) {
                add(fileURLType, std::string(fileURLType) + "(." + std::string(fileExtension(plan.format)) + ")");
            }
            // For a PNG image its own bytes are the PNG rendition, so they are added once, through
            // hasPNGData.
            if (hasImageData && plan.format != ClipboardDragImageFormat::png) {
                add(mimeType(plan.format), std::string(mimeType(plan.format)));
            }
            if (hasPNGData) add(pngType, std::string(pngType));
            break;
        case ClipboardDragPlan::Kind::files:
            offer.kind = "arquivo";
            // One file URL entry stands for the whole path list; an empty list leaves the offer
            // empty.
            if (!plan.paths.empty()) add(fileURLType, std::string(fileURLType));
            break;
    }
    return offer;
}

std::string ClipboardDrag::logLine(const ClipboardDragOffer& offer) {
    // Both lists are joined with commas in the order offer added them.
    return "drag início tipo=" + offer.kind + " representações=" + text::join(offer.representations, ",") +
           " providerTypes=" + text::join(offer.mimeTypes, ",");
}

}  // namespace kelo
