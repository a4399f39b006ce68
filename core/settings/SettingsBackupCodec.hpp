#pragma once

#include "core/settings/SettingsBackupDocument.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelo {

// Why a backup file is refused.
struct SettingsBackupError {
    enum class Kind {
        tooLarge,  // value: the byte count
        versionTooNew,  // value: the file's version
        versionInvalid,  // value: the offending version
        notJSON,
        notKeloFile,
        missingVersion,
        missingSettings,
        nothingToImport,
    };

    Kind kind = Kind::notJSON;
    std::int64_t value = 0;  // 0 for the kinds without one

    static SettingsBackupError tooLarge(std::int64_t bytes) { return {Kind::tooLarge, bytes}; }
    static SettingsBackupError versionTooNew(std::int64_t version) { return {Kind::versionTooNew, version}; }
    static SettingsBackupError versionInvalid(std::int64_t version) { return {Kind::versionInvalid, version}; }
    static SettingsBackupError of(Kind kind) { return {kind, 0}; }

    // The sentence shown to the user.
    std::string message() const;

    bool operator==(const SettingsBackupError&) const = default;
};

// What an import would apply: sanitised sections (never empty), one sentence
// per correction and the foreign keys found under "settings".
struct SettingsImportPlan {
    BackupSettings settings;
    std::int64_t schemaVersion = SettingsBackupDocument::currentVersion;
    std::optional<std::string> exportedAt;  // cut to 40 characters and "…"
    std::vector<std::string> issues;  // in section order, each prefixed with the section's label
    std::vector<std::string> ignoredKeys;  // at most 10, ascending

    bool operator==(const SettingsImportPlan&) const = default;
};

// A migration takes the root object of a file of one version and gives the
// root object of the next.
using SettingsBackupMigration = std::function<nlohmann::json(const nlohmann::json& root)>;
using SettingsBackupMigrations = std::map<std::int64_t, SettingsBackupMigration>;

// Writing and reading the settings backup file. Everything here is pure and
// safe from any thread.
namespace SettingsBackupCodec {

inline constexpr std::size_t maxBytes = 131072;
inline constexpr std::size_t maxModules = 64;
inline constexpr std::size_t maxIgnoredApps = 200;
inline constexpr std::size_t maxShortcuts = 16;
inline constexpr std::int64_t modifierMask = 6912;  // command, shift, option, control
inline constexpr std::size_t maxIgnoredKeys = 10;
inline constexpr std::size_t maxShownKeyLength = 40;  // ignored keys and "exportedAt", in characters

// The file's bytes: pretty-printed JSON, keys sorted at every level, absent
// sections and shortcut numbers left out. Nothing when a number is not
// finite or a text is not UTF-8.
std::optional<Bytes> encode(const SettingsBackupDocument& document);

// "2001-01-01T00:00:00Z": UTC, no fraction.
std::string isoString(Date date);

// Empty in this version.
const SettingsBackupMigrations& migrations();

// Reads a backup file: a plan or the reason for refusing it. Never throws,
// keeps no state; any bytes give one or the other.
Expected<SettingsImportPlan, SettingsBackupError>
plan(std::span<const std::uint8_t> data, const SettingsBackupMigrations& migrations, std::int64_t currentVersion);

}  // namespace SettingsBackupCodec

}  // namespace kelo
