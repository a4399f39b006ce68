/*
 * Converts the backup document to and from nlohmann JSON. encode writes each present section under
 * its field names and leaves absent sections out. Each decode function reads one section object
 * and returns nullopt as soon as any required field is missing or has the wrong type. Field access
 * goes through JSONFields, while caffeine and pomodoro are handed to their own record codecs. The
 * decoders check only shape; ranges and value correction are left to callers such as the import
 * planner.
 */
#include "core/settings/SettingsBackupJSON.hpp"

#include "core/settings/JSONFields.hpp"

namespace kelo {

namespace {

using JSONFields::find;
using nlohmann::json;

// A missing key (null pointer) or a non-array gives nullopt, and so does a single non-text
// element: ["a", 3] is rejected whole, while [] gives an empty vector.
std::optional<std::vector<std::string>> texts(const json* value) {
    if (value == nullptr || !value->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const auto& element : *value) {
        const auto* text = JSONFields::text(&element);
        if (text == nullptr) return std::nullopt;
        out.push_back(*text);
    }
    return out;
}

// An optional integer: missing or null is absent; anything else must be a whole number.
bool optionalInteger(const json& object, std::string_view key, std::optional<std::int64_t>& out) {
    const json* value = find(object, key);
    // Absent resets out and succeeds, so a shortcut may carry no key code at all.
    if (JSONFields::isAbsent(value)) {
        out.reset();
        return true;
    }
    // Any other value must parse as an integer; a text key code fails, and with it the whole
    // shortcut list in decodeShortcuts.
    out = JSONFields::integer(value);
    return out.has_value();
}

json encodeShortcut(const BackupShortcut& shortcut) {
    json out{{"name", shortcut.name}};
    // Absent key code or modifiers are left out instead of being written as null; optionalInteger
    // reads a missing key back as absent, so both round-trip as empty.
    if (shortcut.keyCode) out["keyCode"] = *shortcut.keyCode;
    if (shortcut.modifiers) out["modifiers"] = *shortcut.modifiers;
    return out;
}

}  // namespace

json SettingsBackupJSON::encode(const SettingsBackupDocument& document) {
    // The root holds four keys; settings is written by the overload below.
    return {{"app", document.app},
            {"schemaVersion", document.schemaVersion},
            {"exportedAt", document.exportedAt},
            {"settings", encode(document.settings)}};
}

json SettingsBackupJSON::encode(const BackupSettings& settings) {
    // Starting from an explicit object makes settings with no sections encode as {} rather than
    // null.
    json out = json::object();
    if (const auto& modules = settings.modules) {
        // The enabled map becomes a JSON object keyed by module id.
        out["modules"] = {{"order", modules->order}, {"enabled", modules->enabled}};
    }
    if (const auto& shell = settings.shell) {
        // Enumerations are written as text with toString; decodeShell reads them back with the
        // matching fromString functions.
        out["shell"] = {{"styleMode", toString(shell->styleMode)},
                        {"openTrigger", toString(shell->openTrigger)},
                        {"panelWidth", shell->panelWidth},
                        {"panelHeight", shell->panelHeight},
                        {"backgroundOpacity", shell->backgroundOpacity},
                        {"hideInFullScreen", shell->hideInFullScreen}};
    }
    if (const auto& clipboard = settings.clipboard) {
        out["clipboard"] = {{"retentionDays", clipboard->retentionDays},
                            {"itemLimitMB", clipboard->itemLimitMB},
                            {"pasteOnClick", clipboard->pasteOnClick},
                            {"ignoredApps", clipboard->ignoredApps}};
    }
    if (const auto& notes = settings.notes) {
        out["notes"] = {{"monospaced", notes->monospaced}, {"sort", notes->sort}};
    }
    if (const auto& meetings = settings.meetings) {
        out["meetings"] = {{"showTextInMenuBar", meetings->showTextInMenuBar},
                           {"lookaheadHours", meetings->lookaheadHours},
                           {"titleMaxChars", meetings->titleMaxChars},
                           {"leadMinutes", meetings->leadMinutes}};
    }
    // Caffeine and pomodoro use their own codecs, so a backup stores them in the same shape as
    // their stored records.
    if (settings.caffeine) out["caffeine"] = json(CaffeineSettingsJSON::encode(*settings.caffeine));
    if (settings.pomodoro) out["pomodoro"] = json(PomodoroSettingsJSON::encode(*settings.pomodoro));
    if (const auto& shortcuts = settings.shortcuts) {
        // List order is kept, repeated names included; the planner decides which repeats survive.
        json list = json::array();
        for (const auto& shortcut : *shortcuts) list.push_back(encodeShortcut(shortcut));
        out["shortcuts"] = std::move(list);
    }
    return out;
}

std::optional<BackupModules> SettingsBackupJSON::decodeModules(const json& value) {
    auto order = texts(find(value, "order"));
    const json* enabled = find(value, "enabled");
    // Both keys are required: a missing order, or enabled that is not an object, rejects the
    // section.
    if (!order || enabled == nullptr || !enabled->is_object()) return std::nullopt;
    BackupModules modules;
    modules.order = std::move(*order);
    // Object items come in ascending key order, so hinting at end() places each flag at the back
    // in constant time.
    for (const auto& [id, flag] : enabled->items()) {
        const auto on = JSONFields::boolean(&flag);
        // A single non-boolean flag rejects the whole section.
        if (!on) return std::nullopt;
        modules.enabled.emplace_hint(modules.enabled.end(), id, *on);
    }
    return modules;
}

std::optional<BackupShell> SettingsBackupJSON::decodeShell(const json& value) {
    const auto* styleText = JSONFields::text(find(value, "styleMode"));
    const auto* triggerText = JSONFields::text(find(value, "openTrigger"));
    // A missing, non-text or unknown style or trigger yields nullopt, and the check below then
    // fails the section.
    const auto style = styleText ? shellStyleModeFromString(*styleText) : std::nullopt;
    const auto trigger = triggerText ? openTriggerFromString(*triggerText) : std::nullopt;
    const auto width = JSONFields::number(find(value, "panelWidth"));
    const auto height = JSONFields::number(find(value, "panelHeight"));
    const auto opacity = JSONFields::number(find(value, "backgroundOpacity"));
    const auto hide = JSONFields::boolean(find(value, "hideInFullScreen"));
    // All six fields are required; one bad field drops the whole shell section.
    if (!style || !trigger || !width || !height || !opacity || !hide) return std::nullopt;
    return BackupShell{*style, *trigger, *width, *height, *opacity, *hide};
}

std::optional<BackupClipboard> SettingsBackupJSON::decodeClipboard(const json& value) {
    const auto retention = JSONFields::integer(find(value, "retentionDays"));
    const auto limit = JSONFields::integer(find(value, "itemLimitMB"));
    const auto paste = JSONFields::boolean(find(value, "pasteOnClick"));
    auto apps = texts(find(value, "ignoredApps"));
    // Retention and limit must be whole numbers, so 7.5 fails the section.
    if (!retention || !limit || !paste || !apps) return std::nullopt;
    return BackupClipboard{*retention, *limit, *paste, std::move(*apps)};
}

std::optional<BackupNotes> SettingsBackupJSON::decodeNotes(const json& value) {
    const auto monospaced = JSONFields::boolean(find(value, "monospaced"));
    const auto* sort = JSONFields::text(find(value, "sort"));
    // Any text is accepted for sort here; the planner replaces unknown orders.
    if (!monospaced || sort == nullptr) return std::nullopt;
    return BackupNotes{*monospaced, *sort};
}

std::optional<BackupMeetings> SettingsBackupJSON::decodeMeetings(const json& value) {
    const auto showText = JSONFields::boolean(find(value, "showTextInMenuBar"));
    const auto lookahead = JSONFields::integer(find(value, "lookaheadHours"));
    const auto titleMax = JSONFields::integer(find(value, "titleMaxChars"));
    const auto lead = JSONFields::integer(find(value, "leadMinutes"));
    if (!showText || !lookahead || !titleMax || !lead) return std::nullopt;
    return BackupMeetings{*showText, *lookahead, *titleMax, *lead};
}

std::optional<std::vector<BackupShortcut>> SettingsBackupJSON::decodeShortcuts(const json& value) {
    // The section must be an array; a single object is rejected.
    if (!value.is_array()) return std::nullopt;
    std::vector<BackupShortcut> shortcuts;
    shortcuts.reserve(value.size());
    for (const auto& entry : value) {
        const auto* name = JSONFields::text(find(entry, "name"));
        // An entry without a text name rejects the whole list, not only that entry.
        if (name == nullptr) return std::nullopt;
        BackupShortcut shortcut{*name, std::nullopt, std::nullopt};
        // A mistyped key code or modifiers likewise rejects the whole list.
        if (!optionalInteger(entry, "keyCode", shortcut.keyCode)) return std::nullopt;
        if (!optionalInteger(entry, "modifiers", shortcut.modifiers)) return std::nullopt;
        shortcuts.push_back(std::move(shortcut));
    }
    return shortcuts;
}

}  // namespace kelo
