/*
 * Stores one lyrics entry per key as a JSON file in a single folder, and swallows every error
 * while reading, writing and deleting. A read pulls in at most one byte past the size limit. It
 * deletes a file that is too big, undecodable, of another version or not fresh. A write replaces
 * the file through AtomicFile, then lists the folder and removes the files that
 * LyricsCachePolicy::evictions picks.
 */
#include "core/lyrics/LyricsDiskCache.hpp"

#include "core/support/AtomicFile.hpp"

#include <system_error>

namespace kelo {

namespace {

namespace fs = std::filesystem;

// No entry the cache writes comes near this; a bigger file is not one of ours
// (eviction would take it anyway), so it is not read into memory.
constexpr std::size_t largestEntryBytes = static_cast<std::size_t>(LyricsCachePolicy::maxBytes);

Date entryModificationDate(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_time_type when = entry.last_write_time(error);
    if (error) return Date::min();  // unknown dates go first
    // The file clock is converted to the system clock and then to Date's tick size, so the result
    // compares with dates the cache stores.
    return std::chrono::time_point_cast<Date::duration>(std::chrono::file_clock::to_sys(when));
}

}  // namespace

fs::path LyricsDiskCache::pathFor(const std::string& key) const {
    return directory_ / LyricsCachePolicy::fileName(key);
}

std::optional<LyricsDiskEntry> LyricsDiskCache::read(const std::string& key, Date now) const {
    const fs::path path = pathFor(key);
    // Reading one byte past the limit tells an oversized file apart from one exactly at the limit,
    // without loading all of the bigger file.
    auto bytes = AtomicFile::readUpTo(path, largestEntryBytes + 1);
    // A missing or unreadable file is left in place and counts as a miss.
    if (!bytes) return std::nullopt;
    if (bytes->size() <= largestEntryBytes) {
        std::optional<LyricsDiskEntry> entry = LyricsDiskEntry::decode(*bytes);
        if (entry && entry->version == 1 && LyricsCachePolicy::isFresh(*entry, now)) return entry;
    }
    std::error_code ignored;
    fs::remove(path, ignored);
    return std::nullopt;
}

void LyricsDiskCache::write(const LyricsDiskEntry& entry, const std::string& key) const {
    (void)AtomicFile::createPrivateDirectories(directory_);
    const std::optional<std::string> text = entry.encoded();
    if (!text) return;
    (void)AtomicFile::write(pathFor(key), *text);
    // Eviction runs after the write, so the new file counts toward both limits.
    evictIfNeeded();
}

void LyricsDiskCache::evictIfNeeded(std::int64_t maxBytes, int maxEntries) const {
    std::error_code error;
    fs::directory_iterator it(directory_, error);
    if (error) return;
    std::vector<LyricsCachePolicy::FileInfo> files;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        if (entry.path().extension() != ".json") continue;
        std::error_code typeError;
        if (entry.is_directory(typeError)) continue;
        std::error_code sizeError;
        const std::uintmax_t size = entry.file_size(sizeError);
        // A size that cannot be read, or that does not fit int64, counts as 0 bytes but still as
        // one entry.
        files.push_back(
            {entry.path().filename().string(),
             sizeError || size > static_cast<std::uintmax_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(size),
             entryModificationDate(entry)});
    }
    if (error) return;  // a listing cut short could evict the wrong files
    for (const std::string& name : LyricsCachePolicy::evictions(files, maxBytes, maxEntries)) {
        std::error_code ignored;
        fs::remove(directory_ / name, ignored);
    }
}

void LyricsDiskCache::remove(const std::string& key) const {
    std::error_code ignored;
    fs::remove(pathFor(key), ignored);
}

}  // namespace kelo
