/*
 * Checks how SettingsBackupCodec::plan turns backup bytes into an import plan: the sanitised
 * settings, Portuguese issue messages, the ignored keys under settings and the export time. Most
 * tests wrap a settings body with backupFile and read it through planOf. When the file is refused,
 * planOf records a failure and returns an empty plan, so the later expectations still run. The
 * per-section tests pin down when a bad value is clamped or snapped with an issue, and when the
 * whole section is dropped. The last tests feed deep nesting and thousands of randomly mutated
 * exports, and expect either a plan or an error with a message.
 */
#include "core/settings/SettingsBackupCodec.hpp"
#include "core/settings/SettingsBackupDiff.hpp"
#include "core/settings/SettingsBackupTestFiles.hpp"

#include <gtest/gtest.h>
#include <random>

namespace kelo {
namespace {

using testing::backupFile;
using testing::bytesOf;
using testing::plan;

// The plan of a file with these sections; fails the test when there is none.
SettingsImportPlan planOf(std::string_view settingsBody) {
    auto result = plan(backupFile(settingsBody));
    if (!result) {
        // Printing the body beside the message shows which case failed when planOf is called
        // inside a loop.
        ADD_FAILURE() << "refused: " << result.error().message() << " for " << settingsBody;
        return {};
    }
    return std::move(result).value();
}

// A valid notes section that goes beside the section under test. Dropping that section then still
// leaves something to import, rather than the nothingToImport refusal seen in ModulesRules. Its
// values already meet the rules, so it adds no issue of its own.
const char* kNotes = R"("notes":{"monospaced":false,"sort":"titleAscending"})";

TEST(SettingsBackupPlannerTest, TheHostileFile) {
    const auto result = plan(bytesOf(testing::hostileFile()));
    ASSERT_TRUE(result) << result.error().message();
    const auto& p = *result;
    EXPECT_EQ(p.issues, (std::vector<std::string>{
                            "Módulos: 2 item(ns) inválido(s) ou repetido(s) descartado(s).",
                            "Aparência: tamanho/opacidade fora dos limites; ajustados.",
                            "Clipboard: 3 app(s) ignorado(s) inválido(s) ou repetido(s) descartado(s).",
                            "Clipboard: retenção/limite fora das opções; ajustados.",
                            "Notas: ordenação desconhecida; usando a padrão.",
                            "Reuniões: valores fora das opções; ajustados.",
                            "Cafeína: tipos ou campos inválidos; seção ignorada.",
                            "Pomodoro: durações/volume fora dos limites; ajustados.",
                            "Pomodoro: som de foco desconhecido neste Kelo; ignorado.",
                            "Atalhos: 3 atalho(s) inválido(s), desconhecido(s) ou repetido(s) descartado(s).",
                        }));
    // Unknown keys under settings come back sorted, so "evil" comes before "zz_notesFolder"
    // whatever their order in the file.
    EXPECT_EQ(p.ignoredKeys, (std::vector<std::string>{"evil", "zz_notesFolder"}));
    // The over-long export time keeps its first 40 characters, followed by an ellipsis.
    EXPECT_EQ(p.exportedAt, "2026-03-01T10:00:00Z and then some text \u2026");
    EXPECT_EQ(p.schemaVersion, 1);

    const auto& s = p.settings;
    // "Notas" is dropped for its capital and the second "home" as a repeat. These are the two
    // items counted in the first issue.
    EXPECT_EQ(s.modules, (BackupModules{{"home", "agenda"}, {{"agenda", false}, {"home", true}}}));
    EXPECT_EQ(s.shell, (BackupShell{ShellStyleMode::pill, OpenTrigger::click, 760, 220, 0.5, false}));
    // Retention 45 snaps to 30 and the 7 MB limit to 10. The repeated id, "-bad" and the non-ASCII
    // id are the three apps dropped.
    EXPECT_EQ(s.clipboard, (BackupClipboard{30, 10, true, {"com.Example.App"}}));
    // The unknown sort "random" falls back to "modifiedNewestFirst".
    EXPECT_EQ(s.notes, (BackupNotes{true, "modifiedNewestFirst"}));
    // lookaheadHours 3 becomes 4, titleMaxChars 100 becomes 40 and leadMinutes 3 becomes 5, all
    // under one issue.
    EXPECT_EQ(s.meetings, (BackupMeetings{false, 4, 40, 5}));
    EXPECT_FALSE(s.caffeine);
    ASSERT_TRUE(s.pomodoro);
    // focusMinutes 500 clamps to 180 and soundVolume 2 to 1.0. The unknown sound id is dropped
    // rather than clamped and gets its own issue.
    EXPECT_EQ(s.pomodoro->focusMinutes, 180);
    EXPECT_EQ(s.pomodoro->soundVolume, 1.0);
    EXPECT_EQ(s.pomodoro->focusSoundID, std::nullopt);
    // Only the first togglePanel survives. The second repeats the name, "quit" is not a known
    // name, and openClipboard has a keyCode without modifiers.
    EXPECT_EQ(s.shortcuts, (std::vector<BackupShortcut>{{"togglePanel", 49, 4352}}));
}

// Encoding a snapshot and planning the bytes gives the same settings, with nothing to report.
TEST(SettingsBackupPlannerTest, EncodeThenPlanGivesTheSettingsBack) {
    // Every value in fullSettings already meets the rules, so the plan must return it unchanged
    // and without issues.
    const auto settings = testing::fullSettings();
    const auto bytes = SettingsBackupCodec::encode(SettingsBackupDocument(1, "2026-03-01T10:00:00Z", settings));
    ASSERT_TRUE(bytes);
    const auto result = plan(*bytes);
    ASSERT_TRUE(result) << result.error().message();
    // This includes the fractional panel width 620.5, so the shell width is not forced to a whole
    // number.
    EXPECT_EQ(result->settings, settings);
    EXPECT_TRUE(result->issues.empty());
    EXPECT_TRUE(result->ignoredKeys.empty());
    EXPECT_EQ(result->exportedAt, "2026-03-01T10:00:00Z");
    // The diff is also empty, so SettingsBackupDiff agrees with operator== that nothing changed.
    EXPECT_TRUE(SettingsBackupDiff::compute(settings, result->settings).empty());
}

// 8.0 and 2e1 are read as 8 and 20 with no issue. 8.5 has no integer value, so the whole meetings
// section is dropped with a type issue rather than rounded.
TEST(SettingsBackupPlannerTest, WholeNumbersWithAZeroFractionReadAsIntegers) {
    const auto p =
        planOf(R"("meetings":{"showTextInMenuBar":true,"lookaheadHours":8.0,"titleMaxChars":2e1,"leadMinutes":1})");
    EXPECT_EQ(p.settings.meetings, (BackupMeetings{true, 8, 20, 1}));
    EXPECT_TRUE(p.issues.empty());
    const auto fraction = planOf(
        std::string(
            R"("meetings":{"showTextInMenuBar":true,"lookaheadHours":8.5,"titleMaxChars":20,"leadMinutes":1},)") +
        kNotes);
    // kNotes is added here because meetings is the only section in this file, and dropping it
    // would otherwise leave nothing to import.
    EXPECT_FALSE(fraction.settings.meetings);
    EXPECT_EQ(fraction.issues, (std::vector<std::string>{"Reuniões: tipos ou campos inválidos; seção ignorada."}));
}

TEST(SettingsBackupPlannerTest, IgnoredKeysAndExportTime) {
    std::string body = kNotes;
    // Keys are appended l_key down to a_key, so the file order is the reverse of sorted order.
    for (char c = 'l'; c >= 'a'; --c) body += ",\"" + std::string(1, c) + "_key\":1";  // twelve, written backwards
    const auto twelve = planOf(body);
    // Ten of the twelve keys are kept, and they are the alphabetically first ones, so the list is
    // sorted before it is capped. The cap itself adds no issue.
    EXPECT_EQ(twelve.ignoredKeys, (std::vector<std::string>{"a_key", "b_key", "c_key", "d_key", "e_key", "f_key",
                                                            "g_key", "h_key", "i_key", "j_key"}));
    EXPECT_TRUE(twelve.issues.empty());

    // 40 ASCII letters followed by five accented letters make a 45-character key.
    const std::string long45 = std::string(40, 'k') + "ééééé";
    const auto cut = planOf(std::string(kNotes) + ",\"" + long45 + "\":{}");
    // The key is cut to its first 40 characters and marked with an ellipsis.
    EXPECT_EQ(cut.ignoredKeys, (std::vector<std::string>{std::string(40, 'k') + "\u2026"}));

    // The file is built by hand because backupFile writes no exportedAt.
    const auto withDate = [](std::string_view exportedAt) {
        return plan(bytesOf(R"({"app":"Kelo","schemaVersion":1,"exportedAt":)" + std::string(exportedAt) +
                            R"(,"settings":{"notes":{"monospaced":true,"sort":"titleAscending"}}})"));
    };
    // 41 characters are cut to 40 plus an ellipsis, while exactly 40 are kept whole.
    EXPECT_EQ(withDate("\"" + std::string(41, '9') + "\"")->exportedAt, std::string(40, '9') + "\u2026");
    EXPECT_EQ(withDate("\"" + std::string(40, '9') + "\"")->exportedAt, std::string(40, '9'));
    // A number or null in exportedAt is not an error; the plan simply has no export time.
    EXPECT_EQ(withDate("12345")->exportedAt, std::nullopt);
    EXPECT_EQ(withDate("null")->exportedAt, std::nullopt);
    EXPECT_EQ(planOf(kNotes).exportedAt, std::nullopt);
}

// Each case adds one unreadable section beside kNotes. The plan must hold only the notes, so a
// section that fails is dropped whole and never partly applied.
TEST(SettingsBackupPlannerTest, SectionsThatCannotBeRead) {
    struct Case {
        std::string section;
        std::string issue;  // empty: absent without a word
    };
    // A null section counts as absent and raises no issue. Otherwise the section is dropped for:
    // an unknown option ("tap"); a missing field (enabled, showRemainingInMenuBar, name); a
    // fractional day count; a non-string app id; a string keyCode; a section that is not an
    // object; or shortcuts that are not an array.
    const std::vector<Case> cases = {
        {R"("shell":null)", ""},
        {R"("caffeine":null)", ""},
        {R"("shell":{"styleMode":"pill","openTrigger":"tap","panelWidth":500,"panelHeight":300,"backgroundOpacity":1,"hideInFullScreen":true})",
         "Aparência: tipos ou campos inválidos; seção ignorada."},
        {R"("caffeine":{"duration":900,"mode":"off","showRemainingInMenuBar":true})",
         "Cafeína: tipos ou campos inválidos; seção ignorada."},
        {R"("caffeine":{"duration":900,"mode":"systemOnly"})", "Cafeína: tipos ou campos inválidos; seção ignorada."},
        {R"("clipboard":{"retentionDays":1.5,"itemLimitMB":10,"pasteOnClick":true,"ignoredApps":[]})",
         "Clipboard: tipos ou campos inválidos; seção ignorada."},
        {R"("clipboard":{"retentionDays":7,"itemLimitMB":10,"pasteOnClick":true,"ignoredApps":["a",1]})",
         "Clipboard: tipos ou campos inválidos; seção ignorada."},
        {R"("modules":{"order":["home"]})", "Módulos: tipos ou campos inválidos; seção ignorada."},
        {R"("modules":{"order":["home"],"enabled":{"home":"yes"}})",
         "Módulos: tipos ou campos inválidos; seção ignorada."},
        {R"("pomodoro":[])", "Pomodoro: tipos ou campos inválidos; seção ignorada."},
        {R"("pomodoro":7)", "Pomodoro: tipos ou campos inválidos; seção ignorada."},
        {R"("shortcuts":{"name":"togglePanel"})", "Atalhos: tipos ou campos inválidos; seção ignorada."},
        {R"("shortcuts":[{"name":"togglePanel","keyCode":"49","modifiers":256}])",
         "Atalhos: tipos ou campos inválidos; seção ignorada."},
        {R"("shortcuts":[{"keyCode":49,"modifiers":256}])", "Atalhos: tipos ou campos inválidos; seção ignorada."},
        {R"("meetings":"x")", "Reuniões: tipos ou campos inválidos; seção ignorada."},
    };
    for (const auto& c : cases) {
        const auto p = planOf(std::string(kNotes) + "," + c.section);
        EXPECT_EQ(p.issues, c.issue.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.issue})
            << c.section;
        BackupSettings onlyNotes;
        onlyNotes.notes = BackupNotes{false, "titleAscending"};
        EXPECT_EQ(p.settings, onlyNotes) << c.section;
    }
}

// The repeated "home", "Upper" with its capital, and the enabled key "Bad Id" make three drops. An
// upper-case id is rejected rather than lowered.
TEST(SettingsBackupPlannerTest, ModulesRules) {
    const auto mixed = planOf(
        R"("modules":{"order":["home","home","Upper","notas"],"enabled":{"home":true,"Bad Id":false,"notas":false}})");
    EXPECT_EQ(mixed.settings.modules, (BackupModules{{"home", "notas"}, {{"home", true}, {"notas", false}}}));
    EXPECT_EQ(mixed.issues,
              (std::vector<std::string>{"Módulos: 3 item(ns) inválido(s) ou repetido(s) descartado(s)."}));

    std::string order, enabled;
    // Builds 70 distinct ids, each listed in both order and enabled.
    for (int i = 0; i < 70; ++i) {
        const std::string id = "m" + std::to_string(i);
        order += (i ? "," : "") + ("\"" + id + "\"");
        enabled += (i ? "," : "") + ("\"" + id + "\":true");
    }
    const auto many = planOf(R"("modules":{"order":[)" + order + R"(],"enabled":{)" + enabled + "}}");
    ASSERT_TRUE(many.settings.modules);
    // 64 of the 70 entries are kept in each list. The 6 + 6 cut off are counted together as 12 in
    // one issue.
    EXPECT_EQ(many.settings.modules->order.size(), 64u);
    EXPECT_EQ(many.settings.modules->order.back(), "m63");
    EXPECT_EQ(many.settings.modules->enabled.size(), 64u);
    EXPECT_EQ(many.issues,
              (std::vector<std::string>{"Módulos: 12 item(ns) inválido(s) ou repetido(s) descartado(s)."}));

    // Identifier characters: ASCII bytes only, 1 to 40.
    const auto ids = planOf(R"("modules":{"order":["a-b.c_9","", "ñ", "a b", ")" + std::string(40, 'x') + R"(", ")" +
                            std::string(41, 'x') + R"("],"enabled":{}})");
    // Only "a-b.c_9" and the 40-character id survive. The empty id, "ñ", "a b" and the
    // 41-character id are dropped.
    EXPECT_EQ(ids.settings.modules->order, (std::vector<std::string>{"a-b.c_9", std::string(40, 'x')}));

    // Both ids fail on their capitals. That leaves an empty modules section and nothing else, so
    // plan refuses the file with nothingToImport instead of returning an empty plan.
    const auto emptied = plan(backupFile(R"("modules":{"order":["Home"],"enabled":{"HOME":true}})"));
    ASSERT_FALSE(emptied);
    EXPECT_EQ(emptied.error().kind, SettingsBackupError::Kind::nothingToImport);
    // An empty modules section beside another section counts as absent and raises no issue.
    const auto emptyBesideNotes = planOf(std::string(R"("modules":{"order":[],"enabled":{}},)") + kNotes);
    EXPECT_FALSE(emptyBesideNotes.settings.modules);
    EXPECT_TRUE(emptyBesideNotes.issues.empty());
}

