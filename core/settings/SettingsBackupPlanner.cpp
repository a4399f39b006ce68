// SettingsBackupCodec::plan: reading a backup file that comes from outside.
#include "core/settings/SettingsBackupCodec.hpp"

#include "core/agenda/MeetingBarSettings.hpp"
#include "core/clipboard/ClipboardPolicy.hpp"
#include "core/clipboard/ClipboardRetention.hpp"
#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "core/settings/JSONFields.hpp"
#include "core/settings/SettingsBackupJSON.hpp"
#include "core/support/JSONInput.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <set>
#include <string_view>

namespace kelo {

namespace {

using nlohmann::json;
using Error = SettingsBackupError;
using Issues = std::vector<std::string>;

// Far more than the format's own nesting (root, settings, section, list,
// entry); a value nested deeper is kept as a marker, so one deep value costs
// only its own section.
constexpr std::size_t kMaxDepth = 32;

// Modifier bits in the file's Carbon mask; validShortcut requires at least one of these three.
constexpr std::int64_t kControl = 4096;
constexpr std::int64_t kOption = 2048;
constexpr std::int64_t kCommand = 256;

// The format version, read on its own before anything else is interpreted:
// missing, null or not a whole number leaves it absent.
struct VersionHeader {
    // Absent when the root has no schemaVersion, it is null, or it is not a whole number.
    std::optional<std::int64_t> schemaVersion;

    // Reads only the root key, so version checks run before any migration touches the rest.
    static VersionHeader read(const json& root) {
        return {JSONFields::integer(JSONFields::find(root, "schemaVersion"))};
    }
};

// Keys and the export date come from the file and are shown to the user, so they are shortened to
// maxShownKeyLength by text::truncated.
std::string cut(std::string_view text) {
    return text::truncated(text, SettingsBackupCodec::maxShownKeyLength);
}

// Prefixes the count to the sentence: counted(3, " app(s) …") gives "3 app(s) …".
std::string counted(std::size_t n, std::string_view sentence) {
    return text::formatUnsigned(n) + std::string(sentence);
}

// Lowercase only, so an uppercase module id fails validID.
bool isLowerIDByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool isASCIIAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Module ids: 1 to 40 of a-z, 0-9, "-", "." and "_" (ASCII, so bytes are characters).
bool validID(std::string_view id) {
    // "notas" passes; "Notas", an empty id or a 41-byte id fail.
    return !id.empty() && id.size() <= 40 &&
           std::all_of(id.begin(), id.end(), [](char c) { return isLowerIDByte(static_cast<unsigned char>(c)); });
}

// Bundle ids: 1 to 200 ASCII letters, digits, "-", "." and "_", starting with a letter or digit.
bool validBundleID(std::string_view id) {
    // "com.bitwarden.desktop" passes; ".hidden" fails because the first byte must be a letter or
    // digit.
    if (id.empty() || id.size() > 200 || !isASCIIAlnum(static_cast<unsigned char>(id.front()))) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return isASCIIAlnum(byte) || c == '-' || c == '.' || c == '_';
    });
}

// Whether a value nested past the parse limit sits anywhere inside; the walk
// is bounded by that limit.
bool holdsDeepValue(const json& value) {
    // The parser marks values past its depth limit; a marker anywhere below returns true, and
    // any_of stops at the first hit.
    if (JSONInput::isDeepValue(value)) return true;
    if (!value.is_structured()) return false;
    return std::any_of(value.begin(), value.end(), [](const json& child) { return holdsDeepValue(child); });
}

// Keeps at most maxModules tab-order ids, each valid and only at its first occurrence, then the
// valid flags. For example, order ["home", "home", "Bad"] keeps ["home"] and counts 2 dropped.
std::optional<BackupModules> sanitizeModules(const BackupModules& modules, Issues& issues) {
    BackupModules kept;
    // The set holds views into modules.order, which outlives this function's loop.
    std::set<std::string_view> seen;
    std::size_t dropped = 0;
    for (const auto& id : modules.order) {
        if (kept.order.size() < SettingsBackupCodec::maxModules && validID(id) && seen.insert(id).second) {
            kept.order.push_back(id);
        } else {
            ++dropped;
        }
    }
    // Map keys are already unique, so flags need only the cap and the id check; the end() hint
    // works because iteration is ascending.
    for (const auto& [id, on] : modules.enabled) {  // ascending
        if (kept.enabled.size() < SettingsBackupCodec::maxModules && validID(id)) {
            kept.enabled.emplace_hint(kept.enabled.end(), id, on);
        } else {
            ++dropped;
        }
    }
    // One issue sums the drops from both the order list and the flags.
    if (dropped > 0) issues.push_back(counted(dropped, " item(ns) inválido(s) ou repetido(s) descartado(s)."));
    // A section left with neither ids nor flags becomes absent rather than empty.
    if (kept.order.empty() && kept.enabled.empty()) return std::nullopt;
    return kept;
}

