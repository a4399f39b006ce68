#pragma once

#include "core/settings/SettingsBackupDocument.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace kelo {

// The coded form of the backup document and its sections. Writing gives
// nlohmann's sorted `json`, so keys come out in ascending order at every
// level. Reading takes an already parsed value and gives nothing when a
// required field is missing, a value has another type, an enumeration text is
// outside its cases or an integer is not a whole number within 64 bits.
namespace SettingsBackupJSON {

nlohmann::json encode(const SettingsBackupDocument& document);
nlohmann::json encode(const BackupSettings& settings);

std::optional<BackupModules> decodeModules(const nlohmann::json& value);
std::optional<BackupShell> decodeShell(const nlohmann::json& value);
std::optional<BackupClipboard> decodeClipboard(const nlohmann::json& value);
std::optional<BackupNotes> decodeNotes(const nlohmann::json& value);
std::optional<BackupMeetings> decodeMeetings(const nlohmann::json& value);
std::optional<std::vector<BackupShortcut>> decodeShortcuts(const nlohmann::json& value);
// Caffeine and pomodoro read as their stored records do (CaffeineSettingsJSON, PomodoroSettingsJSON).

}  // namespace SettingsBackupJSON

}  // namespace kelo