TEST(SettingsBackupPlannerTest, ShellRules) {
    // The helper fixes the non-numeric shell fields, so only the three numbers vary.
    const auto shell = [](std::string_view numbers) {
        return planOf(R"("shell":{"styleMode":"pill","openTrigger":"hover","hideInFullScreen":true,)" +
                      std::string(numbers) + "}");
    };
    // Width 2000 is moved to the upper bound 760 while the other two values are kept, and the
    // single adjustment raises one issue.
    const auto wide = shell(R"("panelWidth":2000,"panelHeight":300,"backgroundOpacity":0.9)");
    EXPECT_EQ(wide.settings.shell, (BackupShell{ShellStyleMode::pill, OpenTrigger::hover, 760, 300, 0.9, true}));
    EXPECT_EQ(wide.issues, (std::vector<std::string>{"Aparência: tamanho/opacidade fora dos limites; ajustados."}));
    // 380 and 560 are accepted unchanged, so they lie within the bounds.
    const auto inside = shell(R"("panelWidth":380,"panelHeight":560,"backgroundOpacity":0.5)");
    EXPECT_EQ(inside.settings.shell, (BackupShell{ShellStyleMode::pill, OpenTrigger::hover, 380, 560, 0.5, true}));
    EXPECT_TRUE(inside.issues.empty());
    // Even ±1e308 lands on the nearest bound (width 380, height 560), and opacity 0 is raised to
    // 0.5.
    const auto huge = shell(R"("panelWidth":-1e308,"panelHeight":1e308,"backgroundOpacity":0)");
    EXPECT_EQ(huge.settings.shell, (BackupShell{ShellStyleMode::pill, OpenTrigger::hover, 380, 560, 0.5, true}));
}

