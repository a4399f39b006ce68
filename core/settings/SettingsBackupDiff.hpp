#pragma once

#include "core/settings/SettingsBackupDocument.hpp"

#include <string>
#include <vector>

namespace kelo {

// One setting of a backup as the preview shows it.
struct BackupItem {
    std::string id;  // stable row key
    std::string section;
    std::string label;
    std::string value;
    bool operator==(const BackupItem&) const = default;
};

// A setting an import would change.
struct BackupChange {
    std::string id;
    std::string section;
    std::string label;
    std::string from;  // "—" when the current settings have no such row
    std::string to;
    bool operator==(const BackupChange&) const = default;
};

// The preview of an import: settings as flat rows, and the rows that differ.
// Pure: no state, no failure.
namespace SettingsBackupDiff {

// The rows of the present sections, in a fixed order; values formatted as
// given (nothing is clamped or looked up in the live settings).
std::vector<BackupItem> items(const BackupSettings& settings);

// The incoming rows whose value differs from the current row of the same id,
// in the incoming order; rows only in `current` never appear.
std::vector<BackupChange> compute(const BackupSettings& current, const BackupSettings& incoming);

}  // namespace SettingsBackupDiff

}  // namespace kelo
