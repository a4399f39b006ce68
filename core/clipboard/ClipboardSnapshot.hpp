#pragma once

#include "core/clipboard/ClipboardHistory.hpp"

#include <string>
#include <string_view>

namespace kelo {

struct ClipboardSnapshotError {
    enum class Kind { newerVersion, corrupt };
    Kind kind = Kind::corrupt;
    std::int64_t version = 0;  // newerVersion

    // "formato: corrupt", "formato: newerVersion(2)".
    std::string description() const;
    bool operator==(const ClipboardSnapshotError&) const = default;
};

// The whole history as one JSON document: version, save time, policy, items.
struct ClipboardSnapshot {
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    Date savedAt{};
    ClipboardPolicy policy;
    std::vector<ClipboardItem> items;

    ClipboardSnapshot() = default;
    // The history's policy and items (contents are shared, not copied); the pause is not kept.
    ClipboardSnapshot(const ClipboardHistory& history, Date savedAt);

    // The items and policy as a history, unpaused, with the item limit applied once.
    ClipboardHistory makeHistory() const;

    // Compact UTF-8 JSON; an error value (never an exception) for text that is
    // not valid UTF-8.
    Expected<std::string, std::string> encoded() const;
    // A document whose "version" is missing or not a whole number is corrupt;
    // one above 1 is newerVersion, whatever else it holds.
    static Expected<ClipboardSnapshot, ClipboardSnapshotError> decode(std::string_view json);

    bool operator==(const ClipboardSnapshot&) const = default;
};

}  // namespace kelo