// From the cases, retention snaps to an option: 45 lies exactly between 30 and 60 and goes to 30,
// 50 goes to 60, 14 stays, and anything past the ends becomes 7 or 90. A limit of 7 becomes 10.
TEST(SettingsBackupPlannerTest, ClipboardRules) {
    struct Case {
        std::string retention;
        std::int64_t limit;
        std::int64_t wantRetention, wantLimit;
    };
    // The int64 extremes and ±9.2e18 check that integers and doubles far outside the options still
    // snap to the end options.
    const Case cases[] = {
        {"30", 25, 30, 25},
        {"45", 10, 30, 10},
        {"50", 10, 60, 10},
        {"-9223372036854775808", 10, 7, 10},
        {"9223372036854775807", 10, 90, 10},
        {"-9.2e18", 10, 7, 10},
        {"9.2e18", 10, 90, 10},
        {"14", 7, 14, 10},
        {"45", 7, 30, 10},
    };
    for (const auto& c : cases) {
        const auto p = planOf(R"("clipboard":{"retentionDays":)" + c.retention + R"(,"itemLimitMB":)" +
                              std::to_string(c.limit) + R"(,"pasteOnClick":false,"ignoredApps":[]})");
        EXPECT_EQ(p.settings.clipboard, (BackupClipboard{c.wantRetention, c.wantLimit, false, {}})) << c.retention;
        // Compares the written text with the expected number, so every case whose value moves,
        // including the exponent forms, expects the one adjustment issue.
        const bool changed = c.retention != std::to_string(c.wantRetention) || c.limit != c.wantLimit;
        EXPECT_EQ(p.issues, changed ? std::vector<std::string>{"Clipboard: retenção/limite fora das opções; ajustados."}
                                    : std::vector<std::string>{})
            << c.retention;
    }

    // Repeats are matched case-sensitively, so "com.mixed.app" is kept beside "com.Mixed.App". A
    // leading digit is allowed, but a leading '-', a space or a non-ASCII letter is rejected.
    std::string apps = R"("com.Mixed.App","com.Mixed.App","com.mixed.app","-lead","com.exámple","a b","9start")";
    // 200 more valid ids, which overflow the cap once the three valid ids above are counted.
    for (int i = 0; i < 200; ++i) apps += ",\"app" + std::to_string(i) + "\"";
    const auto p =
        planOf(R"("clipboard":{"retentionDays":7,"itemLimitMB":10,"pasteOnClick":true,"ignoredApps":[)" + apps + "]}");
    ASSERT_TRUE(p.settings.clipboard);
    const auto& kept = p.settings.clipboard->ignoredApps;
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.begin() + 4),
              (std::vector<std::string>{"com.Mixed.App", "com.mixed.app", "9start", "app0"}));
    // Ids are kept in input order: the three valid leading ids plus app0 to app196 fill the 200.
    EXPECT_EQ(kept.back(), "app196");
    // One repeat, three invalid, three past the 200 kept.
    EXPECT_EQ(p.issues,
              (std::vector<std::string>{"Clipboard: 7 app(s) ignorado(s) inválido(s) ou repetido(s) descartado(s)."}));
}

