/*
 * Renders backup settings as pt-BR display rows and lists what an import would change. items walks
 * each present section in a fixed order. Each add function appends rows carrying a stable dotted
 * id, a section label, a row label and the value as display text. compute renders both the current
 * and the incoming settings this way and compares the rows by id and text. Two values that render
 * the same, such as panel widths that truncate to the same whole number, therefore count as
 * unchanged.
 */
#include "core/settings/SettingsBackupDiff.hpp"

#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "core/settings/BackupShortcutText.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace kelo {

namespace {

std::string onOff(bool on) {
    return on ? "ligado" : "desligado";
}

std::string integer(std::int64_t value) {
    return text::formatInteger(value);
}

// Truncated toward zero; a number no integer holds is written as it is.
std::string truncatedText(double value) {
    // 330.7 reads «330» here. A value with no int64 form, such as NaN, goes through
    // formatDoubleDescription instead.
    if (const auto whole = checkedInt64(value)) return integer(*whole);
    return text::formatDoubleDescription(value);
}

// Times 100, halves away from zero, then "%".
std::string percent(double fraction) {
    // 0.5 becomes 50 and reads «50%». 0.125 becomes 12.5 and rounds to «13%».
    const double scaled = fraction * 100.0;
    if (const auto whole = roundedInt64(scaled)) return integer(*whole) + "%";
    return text::formatDoubleDescription(scaled) + "%";
}

// Appends to a vector owned by the caller through a stored reference, so a Rows must not outlive
// that vector. The section view is copied into each row.
class Rows {
public:
    explicit Rows(std::vector<BackupItem>& out) : out_(out) {}

    void add(std::string id, std::string_view section, std::string label, std::string value) {
        out_.push_back({std::move(id), std::string(section), std::move(label), std::move(value)});
    }

private:
    std::vector<BackupItem>& out_;
};

// The order is shown as one joined row. Each enabled flag gets its own row with the id
// «modules.enabled.<module>», so a flag change shows up per module.
void addModules(Rows& rows, const BackupModules& modules) {
    constexpr std::string_view section = "Módulos";
    rows.add("modules.order", section, "Ordem", text::join(modules.order, ", "));
    for (const auto& [id, on] : modules.enabled) {  // ascending
        rows.add("modules.enabled." + id, section, "Módulo " + id, onOff(on));
    }
}

void addShell(Rows& rows, const BackupShell& shell) {
    constexpr std::string_view section = "Aparência";
    rows.add("shell.styleMode", section, "Estilo", toString(shell.styleMode));
    // Only click reads «click»; every other trigger value reads «hover».
    rows.add("shell.openTrigger", section, "Abrir ao", shell.openTrigger == OpenTrigger::click ? "click" : "hover");
    rows.add("shell.panelWidth", section, "Largura do painel", truncatedText(shell.panelWidth) + " pt");
    rows.add("shell.panelHeight", section, "Altura do painel", truncatedText(shell.panelHeight) + " pt");
    rows.add("shell.backgroundOpacity", section, "Opacidade do fundo", percent(shell.backgroundOpacity));
    rows.add("shell.hideInFullScreen", section, "Esconder em tela cheia", onOff(shell.hideInFullScreen));
}

void addClipboard(Rows& rows, const BackupClipboard& clipboard) {
    constexpr std::string_view section = "Clipboard";
    rows.add("clipboard.retentionDays", section, "Guardar por", integer(clipboard.retentionDays) + " dias");
    rows.add("clipboard.itemLimitMB", section, "Limite por item", integer(clipboard.itemLimitMB) + " MB");
    rows.add("clipboard.pasteOnClick", section, "Colar ao clicar", onOff(clipboard.pasteOnClick));
    // Sorts a copy so that the order of apps in the file cannot by itself count as a change. For
    // example, {"b","a"} reads «2 app(s): a, b».
    std::vector<std::string> apps = clipboard.ignoredApps;
    std::sort(apps.begin(), apps.end());
    rows.add("clipboard.ignoredApps", section, "Apps ignorados",
             text::formatUnsigned(apps.size()) + " app(s): " + text::join(apps, ", "));
}

void addNotes(Rows& rows, const BackupNotes& notes) {
    constexpr std::string_view section = "Notas";
    rows.add("notes.monospaced", section, "Fonte monoespaçada", onOff(notes.monospaced));
    rows.add("notes.sort", section, "Ordenação", notes.sort);
}

void addMeetings(Rows& rows, const BackupMeetings& meetings) {
    constexpr std::string_view section = "Reuniões";
    rows.add("meetings.showText", section, "Texto na barra de menus", onOff(meetings.showTextInMenuBar));
    rows.add("meetings.lookahead", section, "Janela", integer(meetings.lookaheadHours) + " h");
    rows.add("meetings.titleMax", section, "Tamanho do título", integer(meetings.titleMaxChars) + " caracteres");
    rows.add("meetings.lead", section, "Antecedência do aviso", integer(meetings.leadMinutes) + " min");
}

void addCaffeine(Rows& rows, const CaffeineSettings& caffeine) {
    constexpr std::string_view section = "Cafeína";
    rows.add("caffeine.duration", section, "Duração", label(caffeine.duration));
    rows.add("caffeine.mode", section, "Manter acordado", label(caffeine.mode));
    rows.add("caffeine.remaining", section, "Tempo restante na barra", onOff(caffeine.showRemainingInMenuBar));
}

void addPomodoro(Rows& rows, const PomodoroSettings& pomodoro) {
    constexpr std::string_view section = "Pomodoro";
    rows.add("pomodoro.focus", section, "Foco", integer(pomodoro.focusMinutes) + " min");
    rows.add("pomodoro.short", section, "Pausa curta", integer(pomodoro.shortBreakMinutes) + " min");
    rows.add("pomodoro.long", section, "Pausa longa", integer(pomodoro.longBreakMinutes) + " min");
    rows.add("pomodoro.cycles", section, "Focos até a pausa longa", integer(pomodoro.cyclesBeforeLongBreak));
    rows.add("pomodoro.auto", section, "Começar a próxima fase sozinho", onOff(pomodoro.autoStartNext));
    rows.add("pomodoro.notify", section, "Notificação no fim da fase", onOff(pomodoro.notifyOnPhaseEnd));
    rows.add("pomodoro.endSound", section, "Sino no fim da fase", onOff(pomodoro.endSoundEnabled));
    rows.add("pomodoro.menuBar", section, "Contador na barra de menus", onOff(pomodoro.showCounterInMenuBar));
    // An id with no sound in the catalog reads «sem som».
    const auto sound = FocusSoundCatalog::sound(pomodoro.focusSoundID);
    rows.add("pomodoro.sound", section, "Som de foco", sound ? sound->name : "sem som");
    rows.add("pomodoro.volume", section, "Volume", percent(pomodoro.soundVolume));
    rows.add("pomodoro.breaks", section, "Som nas pausas", onOff(pomodoro.soundDuringBreaks));
}

// One row per shortcut, with the id taken from its name. An unknown name is labelled with the name
// itself.
void addShortcuts(Rows& rows, const std::vector<BackupShortcut>& shortcuts) {
    for (const auto& shortcut : shortcuts) {
        rows.add("shortcuts." + shortcut.name, "Atalhos", BackupShortcutNames::label(shortcut.name),
                 BackupShortcutText::describe(shortcut.keyCode, shortcut.modifiers));
    }
}

}  // namespace

