/*
 * Checks the import preview. items() must give every row of a full fixture snapshot in a fixed
 * order with Portuguese labels, and must format values exactly as stored, including negative,
 * fractional, huge and non-finite numbers. compute() must list only the incoming rows whose value
 * differs from the current row with the same id. The full snapshot comes from
 * testing::fullSettings, so the expected table in ItemsOfAFullSnapshot has to follow that fixture.
 */
#include "core/settings/SettingsBackupDiff.hpp"

#include "core/settings/SettingsBackupTestFiles.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

std::string valueOf(const std::vector<BackupItem>& items, std::string_view id) {
    for (const auto& item : items) {
        if (item.id == id) return item.value;
    }
    // A visible sentinel instead of an empty string means a missing row shows up by name in the
    // failure message and is never mistaken for a row whose value is empty.
    return "(none)";
}

// Plain char pointers let the expected table be a brace-initialized array of literals; each field
// becomes a std::string only when a BackupItem is built for the comparison.
struct Row {
    const char* id;
    const char* section;
    const char* label;
    const char* value;
};

// Every row kind, in order, for a full snapshot.
TEST(SettingsBackupDiffTest, ItemsOfAFullSnapshot) {
    // The table order is the order items() must produce. Sections run modules, shell, clipboard,
    // notes, meetings, caffeine, pomodoro, shortcuts. Module flags come after the tab order in
    // ascending id order (calculadora, clipboard, home, …), whatever the tab order says.
    const Row want[] = {
        {"modules.order", "Módulos", "Ordem", "home, musica, clipboard, notas, calculadora"},
        {"modules.enabled.calculadora", "Módulos", "Módulo calculadora", "desligado"},
        {"modules.enabled.clipboard", "Módulos", "Módulo clipboard", "ligado"},
        {"modules.enabled.home", "Módulos", "Módulo home", "ligado"},
        {"modules.enabled.musica", "Módulos", "Módulo musica", "ligado"},
        {"modules.enabled.notas", "Módulos", "Módulo notas", "ligado"},
        {"shell.styleMode", "Aparência", "Estilo", "pill"},
        {"shell.openTrigger", "Aparência", "Abrir ao", "click"},
        {"shell.panelWidth", "Aparência", "Largura do painel", "620 pt"},
        {"shell.panelHeight", "Aparência", "Altura do painel", "330 pt"},
        {"shell.backgroundOpacity", "Aparência", "Opacidade do fundo", "86%"},
        {"shell.hideInFullScreen", "Aparência", "Esconder em tela cheia", "desligado"},
        {"clipboard.retentionDays", "Clipboard", "Guardar por", "30 dias"},
        {"clipboard.itemLimitMB", "Clipboard", "Limite por item", "25 MB"},
        {"clipboard.pasteOnClick", "Clipboard", "Colar ao clicar", "ligado"},
        {"clipboard.ignoredApps", "Clipboard", "Apps ignorados",
         "2 app(s): com.bitwarden.desktop, org.keepassxc.KeePassXC"},
        {"notes.monospaced", "Notas", "Fonte monoespaçada", "ligado"},
        {"notes.sort", "Notas", "Ordenação", "titleAscending"},
        {"meetings.showText", "Reuniões", "Texto na barra de menus", "desligado"},
        {"meetings.lookahead", "Reuniões", "Janela", "8 h"},
        {"meetings.titleMax", "Reuniões", "Tamanho do título", "30 caracteres"},
        {"meetings.lead", "Reuniões", "Antecedência do aviso", "10 min"},
        {"caffeine.duration", "Cafeína", "Duração", "2 horas"},
        {"caffeine.mode", "Cafeína", "Manter acordado", "Só impedir o computador de dormir (tela pode apagar)"},
        {"caffeine.remaining", "Cafeína", "Tempo restante na barra", "ligado"},
        {"pomodoro.focus", "Pomodoro", "Foco", "50 min"},
        {"pomodoro.short", "Pomodoro", "Pausa curta", "10 min"},
        {"pomodoro.long", "Pomodoro", "Pausa longa", "30 min"},
        {"pomodoro.cycles", "Pomodoro", "Focos até a pausa longa", "3"},
        {"pomodoro.auto", "Pomodoro", "Começar a próxima fase sozinho", "ligado"},
        {"pomodoro.notify", "Pomodoro", "Notificação no fim da fase", "desligado"},
        {"pomodoro.endSound", "Pomodoro", "Sino no fim da fase", "desligado"},
        {"pomodoro.menuBar", "Pomodoro", "Contador na barra de menus", "ligado"},
        {"pomodoro.sound", "Pomodoro", "Som de foco", "Chuva suave"},
        {"pomodoro.volume", "Pomodoro", "Volume", "25%"},
        {"pomodoro.breaks", "Pomodoro", "Som nas pausas", "ligado"},
        {"shortcuts.togglePanel", "Atalhos", "Abrir/fechar o painel", "Ctrl+Alt+Super+Espaço"},
        {"shortcuts.openClipboard", "Atalhos", "Abrir o Clipboard", "Ctrl+Alt+Super+V"},
        {"shortcuts.pastePlainText", "Atalhos", "Colar como texto simples", "desligado"},
        {"shortcuts.toggleCaffeine", "Atalhos", "Ligar/desligar a cafeína", "Ctrl+Alt+Super+C"},
    };
    const auto items = SettingsBackupDiff::items(testing::fullSettings());
    // ASSERT stops the test on a count mismatch, so the index loop below never reads past either
    // array.
    ASSERT_EQ(items.size(), std::size(want));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Streaming the index names the first differing row in the failure output.
        EXPECT_EQ(items[i], (BackupItem{want[i].id, want[i].section, want[i].label, want[i].value})) << i;
    }
}

