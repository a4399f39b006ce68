/*
 * Builds the disk-cache key from folded artist and title plus the duration rounded to whole
 * seconds, and hashes that key into a file name. It also judges an entry's freshness by the
 * lifetime of its kind, and picks which files to delete, oldest first, until the byte and count
 * limits hold. The disk cache calls key and fileName to find a file, isFresh when it reads one,
 * and evictions after each write.
 */
#include "core/lyrics/LyricsCachePolicy.hpp"

#include "core/lyrics/TitleNormalizer.hpp"
#include "core/support/Hashing.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::LyricsCachePolicy {

std::string normalize(std::string_view text) {
    // The comparison key already folds case and accents and keeps letters and
    // numbers with single blanks between runs; the disk key is the same text.
    return text::lowercased(TitleNormalizer::comparisonKey(text));
}

std::string key(std::string_view artist, std::string_view title, std::optional<double> duration) {
    std::string result = normalize(artist) + "|" + normalize(title) + "|";
    // The range check comes before any conversion: NaN, infinities and huge values give "-".
    std::optional<std::int64_t> seconds;
    // A positive duration below half a second, such as 0.3, still rounds to 0 and gives "0", not
    // "-".
    if (duration && std::isfinite(*duration) && *duration > 0) seconds = roundedInt64(*duration);
    result += seconds ? text::formatInteger(*seconds) : std::string("-");
    return result;
}

std::string key(const TrackQuery& query) {
    return key(query.artist, query.title, query.duration);
}

std::string fileName(std::string_view key) {
    return hexString(fnv1a64(key), 16) + ".json";
}

double ttl(LyricsDiskEntry::Kind kind) {
    return kind == LyricsDiskEntry::Kind::notFound ? notFoundTTL : foundTTL;
}

bool isFresh(const LyricsDiskEntry& entry, Date now) {
    const double age = secondsBetween(entry.savedAt, now);
    return age >= 0 && age < ttl(entry.kind);
}

std::vector<std::string> evictions(const std::vector<FileInfo>& files, std::int64_t maxBytes, int maxEntries) {
    std::int64_t total = 0;
    // Negative sizes count as 0 both here and when a file is taken off below, so the running total
    // stays consistent.
    for (const FileInfo& file : files) total += std::max<std::int64_t>(file.bytes, 0);
    std::int64_t count = static_cast<std::int64_t>(files.size());

    std::vector<const FileInfo*> order;
    order.reserve(files.size());
    for (const FileInfo& file : files) order.push_back(&file);
    std::stable_sort(order.begin(), order.end(),
                     [](const FileInfo* a, const FileInfo* b) { return a->modified < b->modified; });

    std::vector<std::string> names;
    for (const FileInfo* file : order) {
        // With four 10-byte files and limits of 25 bytes and 4 entries, the first removal leaves
        // 30 bytes, which is still over, and the second leaves 20, so the loop stops with two
        // names.
        if (total <= maxBytes && count <= maxEntries) break;
        names.push_back(file->name);
        total -= std::max<std::int64_t>(file->bytes, 0);
        --count;
    }
    return names;
}

}  // namespace kelo::LyricsCachePolicy