std::optional<BackupShell> sanitizeShell(const BackupShell& shell, Issues& issues) {
    // Only the three numeric fields go through ShellPreferences::clamped; style, trigger and the
    // full-screen flag are copied as decoded.
    ShellPreferences preferences;
    preferences.panelWidth = shell.panelWidth;
    preferences.panelHeight = shell.panelHeight;
    preferences.backgroundOpacity = shell.backgroundOpacity;
    const ShellPreferences clamped = preferences.clamped();
    BackupShell out = shell;
    out.panelWidth = clamped.panelWidth;
    out.panelHeight = clamped.panelHeight;
    out.backgroundOpacity = clamped.backgroundOpacity;
    // The whole struct is compared, so the issue appears only when clamping changed something.
    if (out != shell) issues.push_back("tamanho/opacidade fora dos limites; ajustados.");
    return out;
}

std::optional<BackupClipboard> sanitizeClipboard(const BackupClipboard& clipboard, Issues& issues) {
    BackupClipboard out = clipboard;
    // The list is rebuilt from the input; seen holds views into the input list, not into out.
    out.ignoredApps.clear();
    std::set<std::string_view> seen;
    std::size_t dropped = 0;
    for (const auto& app : clipboard.ignoredApps) {
        if (out.ignoredApps.size() < SettingsBackupCodec::maxIgnoredApps && validBundleID(app) &&
            seen.insert(app).second) {
            out.ignoredApps.push_back(app);
        } else {
            ++dropped;
        }
    }
    if (dropped > 0)
        issues.push_back(counted(dropped, " app(s) ignorado(s) inválido(s) ou repetido(s) descartado(s)."));
    // Retention goes through ClipboardRetention::clamp. The item limit must equal one of
    // ClipboardPolicy's options exactly; otherwise it becomes 10.
    out.retentionDays = ClipboardRetention::clamp(clipboard.retentionDays);
    const auto& options = ClipboardPolicy::itemLimitOptionsMB;
    if (std::find(options.begin(), options.end(), clipboard.itemLimitMB) == options.end()) out.itemLimitMB = 10;
    // One issue covers either adjustment, compared against the decoded values.
    if (out.retentionDays != clipboard.retentionDays || out.itemLimitMB != clipboard.itemLimitMB) {
        issues.push_back("retenção/limite fora das opções; ajustados.");
    }
    return out;
}

std::optional<BackupNotes> sanitizeNotes(const BackupNotes& notes, Issues& issues) {
    BackupNotes out = notes;
    // Only the two known orders survive; any other text falls back to modified-newest-first.
    if (notes.sort != BackupNotes::modifiedNewestFirst && notes.sort != BackupNotes::titleAscending) {
        issues.push_back("ordenação desconhecida; usando a padrão.");
        out.sort = BackupNotes::modifiedNewestFirst;
    }
    return out;
}

std::optional<BackupMeetings> sanitizeMeetings(const BackupMeetings& meetings, Issues& issues) {
    BackupMeetings out = meetings;
    out.lookaheadHours = MeetingBarSettings::clampLookahead(meetings.lookaheadHours);
    out.titleMaxChars = MeetingBarSettings::clampTitleMaxChars(meetings.titleMaxChars);
    out.leadMinutes = MeetingBarSettings::clampLead(meetings.leadMinutes);
    if (out != meetings) issues.push_back("valores fora das opções; ajustados.");
    return out;
}

// Caffeine has no rules here; the decoded value is used as is and adds no issue.
std::optional<CaffeineSettings> keepCaffeine(const CaffeineSettings& caffeine, Issues&) {
    return caffeine;
}