TEST(SettingsBackupDiffTest, ValuesAreFormattedAsGiven) {
    BackupSettings settings;
    // Fields in declaration order are style, trigger, width 620.9, height -10.7, opacity 0.5 and
    // hide. The expected "620 pt" and "-10 pt" show that lengths are truncated toward zero, not
    // rounded, and that nothing is clamped.
    settings.shell = BackupShell{ShellStyleMode::automatic, OpenTrigger::hover, 620.9, -10.7, 0.5, true};
    // retentionDays -3, itemLimitMB 7, pasteOnClick off, no ignored apps.
    settings.clipboard = BackupClipboard{-3, 7, false, {}};
    settings.pomodoro = PomodoroSettings{};
    // 0.005 × 100 is 0.5, which the expectation below requires to round up to 1%.
    settings.pomodoro->soundVolume = 0.005;
    // An id the sound catalogue does not know; the preview must show it as no sound, not as the
    // raw id.
    settings.pomodoro->focusSoundID = "evil";
    // Name "quit" with key code 12 and modifier 256; "quit" has no Portuguese label, so the label
    // falls back to the name.
    settings.shortcuts = std::vector<BackupShortcut>{{"quit", 12, 256}};
    const auto items = SettingsBackupDiff::items(settings);
    const auto value = [&](std::string_view id) { return valueOf(items, id); };
    EXPECT_EQ(value("shell.styleMode"), "automatic");
    EXPECT_EQ(value("shell.openTrigger"), "hover");
    EXPECT_EQ(value("shell.panelWidth"), "620 pt");
    EXPECT_EQ(value("shell.panelHeight"), "-10 pt");
    // Opacity is shown as a percentage: 0.5 × 100 gives 50%.
    EXPECT_EQ(value("shell.backgroundOpacity"), "50%");
    EXPECT_EQ(value("clipboard.retentionDays"), "-3 dias");
    // An empty app list still writes the count, the colon and the trailing space.
    EXPECT_EQ(value("clipboard.ignoredApps"), "0 app(s): ");
    EXPECT_EQ(value("pomodoro.volume"), "1%");  // 0.5 rounds away from zero
    EXPECT_EQ(value("pomodoro.sound"), "sem som");
    // Shortcuts are the last section, so the quit row must be the final item.
    EXPECT_EQ(items.back(), (BackupItem{"shortcuts.quit", "Atalhos", "quit", "Super+Q"}));

    // With no sound id at all, the row reads the same as with an unknown id.
    settings.pomodoro->focusSoundID.reset();
    EXPECT_EQ(valueOf(SettingsBackupDiff::items(settings), "pomodoro.sound"), "sem som");
    // A catalogue id is shown by its display name.
    settings.pomodoro->focusSoundID = "ruido-marrom";
    EXPECT_EQ(valueOf(SettingsBackupDiff::items(settings), "pomodoro.sound"), "Ruído marrom");
}

