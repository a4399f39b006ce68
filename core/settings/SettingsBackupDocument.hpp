#pragma once

#include "core/caffeine/CaffeineSettings.hpp"
#include "core/pomodoro/PomodoroSettings.hpp"
#include "core/shell/ShellPreferences.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The sections of a settings backup file. Every JSON key is the field's name.

struct BackupModules {
    std::vector<std::string> order;  // module ids in tab order
    std::map<std::string, bool> enabled;  // on/off by module id
    bool operator==(const BackupModules&) const = default;
};

struct BackupShell {
    ShellStyleMode styleMode = ShellStyleMode::automatic;
    OpenTrigger openTrigger = OpenTrigger::hover;
    double panelWidth = ShellPreferences::defaultWidth;
    double panelHeight = ShellPreferences::defaultHeight;
    double backgroundOpacity = 1.0;
    bool hideInFullScreen = true;
    bool operator==(const BackupShell&) const = default;
};

struct BackupClipboard {
    std::int64_t retentionDays = 7;
    std::int64_t itemLimitMB = 10;
    bool pasteOnClick = false;
    std::vector<std::string> ignoredApps;  // bundle ids
    bool operator==(const BackupClipboard&) const = default;
};

struct BackupNotes {
    static constexpr const char* modifiedNewestFirst = "modifiedNewestFirst";
    static constexpr const char* titleAscending = "titleAscending";

    bool monospaced = false;
    std::string sort = modifiedNewestFirst;  // free text: the import corrects other orders
    bool operator==(const BackupNotes&) const = default;
};

// Four of the meeting settings; the alerts switch does not travel.
struct BackupMeetings {
    bool showTextInMenuBar = true;
    std::int64_t lookaheadHours = 4;
    std::int64_t titleMaxChars = 18;
    std::int64_t leadMinutes = 5;
    bool operator==(const BackupMeetings&) const = default;
};

// One global shortcut in the file's encoding: a Carbon key code and a Carbon
// modifier mask (command 256, shift 512, option 2048, control 4096). Neither
// means the name has no key.
struct BackupShortcut {
    std::string name;
    std::optional<std::int64_t> keyCode;
    std::optional<std::int64_t> modifiers;
    bool operator==(const BackupShortcut&) const = default;
};

// The shortcut names a backup may carry.
namespace BackupShortcutNames {
const std::vector<std::string>& allowed();  // togglePanel, openClipboard, pastePlainText, toggleCaffeine
// The Portuguese description; any other name is returned unchanged.
std::string label(std::string_view name);
}  // namespace BackupShortcutNames

// The value of "settings": eight optional sections.
struct BackupSettings {
    static constexpr std::array<const char*, 8> knownSectionKeys = {"modules",  "shell",    "clipboard", "notes",
                                                                    "meetings", "caffeine", "pomodoro",  "shortcuts"};

    std::optional<BackupModules> modules;
    std::optional<BackupShell> shell;
    std::optional<BackupClipboard> clipboard;
    std::optional<BackupNotes> notes;
    std::optional<BackupMeetings> meetings;
    std::optional<CaffeineSettings> caffeine;
    std::optional<PomodoroSettings> pomodoro;
    std::optional<std::vector<BackupShortcut>> shortcuts;

    static bool isKnownSectionKey(std::string_view key);

    bool isEmpty() const;
    // The modules section keeps only these ids, in order (repeats as they
    // are), and only their flags; it stays present even when emptied.
    BackupSettings restrictingModules(const std::set<std::string>& ids) const;

    bool operator==(const BackupSettings&) const = default;
};

// The file's root object.
struct SettingsBackupDocument {
    static constexpr std::int64_t currentVersion = 1;
    static constexpr const char* appName = "Kelo";

    std::string app = appName;
    std::int64_t schemaVersion = currentVersion;
    std::string exportedAt;
    BackupSettings settings;

    SettingsBackupDocument() = default;
    SettingsBackupDocument(std::int64_t schemaVersion, std::string exportedAt, BackupSettings settings)
        : schemaVersion(schemaVersion),
          exportedAt(std::move(exportedAt)),
          settings(std::move(settings)) {}

    bool operator==(const SettingsBackupDocument&) const = default;
};

}  // namespace kelo