std::optional<PomodoroSettings> sanitizePomodoro(const PomodoroSettings& pomodoro, Issues& issues) {
    // Durations and volume are clamped first. An unknown sound id then gets its own issue and is
    // removed, so the result plays no focus sound.
    PomodoroSettings out = pomodoro.clamped();
    if (out != pomodoro) issues.push_back("durações/volume fora dos limites; ajustados.");
    if (out.focusSoundID && !FocusSoundCatalog::sound(out.focusSoundID)) {
        issues.push_back("som de foco desconhecido neste Kelo; ignorado.");
        out.focusSoundID.reset();
    }
    return out;
}

// A key without Ctrl, Alt or Super would grab a bare key in every program.
bool validShortcut(const BackupShortcut& shortcut) {
    // Neither part present means a name with no key assigned, which is allowed.
    if (!shortcut.keyCode && !shortcut.modifiers) return true;
    // Only one of the two present is rejected.
    if (!shortcut.keyCode || !shortcut.modifiers) return false;
    const std::int64_t code = *shortcut.keyCode;
    const std::int64_t mask = *shortcut.modifiers;
    // Key codes must lie in 0–127, and the mask may use only bits of modifierMask. For example,
    // key 49 with 256 (command) passes, while key 49 with 512 (shift only) fails the last check.
    if (code < 0 || code > 127) return false;
    if ((mask & ~SettingsBackupCodec::modifierMask) != 0) return false;
    return (mask & (kControl | kOption | kCommand)) != 0;
}

std::optional<std::vector<BackupShortcut>> sanitizeShortcuts(const std::vector<BackupShortcut>& shortcuts,
                                                             Issues& issues) {
    const auto& allowed = BackupShortcutNames::allowed();
    std::vector<BackupShortcut> kept;
    std::set<std::string_view> names;
    std::size_t dropped = 0;
    for (const auto& shortcut : shortcuts) {
        // A dropped entry does not take its name: a later valid one still may.
        const bool known = std::find(allowed.begin(), allowed.end(), shortcut.name) != allowed.end();
        // Kept only while under maxShortcuts, with a name from the allowed list, not already kept,
        // and with a valid key.
        if (kept.size() < SettingsBackupCodec::maxShortcuts && known && !names.contains(shortcut.name) &&
            validShortcut(shortcut)) {
            kept.push_back(shortcut);
            names.insert(shortcut.name);
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        issues.push_back(counted(dropped, " atalho(s) inválido(s), desconhecido(s) ou repetido(s) descartado(s)."));
    }
    // When every entry was dropped the section becomes absent.
    if (kept.empty()) return std::nullopt;
    return kept;
}

// One section: absent when missing or null; left out with an issue when it
// cannot be read; otherwise its rules' result, their issues prefixed with `label`.
template <typename Section, typename Decode, typename Rules>
std::optional<Section> section(std::string_view key, std::string_view label, const json& settings, Issues& issues,
                               Decode decode, Rules rules) {
    // A missing or null key leaves the section absent with no issue.
    const json* value = JSONFields::find(settings, key);
    if (JSONFields::isAbsent(value)) return std::nullopt;
    const std::string prefix = std::string(label) + ": ";
    // The deep check runs before decoding, so decoders never meet marker values, and only this
    // section is lost.
    if (holdsDeepValue(*value)) {
        issues.push_back(prefix + "formato inválido; seção ignorada.");
        return std::nullopt;
    }
    // A decode failure drops the section with one generic issue. Rules may also return nullopt
    // (modules, shortcuts) after giving their own issues.
    const std::optional<Section> decoded = decode(*value);
    if (!decoded) {
        issues.push_back(prefix + "tipos ou campos inválidos; seção ignorada.");
        return std::nullopt;
    }
    // Rule issues are collected unprefixed and then prefixed once, e.g. "Notas: ordenação
    // desconhecida; usando a padrão.".
    Issues own;
    std::optional<Section> result = rules(*decoded, own);
    for (auto& issue : own) issues.push_back(prefix + issue);
    return result;
}

}  // namespace

