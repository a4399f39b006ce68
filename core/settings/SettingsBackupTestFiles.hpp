/*
 * Builds the inputs that the settings planner tests feed to SettingsBackupCodec. bytesOf and
 * backupFile turn JSON text into Bytes, and backupFile adds the minimal header around a settings
 * body. plan binds the codec's migrations and SettingsBackupDocument::currentVersion, so each test
 * passes only bytes. fullSettings and hostileFile are opposite extremes: the first should pass
 * through plan unchanged and without issues, and the second makes every section take a correction
 * or be dropped.
 */
#pragma once
// Backup files the settings tests share: a file around a "settings" body, a
// full snapshot of sanitised settings, and the hostile file; and the import
// plan of a file as this build makes it.
#include "core/settings/SettingsBackupCodec.hpp"
#include "core/settings/SettingsBackupDocument.hpp"
#include "core/support/Bytes.hpp"

#include <string>
#include <string_view>

namespace kelo::testing {

inline Bytes bytesOf(std::string_view text) {
    // Copies the characters one for one into Bytes; no terminator is added and nothing is escaped.
    return Bytes(text.begin(), text.end());
}

// {"app":"Kelo","schemaVersion":1,"settings":{<body>}}
inline Bytes backupFile(std::string_view settingsBody) {
    // The body is inserted as it stands, so it must be object members without the surrounding
    // braces. No exportedAt is written, so plans of these files have no export time.
    return bytesOf(R"({"app":"Kelo","schemaVersion":1,"settings":{)" + std::string(settingsBody) + "}}");
}

// The import plan of `bytes`, with this build's migrations and version.
inline Expected<SettingsImportPlan, SettingsBackupError> plan(const Bytes& bytes) {
    // Uses the same migrations and target version as SettingsBackupDocument::currentVersion, so
    // these tests follow the schema as it stands.
    return SettingsBackupCodec::plan(bytes, SettingsBackupCodec::migrations(), SettingsBackupDocument::currentVersion);
}

// Every section present, every value already inside its rules.
inline BackupSettings fullSettings() {
    // Each value sits inside the planner's ranges and options, for example width 620.5 between 380
    // and 760 and retention 30 among the allowed choices, so a round trip must report nothing.
    BackupSettings settings;
    settings.modules =
        BackupModules{{"home", "musica", "clipboard", "notas", "calculadora"},
                      {{"calculadora", false}, {"clipboard", true}, {"home", true}, {"musica", true}, {"notas", true}}};
    settings.shell = BackupShell{ShellStyleMode::pill, OpenTrigger::click, 620.5, 330, 0.855, false};
    settings.clipboard = BackupClipboard{30, 25, true, {"org.keepassxc.KeePassXC", "com.bitwarden.desktop"}};
    settings.notes = BackupNotes{true, "titleAscending"};
    settings.meetings = BackupMeetings{false, 8, 30, 10};
    settings.caffeine = CaffeineSettings{CaffeineDuration::hours2, CaffeineMode::systemOnly, true};
    PomodoroSettings pomodoro;
    pomodoro.focusMinutes = 50;
    pomodoro.shortBreakMinutes = 10;
    pomodoro.longBreakMinutes = 30;
    pomodoro.cyclesBeforeLongBreak = 3;
    pomodoro.autoStartNext = true;
    pomodoro.notifyOnPhaseEnd = false;
    pomodoro.endSoundEnabled = false;
    pomodoro.showCounterInMenuBar = true;
    pomodoro.focusSoundID = "chuva-suave";
    pomodoro.soundVolume = 0.25;
    pomodoro.soundDuringBreaks = true;
    settings.pomodoro = pomodoro;
    // pastePlainText with both fields empty covers an unassigned shortcut, which the planner
    // keeps.
    settings.shortcuts = std::vector<BackupShortcut>{{"togglePanel", 49, 6400},
                                                     {"openClipboard", 9, 6400},
                                                     {"pastePlainText", std::nullopt, std::nullopt},
                                                     {"toggleCaffeine", 8, 6400}};
    return settings;
}

// Every section holds at least one value outside the rules, and two unknown keys sit beside them.
// The exported time runs well past the 40 characters the plan keeps.
inline const char* hostileFile() {
    return R"({
  "app": "Kelo",
  "schemaVersion": 1,
  "exportedAt": "2026-03-01T10:00:00Z and then some text that runs on and on and on past any sane limit ok and it is ",
  "settings": {
    "modules": {"order": ["home", "agenda", "Notas", "home"], "enabled": {"home": true, "agenda": false}},
    "shell": {"styleMode": "pill", "openTrigger": "click", "panelWidth": 2000, "panelHeight": 100,
              "backgroundOpacity": 0.2, "hideInFullScreen": false},
    "clipboard": {"retentionDays": 45, "itemLimitMB": 7, "pasteOnClick": true,
                  "ignoredApps": ["com.Example.App", "com.Example.App", "-bad", "com.exámple"]},
    "notes": {"monospaced": true, "sort": "random"},
    "meetings": {"showTextInMenuBar": false, "lookaheadHours": 3, "titleMaxChars": 100, "leadMinutes": 3},
    "caffeine": {"duration": 600, "mode": "displayAndSystem", "showRemainingInMenuBar": true},
    "pomodoro": {"focusMinutes": 500, "soundVolume": 2, "focusSoundID": "evil"},
    "shortcuts": [
      {"name": "togglePanel", "keyCode": 49, "modifiers": 4352},
      {"name": "togglePanel", "keyCode": 0, "modifiers": 256},
      {"name": "quit", "keyCode": 12, "modifiers": 256},
      {"name": "openClipboard", "keyCode": 9}
    ],
    "zz_notesFolder": "../elsewhere",
    "evil": "rm -rf ~"
  }
}
)";
}

}  // namespace kelo::testing
