/*
 * Decides what a clipboard history records by trying the offered formats in a fixed order: files,
 * text, PNG, TIFF, then video. Each read goes through the subclass's virtual types(), text() and
 * data(). Text, PNG and TIFF sizes are checked against maxItemBytes by PasteboardReadRules, and a
 * failed check returns tooLarge at once instead of moving on to a later format.
 */
#include "Kelo/platform/Pasteboard.hpp"

#include "core/clipboard/ClipboardVideo.hpp"
#include "core/clipboard/FileURIList.hpp"
#include "core/text/Whitespace.hpp"

#include <QMimeDatabase>

namespace kelo {

std::vector<std::string> Pasteboard::filePaths() const {
    // The uri-list bytes are parsed as text and then filtered down to usable paths.
    const auto list = data(std::string(FileURIList::uriListType));
    if (!list) return {};
    return PasteboardReadRules::usableFilePaths(
        FileURIList::paths(std::string_view(reinterpret_cast<const char*>(list->data()), list->size())));
}

bool Pasteboard::isVideoType(const std::string& mimeType) {
    if (ClipboardVideoDetector::isVideoType(mimeType)) return true;
    // Built once; the database resolves aliases and subtypes, so a type whose ancestor starts with
    // "video/" also counts as video.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(QString::fromStdString(mimeType));
    if (!type.isValid()) return false;
    for (const QString& ancestor : type.allAncestors()) {
        if (ancestor.startsWith(QLatin1String("video/"))) return true;
    }
    return false;
}

PasteboardRead Pasteboard::read(std::int64_t maxItemBytes) const {
    // Files come first, before any text that is also on offer.
    if (auto paths = filePaths(); !paths.empty())
        return PasteboardRead::of(ClipboardIngest::makeFiles(std::move(paths)));

    // Missing or blank text falls through to the image checks.
    if (const auto copied = text(); copied && !text::isBlank(*copied)) {
        if (!PasteboardReadRules::textFits(copied->size(), maxItemBytes)) return PasteboardRead::tooLarge();
        // Text that the rules refuse to record also falls through to the images below.
        if (auto recordable = PasteboardReadRules::recordableText(*copied)) {
            return PasteboardRead::of(ClipboardIngest::makeText(std::move(*recordable)));
        }
    }

    const std::vector<std::string> offered = types();
    const auto has = [&](const char* type) { return std::find(offered.begin(), offered.end(), type) != offered.end(); };
    // The type list is checked first; if data() still returns nothing, the next format is tried.
    if (has(pngType)) {
        if (auto png = data(pngType)) {
            if (!PasteboardReadRules::pngFits(png->size(), maxItemBytes)) return PasteboardRead::tooLarge();
            return PasteboardRead::of(ClipboardIngest::makeImage(std::move(*png)));
        }
    }
    if (has(tiffType)) {
        if (const auto tiff = data(tiffType)) {
            // Converted to PNG off the main thread, where the result is held to the item limit.
            if (!PasteboardReadRules::tiffFits(tiff->size(), maxItemBytes)) return PasteboardRead::tooLarge();
            return PasteboardRead::of(ClipboardIngest::makeImage(*tiff));
        }
    }
    // Video is recognised from the type name alone; no bytes are read.
    for (const auto& type : offered) {
        if (isVideoType(type)) return PasteboardRead::video();
    }
    return PasteboardRead::nothing();
}

}  // namespace kelo