Expected<SettingsImportPlan, SettingsBackupError> SettingsBackupCodec::plan(std::span<const std::uint8_t> data,
                                                                            const SettingsBackupMigrations& migrations,
                                                                            std::int64_t currentVersion) {
    // The size is checked before any parsing, and the error carries the byte count.
    if (data.size() > maxBytes) return Unexpected{Error::tooLarge(static_cast<std::int64_t>(data.size()))};

    // The same byte cap applies to the parser. Values deeper than kMaxDepth are marked instead of
    // failing the parse, so section() can drop only the section that holds them.
    JSONInput::Limits limits;
    limits.maxBytes = maxBytes;
    limits.maxDepth = kMaxDepth;
    limits.markDeepValues = true;
    auto parsed = JSONInput::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), limits);
    // A parse failure and a non-object root give the same notJSON error.
    if (!parsed || !parsed->is_object()) return Unexpected{Error::of(Error::Kind::notJSON)};
    json root = std::move(*parsed);

    const auto* app = JSONFields::text(JSONFields::find(root, "app"));
    // The app text must equal the app name exactly; a missing or non-text app is also notKeloFile.
    if (app == nullptr || *app != SettingsBackupDocument::appName) {
        return Unexpected{Error::of(Error::Kind::notKeloFile)};
    }

    const VersionHeader header = VersionHeader::read(root);
    // Errors come in a fixed order: missing version, version below 1, then version newer than
    // currentVersion.
    if (!header.schemaVersion) return Unexpected{Error::of(Error::Kind::missingVersion)};
    std::int64_t v = *header.schemaVersion;
    if (v < 1) return Unexpected{Error::versionInvalid(v)};
    if (v > currentVersion) return Unexpected{Error::versionTooNew(v)};
    // Steps one version at a time. For example, a file at 1 with current 3 applies migrations[1],
    // then migrations[2], and ends with v = 3. A missing or empty step fails as versionInvalid,
    // reporting the version it could not leave.
    while (v < currentVersion) {
        const auto migration = migrations.find(v);
        if (migration == migrations.end() || !migration->second) return Unexpected{Error::versionInvalid(v)};
        root = migration->second(root);
        ++v;
    }

    // Settings are read only after migration, so a migration may reshape or rename them.
    const json* settings = JSONFields::find(root, "settings");
    if (settings == nullptr || !settings->is_object()) return Unexpected{Error::of(Error::Kind::missingSettings)};

    SettingsImportPlan plan;
    // v equals currentVersion here, so the plan records the version after migration, not the
    // file's.
    plan.schemaVersion = v;
    // Unknown keys are listed in ascending order and truncated for display; scanning stops once
    // maxIgnoredKeys have been collected.
    for (const auto& [key, value] : settings->items()) {  // ascending
        if (plan.ignoredKeys.size() == maxIgnoredKeys) break;
        if (!BackupSettings::isKnownSectionKey(key)) plan.ignoredKeys.push_back(cut(key));
    }

    using namespace SettingsBackupJSON;
    BackupSettings& out = plan.settings;
    Issues& issues = plan.issues;
    // Each section stands alone: an unreadable one adds an issue and stays absent without failing
    // the others.
    out.modules = section<BackupModules>("modules", "Módulos", *settings, issues, decodeModules, sanitizeModules);
    out.shell = section<BackupShell>("shell", "Aparência", *settings, issues, decodeShell, sanitizeShell);
    out.clipboard =
        section<BackupClipboard>("clipboard", "Clipboard", *settings, issues, decodeClipboard, sanitizeClipboard);
    out.notes = section<BackupNotes>("notes", "Notas", *settings, issues, decodeNotes, sanitizeNotes);
    out.meetings = section<BackupMeetings>("meetings", "Reuniões", *settings, issues, decodeMeetings, sanitizeMeetings);
    out.caffeine =
        section<CaffeineSettings>("caffeine", "Cafeína", *settings, issues, CaffeineSettingsJSON::decode, keepCaffeine);
    out.pomodoro = section<PomodoroSettings>("pomodoro", "Pomodoro", *settings, issues, PomodoroSettingsJSON::decode,
                                             sanitizePomodoro);
    out.shortcuts = section<std::vector<BackupShortcut>>("shortcuts", "Atalhos", *settings, issues, decodeShortcuts,
                                                         sanitizeShortcuts);
    // All sections absent (missing, unreadable or emptied by their rules) is an error, not an
    // empty plan.
    if (out.isEmpty()) return Unexpected{Error::of(Error::Kind::nothingToImport)};

    // exportedAt is optional; a missing or non-text value is skipped without an issue.
    if (const auto* exportedAt = JSONFields::text(JSONFields::find(root, "exportedAt"))) {
        plan.exportedAt = cut(*exportedAt);
    }
    return plan;
}

}  // namespace kelo
