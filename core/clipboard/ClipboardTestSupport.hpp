/*
 * Builders for clipboard tests: dates from epoch seconds, UUIDs numbered from an integer, and
 * ready-made text candidates, image descriptors and text items that default to a fixed clock, copy
 * origin and unpinned state.
 */
#pragma once

// Small builders shared by the clipboard tests.

#include "core/clipboard/ClipboardHistory.hpp"
#include "core/support/Hashing.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace kelo::testing {

inline Date at(std::int64_t secondsSince1970) {
    return Date(std::chrono::seconds(secondsSince1970));
}

// 2025-03-01 12:00:00 UTC: a sane clock for purges.
inline constexpr std::int64_t kMarch2025 = 1740830400;

// Writes n big-endian into the last eight bytes, so uuid(258) ends in 01 02 and different n values
// give different ids. The first eight bytes keep whatever UUID's default construction gives.
inline UUID uuid(std::uint64_t n) {
    UUID id;
    for (int i = 0; i < 8; ++i) id.bytes[15 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    return id;
}

// Names new entries 1, 2, 3… so tests can address them.
class SequentialIDs {
public:
    // Pre-increment makes the first id uuid(1), never uuid(0).
    UUID operator()() { return uuid(++next_); }

private:
    std::uint64_t next_ = 0;
};

inline ClipboardCandidate textCandidate(std::string text, Date date = at(kMarch2025),
                                        ClipboardOrigin origin = ClipboardOrigin::copy) {
    return ClipboardCandidate{ClipboardContent::text(std::move(text)), date, std::nullopt, std::nullopt, {}, origin};
}

// Only the fingerprint varies: the size is fixed at 1920×1080 and both file names derive from the
// fingerprint, so two descriptors with one fingerprint share the same files.
inline ImageDescriptor imageDescriptor(std::string fingerprint, std::int64_t byteCount = 1000) {
    ImageDescriptor d;
    d.fingerprint = fingerprint;
    d.pixelWidth = 1920;
    d.pixelHeight = 1080;
    d.byteCount = byteCount;
    d.storedFileName = fingerprint + ".img";
    d.thumbnailFileName = fingerprint + ".thumb";
    return d;
}

// The item gets the id uuid(id), so tests can pair it with ids from SequentialIDs or uuid
// directly.
inline ClipboardItem textItem(std::uint64_t id, std::string text, bool pinned = false, Date date = at(kMarch2025)) {
    return ClipboardItem(uuid(id), ClipboardContent::text(std::move(text)), date, std::nullopt, std::nullopt, pinned,
                         ClipboardOrigin::copy);
}

}  // namespace kelo::testing