TEST(SettingsBackupPlannerTest, NotesAndMeetingsRules) {
    // An unknown sort is replaced by "modifiedNewestFirst" with an issue. A known sort passes
    // silently.
    const auto notes = planOf(R"("notes":{"monospaced":true,"sort":"modifiedOldestFirst"})");
    EXPECT_EQ(notes.settings.notes, (BackupNotes{true, "modifiedNewestFirst"}));
    EXPECT_EQ(notes.issues, (std::vector<std::string>{"Notas: ordenação desconhecida; usando a padrão."}));
    EXPECT_TRUE(planOf(R"("notes":{"monospaced":true,"sort":"modifiedNewestFirst"})").issues.empty());

    // lookaheadHours 3 becomes 4 and titleMaxChars 100 becomes 40 under a single issue for the
    // section. 12, 8 and 1 are all accepted values.
    const auto meetings =
        planOf(R"("meetings":{"showTextInMenuBar":false,"lookaheadHours":3,"titleMaxChars":100,"leadMinutes":5})");
    EXPECT_EQ(meetings.settings.meetings, (BackupMeetings{false, 4, 40, 5}));
    EXPECT_EQ(meetings.issues, (std::vector<std::string>{"Reuniões: valores fora das opções; ajustados."}));
    const auto fine =
        planOf(R"("meetings":{"showTextInMenuBar":true,"lookaheadHours":12,"titleMaxChars":8,"leadMinutes":1})");
    EXPECT_EQ(fine.settings.meetings, (BackupMeetings{true, 12, 8, 1}));
    EXPECT_TRUE(fine.issues.empty());
}