// Numbers no integer holds come out as text, never as undefined behaviour.
TEST(SettingsBackupDiffTest, NumbersOutOfRangeAreStillWritten) {
    BackupSettings settings;
    // Width 1e300 and a NaN height cannot be converted to an integer without undefined behaviour,
    // so they must come out as floating-point text.
    settings.shell = BackupShell{ShellStyleMode::notch, OpenTrigger::click, 1e300, std::nan(""), 1e300, true};
    settings.pomodoro = PomodoroSettings{};
    settings.pomodoro->soundVolume = -std::numeric_limits<double>::infinity();
    const auto items = SettingsBackupDiff::items(settings);
    EXPECT_EQ(valueOf(items, "shell.panelWidth"), "1e+300 pt");
    EXPECT_EQ(valueOf(items, "shell.panelHeight"), "nan pt");
    // Opacity 1e300 × 100 is written as 1e+302 in the percent row.
    EXPECT_EQ(valueOf(items, "shell.backgroundOpacity"), "1e+302%");
    EXPECT_EQ(valueOf(items, "pomodoro.volume"), "-inf%");
}

TEST(SettingsBackupDiffTest, ComputeListsOnlyIncomingRowsThatDiffer) {
    // No sections give no rows, and two empty settings give no changes.
    EXPECT_TRUE(SettingsBackupDiff::items(BackupSettings{}).empty());
    EXPECT_TRUE(SettingsBackupDiff::compute(BackupSettings{}, BackupSettings{}).empty());

    const auto full = testing::fullSettings();
    BackupSettings caffeineOnly;
    caffeineOnly.caffeine = CaffeineSettings{};
    // The incoming settings hold only caffeine, at its defaults, so the other sections of the full
    // snapshot have no incoming rows and never appear as changes.
    const auto caffeineChanges = SettingsBackupDiff::compute(full, caffeineOnly);
    EXPECT_EQ(caffeineChanges, (std::vector<BackupChange>{
                                   {"caffeine.duration", "Cafeína", "Duração", "2 horas", "1 hora"},
                                   {"caffeine.mode", "Cafeína", "Manter acordado",
                                    "Só impedir o computador de dormir (tela pode apagar)", "Manter a tela acesa"},
                                   {"caffeine.remaining", "Cafeína", "Tempo restante na barra", "ligado", "desligado"},
                               }));
    EXPECT_EQ(SettingsBackupDiff::compute(BackupSettings{}, caffeineOnly).size(), 3u);
    // Against empty current settings every incoming row is new, so its from column holds the dash
    // placeholder.
    EXPECT_EQ(SettingsBackupDiff::compute(BackupSettings{}, caffeineOnly)[0].from, "—");

    BackupSettings reordered = full;
    // Swapping positions 1 and 2 changes only the joined order text. The added "agenda" flag is a
    // row the current settings lack; it comes right after modules.order because "agenda" sorts
    // before every other module id.
    std::swap(reordered.modules->order[1], reordered.modules->order[2]);
    reordered.modules->enabled["agenda"] = true;
    EXPECT_EQ(
        SettingsBackupDiff::compute(full, reordered),
        (std::vector<BackupChange>{{"modules.order", "Módulos", "Ordem", "home, musica, clipboard, notas, calculadora",
                                    "home, clipboard, musica, notas, calculadora"},
                                   {"modules.enabled.agenda", "Módulos", "Módulo agenda", "—", "ligado"}}));

    // Apps in another order are the same row.
    BackupSettings appsReversed = full;
    // Reversing the list must leave the apps row unchanged, so its text cannot depend on the order
    // of the list.
    std::reverse(appsReversed.clipboard->ignoredApps.begin(), appsReversed.clipboard->ignoredApps.end());
    EXPECT_TRUE(SettingsBackupDiff::compute(full, appsReversed).empty());
}

// When an id repeats in the current rows, the later one is compared.
TEST(SettingsBackupDiffTest, ARepeatedIdComparesWithItsLastRow) {
    BackupSettings current;
    // Two current rows share the id shortcuts.togglePanel: key 49 first, key 0 second.
    current.shortcuts = std::vector<BackupShortcut>{{"togglePanel", 49, 256}, {"togglePanel", 0, 256}};
    BackupSettings incoming;
    incoming.shortcuts = std::vector<BackupShortcut>{{"togglePanel", 0, 256}};
    // Incoming key 0 matches the later current row, so there is no change even though the earlier
    // row differs.
    EXPECT_TRUE(SettingsBackupDiff::compute(current, incoming).empty());
    incoming.shortcuts = std::vector<BackupShortcut>{{"togglePanel", 49, 256}};
    // Incoming key 49 now differs from the later current row (key 0), so from shows key 0's text
    // and to shows key 49's.
    const auto changes = SettingsBackupDiff::compute(current, incoming);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].from, "Super+A");
    EXPECT_EQ(changes[0].to, "Super+Espaço");
}

}  // namespace
}  // namespace kelo
