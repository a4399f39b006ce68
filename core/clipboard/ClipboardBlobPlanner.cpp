/*
 * Derives on-disk names for the encrypted blob files from a content fingerprint and keeps names
 * within the blobs folder. `blobName` keeps only the hex digits of the fingerprint, with "blob" as
 * a fallback, and appends the suffix. `isSafeBlobName` rejects names that could reach outside the
 * folder or be hidden. `orphans` lists the stored names that nothing references, sorted.
 */
#include "core/clipboard/ClipboardBlobPlanner.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <algorithm>

namespace kelo {

namespace {

bool isHexDigit(char32_t cp) {
    // Accepts ASCII hex digits in either case plus their full-width forms: digits U+FF10–FF19, and
    // letters A–F and a–f at U+FF21–FF26 and U+FF41–FF46.
    return (cp >= U'0' && cp <= U'9') || (cp >= U'A' && cp <= U'F') || (cp >= U'a' && cp <= U'f') ||
           (cp >= 0xFF10 && cp <= 0xFF19) || (cp >= 0xFF21 && cp <= 0xFF26) || (cp >= 0xFF41 && cp <= 0xFF46);
}

}  // namespace

std::string ClipboardBlobPlanner::blobName(std::string_view fingerprint, std::string_view suffix) {
    std::string stem;
    // A digit is a whole character of one code point; a digit carrying a combining mark is not one.
    const auto bounds = text::graphemeBoundaries(fingerprint);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view cluster = fingerprint.substr(bounds[i], bounds[i + 1] - bounds[i]);
        std::size_t offset = 0;
        const char32_t cp = text::decodeCodePoint(cluster, offset);
        if (offset == cluster.size() && isHexDigit(cp)) stem.append(cluster);
    }
    // With no hex digit at all, as for "" or "xyz:/..", the stem falls back to "blob".
    if (stem.empty()) stem = "blob";
    return stem + "." + std::string(suffix);
}

bool ClipboardBlobPlanner::isSafeBlobName(std::string_view name) {
    // Rejects any "/" or "\\", a leading ".", and any "..", so "a..b" fails while "a.b.c" passes.
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.front() != '.' && name.find("..") == std::string_view::npos;
}

std::vector<std::string> ClipboardBlobPlanner::orphans(const std::vector<std::string>& existing,
                                                       const std::set<std::string>& referenced) {
    std::vector<std::string> found;
    for (const auto& name : existing) {
        if (!referenced.count(name)) found.push_back(name);
    }
    // Names are sorted but not de-duplicated, so a name listed twice is reported twice.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kelo