TEST(SettingsBackupPlannerTest, CaffeineAndPomodoroRules) {
    // A duration of 0 reads as CaffeineDuration::indefinite.
    const auto caffeine = planOf(R"("caffeine":{"duration":0,"mode":"systemOnly","showRemainingInMenuBar":true})");
    EXPECT_EQ(caffeine.settings.caffeine,
              (CaffeineSettings{CaffeineDuration::indefinite, CaffeineMode::systemOnly, true}));
    EXPECT_TRUE(caffeine.issues.empty());

    // A pomodoro section may omit every field. The missing ones take the PomodoroSettings defaults
    // without an issue, and only the unknown sound is reported.
    const auto unknownSound = planOf(R"("pomodoro":{"focusSoundID":"trovao"})");
    ASSERT_TRUE(unknownSound.settings.pomodoro);
    EXPECT_EQ(*unknownSound.settings.pomodoro, PomodoroSettings{});
    EXPECT_EQ(unknownSound.issues,
              (std::vector<std::string>{"Pomodoro: som de foco desconhecido neste Kelo; ignorado."}));

    // A cycle count of 1 is out of range. The clamp issue comes before the sound issue.
    const auto both = planOf(R"("pomodoro":{"cyclesBeforeLongBreak":1,"focusSoundID":"Cafe"})");
    EXPECT_EQ(both.issues, (std::vector<std::string>{"Pomodoro: durações/volume fora dos limites; ajustados.",
                                                     "Pomodoro: som de foco desconhecido neste Kelo; ignorado."}));
    // Unlike in other sections, a wrong-typed pomodoro field ("x" minutes) quietly takes its
    // default of 25 and does not drop the section.
    const auto known = planOf(R"("pomodoro":{"focusSoundID":"ruido-rosa","soundVolume":0.3,"focusMinutes":"x"})");
    EXPECT_EQ(known.settings.pomodoro->focusSoundID, "ruido-rosa");
    EXPECT_EQ(known.settings.pomodoro->focusMinutes, 25);
    EXPECT_TRUE(known.issues.empty());
    // An empty id is dropped by the clamp, as any out-of-range value.
    EXPECT_EQ(planOf(R"("pomodoro":{"focusSoundID":""})").issues,
              (std::vector<std::string>{"Pomodoro: durações/volume fora dos limites; ajustados."}));
}