// Sections are visited in a fixed order, modules through shortcuts, and an absent section adds no
// rows. compute therefore lists its changes in this order.
std::vector<BackupItem> SettingsBackupDiff::items(const BackupSettings& settings) {
    std::vector<BackupItem> out;
    Rows rows(out);
    if (settings.modules) addModules(rows, *settings.modules);
    if (settings.shell) addShell(rows, *settings.shell);
    if (settings.clipboard) addClipboard(rows, *settings.clipboard);
    if (settings.notes) addNotes(rows, *settings.notes);
    if (settings.meetings) addMeetings(rows, *settings.meetings);
    if (settings.caffeine) addCaffeine(rows, *settings.caffeine);
    if (settings.pomodoro) addPomodoro(rows, *settings.pomodoro);
    if (settings.shortcuts) addShortcuts(rows, *settings.shortcuts);
    return out;
}

// Only rows of incoming are reported. A row whose id is missing from current gets «—» as its old
// value, and rows found only in current are ignored. For example, focus 25 against an incoming 50
// gives one change, «25 min» to «50 min».
std::vector<BackupChange> SettingsBackupDiff::compute(const BackupSettings& current, const BackupSettings& incoming) {
    std::unordered_map<std::string, std::string> currentValues;
    // insert_or_assign keeps the last row for an id that repeats, such as two shortcuts with the
    // same name. Moving out of each item is fine because items returns a fresh vector.
    for (auto& item : items(current)) currentValues.insert_or_assign(std::move(item.id), std::move(item.value));
    std::vector<BackupChange> changes;
    for (auto& item : items(incoming)) {
        const auto it = currentValues.find(item.id);
        // An equal display text means no change, even if the stored values differ.
        if (it != currentValues.end() && it->second == item.value) continue;
        std::string from = it != currentValues.end() ? it->second : "—";
        changes.push_back({std::move(item.id), std::move(item.section), std::move(item.label), std::move(from),
                           std::move(item.value)});
    }
    return changes;
}

}  // namespace kelo