TEST(SettingsBackupPlannerTest, ShortcutRulesEntryByEntry) {
    struct Case {
        std::string entry;
        bool kept;
    };
    // keyCode and modifiers must both be given or both be absent or null, and keyCode must be 0 to
    // 127. Modifiers 256, 2048, 4352 and 6912 are accepted, while 0, 1, 512 and -256 are not.
    // Names are case-sensitive and must be known.
    const Case cases[] = {
        {R"({"name":"togglePanel","keyCode":49,"modifiers":4352})", true},
        {R"({"name":"togglePanel"})", true},
        {R"({"name":"togglePanel","keyCode":null,"modifiers":null})", true},
        {R"({"name":"togglePanel","keyCode":0,"modifiers":6912})", true},
        {R"({"name":"toggleCaffeine","keyCode":127,"modifiers":2048})", true},
        {R"({"name":"togglePanel","keyCode":49})", false},
        {R"({"name":"togglePanel","modifiers":256})", false},
        {R"({"name":"togglePanel","keyCode":128,"modifiers":256})", false},
        {R"({"name":"togglePanel","keyCode":-1,"modifiers":256})", false},
        {R"({"name":"togglePanel","keyCode":49,"modifiers":1})", false},
        {R"({"name":"togglePanel","keyCode":49,"modifiers":-256})", false},
        {R"({"name":"quit","keyCode":12,"modifiers":256})", false},
        {R"({"name":"TogglePanel","keyCode":49,"modifiers":256})", false},
        // A key with no Ctrl, Alt or Super would take that key away from every program.
        {R"({"name":"togglePanel","keyCode":0,"modifiers":0})", false},
        {R"({"name":"togglePanel","keyCode":0,"modifiers":512})", false},
    };
    for (const auto& c : cases) {
        // Each entry goes alone beside kNotes. A dropped entry leaves no shortcuts at all, so
        // has_value() tracks whether it was kept.
        const auto p = plan(backupFile(std::string(R"("shortcuts":[)") + c.entry + "]," + kNotes));
        ASSERT_TRUE(p) << c.entry;
        EXPECT_EQ(p->settings.shortcuts.has_value(), c.kept) << c.entry;
        EXPECT_EQ(p->issues.size(), c.kept ? 0u : 1u) << c.entry;
        // The guard avoids indexing an empty issue list when the count check has already failed.
        if (!c.kept && !p->issues.empty()) {
            EXPECT_EQ(p->issues[0], "Atalhos: 1 atalho(s) inválido(s), desconhecido(s) ou repetido(s) descartado(s).");
        }
    }
}

TEST(SettingsBackupPlannerTest, AShortcutNameIsTakenOnlyByAKeptEntry) {
    // The first entry is invalid, so it does not claim togglePanel, and the second is kept; the
    // third repeats the name. openClipboard without keys is kept unassigned.
    const auto p = planOf(R"("shortcuts":[
        {"name":"togglePanel","keyCode":128,"modifiers":256},
        {"name":"togglePanel","keyCode":49,"modifiers":256},
        {"name":"togglePanel","keyCode":50,"modifiers":256},
        {"name":"openClipboard"}])");
    EXPECT_EQ(p.settings.shortcuts,
              (std::vector<BackupShortcut>{{"togglePanel", 49, 256}, {"openClipboard", std::nullopt, std::nullopt}}));
    EXPECT_EQ(p.issues, (std::vector<std::string>{
                            "Atalhos: 2 atalho(s) inválido(s), desconhecido(s) ou repetido(s) descartado(s)."}));
}

// A 128 KiB file that is mostly nested arrays: parsed without recursion, the
// deep part cut off at its own section, the valid section planned.
TEST(SettingsBackupPlannerTest, DeepNestingCostsOnlyItsOwnSection) {
    // 60000 opening and 60000 closing brackets, 120000 bytes in all.
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    // Under the unknown key "zz", the deep value is only listed as ignored and raises no issue.
    const auto foreign = plan(backupFile(std::string(kNotes) + R"(,"zz":)" + deep));
    ASSERT_TRUE(foreign) << foreign.error().message();
    EXPECT_EQ(foreign->settings.notes, (BackupNotes{false, "titleAscending"}));
    EXPECT_EQ(foreign->ignoredKeys, (std::vector<std::string>{"zz"}));
    EXPECT_TRUE(foreign->issues.empty());

    // The same value inside a known section gives the "formato inválido" message, which differs
    // from the type-error message.
    const auto inSection = plan(backupFile(std::string(kNotes) + R"(,"shell":)" + deep));
    ASSERT_TRUE(inSection);
    EXPECT_EQ(inSection->issues, (std::vector<std::string>{"Aparência: formato inválido; seção ignorada."}));
    EXPECT_FALSE(inSection->settings.shell);

    // Deep inside a field the section does not read still makes the section unusable.
    const auto inField = plan(backupFile(std::string(kNotes) + R"(,"meetings":{"extra":)" + deep + "}"));
    ASSERT_TRUE(inField);
    EXPECT_EQ(inField->issues, (std::vector<std::string>{"Reuniões: formato inválido; seção ignorada."}));

    std::string objects;
    // 20000 nested objects, each with key "a", around the innermost value 1.
    for (int i = 0; i < 20000; ++i) objects += R"({"a":)";
    objects += "1" + std::string(20000, '}');
    const auto nestedObjects = plan(backupFile(std::string(kNotes) + R"(,"pomodoro":)" + objects));
    ASSERT_TRUE(nestedObjects);
    EXPECT_EQ(nestedObjects->issues, (std::vector<std::string>{"Pomodoro: formato inválido; seção ignorada."}));
}

TEST(SettingsBackupPlannerTest, DuplicateKeysKeepTheLastValue) {
    // The second notes object replaces the first before the rules apply, so the first one's
    // unknown sort raises no issue.
    const auto p =
        planOf(R"("notes":{"monospaced":true,"sort":"x"},"notes":{"monospaced":false,"sort":"titleAscending"})");
    EXPECT_EQ(p.settings.notes, (BackupNotes{false, "titleAscending"}));
    EXPECT_TRUE(p.issues.empty());
}

// Random flips, cuts and splices of a valid export: each gives a plan or an
// error, and a plan keeps its promises.
TEST(SettingsBackupPlannerTest, MutatedExportsGiveAPlanOrAnError) {
    const auto valid =
        SettingsBackupCodec::encode(SettingsBackupDocument(1, "2026-03-01T10:00:00Z", testing::fullSettings()));
    ASSERT_TRUE(valid);
    // A fixed seed makes every run mutate the bytes the same way.
    std::mt19937 random(20260301);
    int plans = 0, errors = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = *valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        // Stops editing once a cut empties the bytes, since random() % bytes.size() would then
        // divide by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    // Replaces one byte with a random value.
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    // Flips a single bit of one byte.
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    // Truncates at the chosen position, possibly to nothing.
                    bytes.resize(at);
                    break;
                default: {
                    // Copies up to 63 bytes from a second position and inserts them at the first.
                    // The length is clamped to the bytes left after that position.
                    const std::size_t from = random() % bytes.size();
                    const std::size_t length = std::min<std::size_t>(random() % 64, bytes.size() - from);
                    const Bytes chunk(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
                }
            }
        }
        const auto result = plan(bytes);
        if (!result) {
            ++errors;
            // Every refusal must carry a message.
            EXPECT_FALSE(result.error().message().empty());
            continue;
        }
        ++plans;
        // A plan is never empty; a file with nothing importable must be refused instead.
        EXPECT_FALSE(result->settings.isEmpty());
        EXPECT_LE(result->ignoredKeys.size(), SettingsBackupCodec::maxIgnoredKeys);
        EXPECT_LE(result->issues.size(), 10u);  // two for the clipboard and the pomodoro, one elsewhere
        // The diff result is discarded; the call only has to complete on any plan.
        SettingsBackupDiff::compute(testing::fullSettings(), result->settings);
    }
    // Both counts being positive shows that the mutations reach both outcomes.
    EXPECT_GT(plans, 0);
    EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace kelo
