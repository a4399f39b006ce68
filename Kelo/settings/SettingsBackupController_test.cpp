// The backup controller over the real models and a real settings document in
// a temporary folder: export, import with its preview, and apply.
#include "Kelo/settings/SettingsBackupController.hpp"

#include "Kelo/settings/testing/SettingsBackupProfile.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/ClipboardSettings.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/modules/ModuleDescriptor.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "core/settings/SettingsBackupTestFiles.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/platform/testing/FakeFilePicking.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::Profile;

// Each test gets a fresh temporary folder. Profiles are subfolders of it, and all of them read the
// fixture's `now_` through a pointer, so advancing `now_` ages everything a profile has stored
// with its date.
class SettingsBackupControllerTest : public ::testing::Test {
protected:
    // Every path the tests use is inside dir_, so there is no point going on without it.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    fs::path path(const std::string& name) const { return fs::path(dir_.path().toStdString()) / name; }
    // Calling this twice with the same name opens the same folder again. A second Profile over
    // that folder reads only what the first one stored, which is how the round trip checks
    // persistence.
    std::unique_ptr<Profile> profile(const std::string& name) {
        fs::create_directories(path(name));
        return std::make_unique<Profile>(path(name), &now_);
    }
    // Every setting away from its default, as a user leaves them.
    static void customise(Profile& p) {
        // The order moves calculadora ahead of clipboard and the next line turns calculadora off,
        // so both the order and the enabled map leave their defaults.
        p.registry.applyOrder({"home", "notas", "musica", "calculadora", "clipboard"});
        p.registry.setEnabled(false, "calculadora");
        p.prefs.update([](ShellPreferences& s) {
            s.panelWidth = 700;
            s.backgroundOpacity = 0.8;
            s.openTrigger = OpenTrigger::click;
        });
        p.clipboard.setItemLimitMB(25);
        p.clipboard.setRetentionDays(30);
        p.clipboard.setPasteOnClick(true);
        p.clipboard.setIgnoredApps({"org.keepassxc.KeePassXC", "com.bitwarden.desktop"});
        p.notes.setMonospaced(true);
        p.notes.setSortOrder(NoteSortOrder::titleAscending);
        MeetingBarSettings meetings = p.tools.meetings();
        meetings.lookaheadHours = 8;
        meetings.leadMinutes = 10;
        p.tools.setMeetings(meetings);
        p.tools.setCaffeine(CaffeineSettings{CaffeineDuration::hours2, CaffeineMode::systemOnly, true});
        PomodoroSettings pomodoro = p.tools.pomodoro();
        pomodoro.focusMinutes = 50;
        p.tools.setPomodoro(pomodoro);
        // Shortcuts are recorded straight into defaults, not through a model. The round trip
        // expects the import to regrab exactly these two, togglePanel first and then
        // pastePlainText.
        HotKeyCatalog::record(p.defaults, HotKeyCatalog::togglePanel,
                              KeyCombo{"k", {ShortcutModifiers::control | ShortcutModifiers::option}});
        HotKeyCatalog::record(p.defaults, HotKeyCatalog::pastePlainText,
                              KeyCombo{"v", {ShortcutModifiers::control | ShortcutModifiers::shift}});
    }
    void write(const std::string& name, const std::string& contents) {
        ASSERT_TRUE(AtomicFile::write(path(name), contents));
    }
    // Chooses `file` in the open dialog.
    static void import(Profile& p, const fs::path& file) {
        // The fake picker hands openPath to the next open dialog. With openPath reset, the dialog
        // counts as cancelled, as the export-failures test relies on.
        p.files.openPath = file;
        p.controller.chooseFileToImport();
    }
    static std::string body(const std::string& settings) {
        // Wraps a fragment of the settings object in a whole backup file, then turns its bytes
        // into the text that write() takes.
        const Bytes bytes = testing::backupFile(settings);
        return std::string(bytes.begin(), bytes.end());
    }

    QTemporaryDir dir_;
    Date now_ = Date(std::chrono::seconds(1765800000));  // 2025-12-15 12:00 UTC
};

TEST_F(SettingsBackupControllerTest, ARoundTripCarriesEverySettingToAFreshProfile) {
    auto a = profile("a");
    customise(*a);
    // The fake save dialog returns savePath. The name it was offered is recorded in
    // suggestedNames, which is checked below.
    a->files.savePath = path("ajustes.json");
    a->controller.exportToFile();
    ASSERT_FALSE(a->controller.messageIsError()) << a->controller.message();
    // The message quotes the written size, so the expected value is taken from the file on disk.
    const auto size = fs::file_size(path("ajustes.json"));
    EXPECT_EQ(a->controller.message(),
              "Ajustes exportados para ajustes.json (" + text::formatUnsigned(size) + " bytes).");
    EXPECT_EQ(a->files.suggestedNames, std::vector<std::string>{"Kelo-ajustes-2025-12-15.json"});
    EXPECT_EQ(a->files.panels.at(0).title, "Exportar ajustes do Kelo");
    // Only the owner may read or write the export, since it holds all of the user's settings.
    EXPECT_EQ(fs::status(path("ajustes.json")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    auto b = profile("b");
    import(*b, path("ajustes.json"));
    EXPECT_EQ(b->files.panels.at(0).title, "Importar ajustes do Kelo");
    // On failure the controller's message says why the file was refused.
    ASSERT_TRUE(b->controller.preview()) << b->controller.message();
    EXPECT_EQ(b->controller.message(), "");
    EXPECT_EQ(b->controller.preview()->fileName, "ajustes.json");
    // The same count must appear in the confirmation message and in the log line, so it is saved
    // before confirming.
    const std::size_t previewed = b->controller.preview()->changes.size();
    // More than ten rows shows that every owner touched by customise contributed changes, not just
    // one.
    EXPECT_GT(previewed, 10u);
    // Nothing is written before the confirmation.
    EXPECT_NE(b->controller.currentSnapshot(), a->controller.currentSnapshot());

    b->controller.confirmImport();
    EXPECT_FALSE(b->controller.preview());
    EXPECT_EQ(b->controller.message(), "Ajustes importados (" + text::formatUnsigned(previewed) + " mudança(s)).");
    EXPECT_EQ(b->controller.currentSnapshot(), a->controller.currentSnapshot());
    // Only shortcuts whose recording changed are regrabbed, in the order the import applies them.
    EXPECT_EQ(b->regrabbed, (std::vector<std::string>{"togglePanel", "pastePlainText"}));
    const auto lines = b->log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        // The log line carries the "[backup]" prefix of logCategory and the same count as the
        // preview.
        return l.find("[backup] ajustes importados: " + text::formatUnsigned(previewed) + " mudança(s)") !=
               std::string::npos;
    }));

    // What was applied is stored: the next start reads the same settings.
    b->defaults.synchronize();
    auto again = std::make_unique<Profile>(path("b"), &now_);
    EXPECT_EQ(again->controller.currentSnapshot(), a->controller.currentSnapshot());

    // The same file again changes nothing.
    import(*b, path("ajustes.json"));
    // A valid file that matches every current setting produces no preview, only a message that is
    // not an error.
    EXPECT_FALSE(b->controller.preview());
    EXPECT_EQ(b->controller.message(), "O arquivo é válido, mas não muda nada: seus ajustes já são esses.");
    EXPECT_FALSE(b->controller.messageIsError());
}

// Every refused file leaves an error line, no preview, and the settings and
// their document as they were.
TEST_F(SettingsBackupControllerTest, EveryRefusedFileShowsItsErrorAndChangesNothing) {
    auto p = profile("p");
    const std::string valid = body(R"("notes":{"monospaced":true,"sort":"titleAscending"})");
    write("unreadable.json", valid);
    ::chmod(path("unreadable.json").c_str(), 0);
    // A FIFO with no writer. Reading it with a plain blocking open would wait forever, so this
    // case also checks that the controller refuses the file rather than hanging.
    ASSERT_EQ(::mkfifo(path("fifo.json").c_str(), 0600), 0);
    fs::create_directory(path("folder.json"));
    // Two links pointing at each other, so resolving either one never reaches a file.
    fs::create_symlink(path("loop-b.json"), path("loop-a.json"));
    fs::create_symlink(path("loop-a.json"), path("loop-b.json"));
    // A file whose name is not UTF-8, holding valid content. Only its name can make the import
    // fail.
    write("\xff\xfe.json", valid);
    write("text.json", "isto não é JSON");
    write("other.json", R"({"app":"Outro","schemaVersion":1,"settings":{}})");
    std::string big = valid;
    // Inserts spaces just before the last character, which is the closing brace, until the text is
    // maxBytes + 1 long. The JSON stays valid, so only the size can refuse it. With a 131072-byte
    // limit the file is 131073 bytes, the number passed to tooLarge.
    big.insert(big.size() - 1, SettingsBackupCodec::maxBytes + 1 - big.size(), ' ');
    write("big.json", big);

    // Every failure to open or read a file shares this one message. Only what the decoder finds
    // gets its own message.
    const std::string cannotRead = "Não consegui ler o arquivo.";
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    };
    std::vector<Case> cases = {
        {"a FIFO without a writer", "fifo.json", cannotRead},
        {"a character device", "/dev/zero", cannotRead},
        {"a folder", "folder.json", cannotRead},
        {"a link loop", "loop-a.json", cannotRead},
        {"a name that is not UTF-8", "\xff\xfe.json", cannotRead},
        {"one byte over the limit", "big.json", SettingsBackupError::tooLarge(131073).message()},
        {"not JSON", "text.json", SettingsBackupError::of(SettingsBackupError::Kind::notJSON).message()},
        {"another program's file", "other.json",
         SettingsBackupError::of(SettingsBackupError::Kind::notKeloFile).message()},
    };
    // The root user reads a file whatever its mode bits say, so for root this case would succeed.
    if (::geteuid() != 0) cases.push_back({"no read permission", "unreadable.json", cannotRead});

    p->defaults.synchronize();
    // The stored document is read before the loop, to prove afterwards that no refused import
    // wrote anything.
    const auto document = AtomicFile::read(p->folder / "defaults.json");
    const BackupSettings before = p->controller.currentSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A preview from before goes too.
        import(*p, path("ok.json"));
        // On the first turn, the import just above finds no ok.json yet. On later turns it already
        // holds this content. Only the import after this write must produce a preview.
        write("ok.json",
              body(R"("clipboard":{"retentionDays":90,"itemLimitMB":50,"pasteOnClick":true,"ignoredApps":[]})"));
        import(*p, path("ok.json"));
        // A preview is now pending, so the refusal that follows must also drop it.
        ASSERT_TRUE(p->controller.preview());

        import(*p, c.file.front() == '/' ? fs::path(c.file) : path(c.file));
        EXPECT_EQ(p->controller.message(), c.message);
        EXPECT_TRUE(p->controller.messageIsError());
        EXPECT_FALSE(p->controller.preview());
        // The snapshot is unchanged, so no refused file ever reaches apply.
        EXPECT_EQ(p->controller.currentSnapshot(), before);
    }
    p->defaults.synchronize();
    // Byte for byte the same document: neither the refusals nor the dropped previews stored
    // anything.
    EXPECT_EQ(AtomicFile::read(p->folder / "defaults.json"), document);
    // QTemporaryDir cannot name it to remove it.
    fs::remove(path("\xff\xfe.json"));
}

TEST_F(SettingsBackupControllerTest, TheSizeLimitIsExactlyOneHundredTwentyEightKibibytes) {
    auto p = profile("p");
    const std::string valid = body(R"("notes":{"monospaced":true,"sort":"titleAscending"})");
    // The limit itself must pass and one byte more must fail.
    for (const std::size_t size : {SettingsBackupCodec::maxBytes, SettingsBackupCodec::maxBytes + 1}) {
        SCOPED_TRACE(size);
        std::string padded = valid;
        padded.insert(padded.size() - 1, size - padded.size(), ' ');
        write("sized.json", padded);
        import(*p, path("sized.json"));
        if (size == SettingsBackupCodec::maxBytes) {
            ASSERT_TRUE(p->controller.preview()) << p->controller.message();
            // Two rows, one each for monospaced and sort, which the fragment moves away from a
            // fresh profile's values.
            EXPECT_EQ(p->controller.preview()->changes.size(), 2u);
        } else {
            // 131073 bytes is just over 128 KiB but is reported as 129 KB, so the size is rounded
            // up to whole kibibytes.
            EXPECT_EQ(p->controller.message(),
                      "O arquivo tem 129 KB; o limite é 128 KB. Não parece um backup do Kelo.");
        }
    }
}

TEST_F(SettingsBackupControllerTest, ExportFailuresAndCancelledDialogsKeepWhatWasThere) {
    auto p = profile("p");
    // A cancelled save dialog writes nothing and keeps the status line.
    p->controller.cancelImport();
    p->controller.exportToFile();
    EXPECT_EQ(p->controller.message(), "Importação cancelada. Nada foi alterado.");

    if (::geteuid() != 0) {
        fs::create_directory(path("readonly"));
        write("readonly/old.json", "antigo");
        // With only read and search permission the folder accepts no new file, so the export fails
        // while old.json must keep its contents.
        fs::permissions(path("readonly"), fs::perms::owner_read | fs::perms::owner_exec);
        p->files.savePath = path("readonly/old.json");
        p->controller.exportToFile();
        // Write permission is restored at once, before any check can fail, so QTemporaryDir can
        // still remove the folder.
        fs::permissions(path("readonly"), fs::perms::owner_all);
        EXPECT_TRUE(p->controller.messageIsError());
        // An rfind from position 0 that returns 0 means the message starts with this prefix. The
        // rest of the message is the system's reason.
        EXPECT_EQ(p->controller.message().rfind("Não consegui gravar o arquivo: ", 0), 0u) << p->controller.message();
        EXPECT_EQ(AtomicFile::read(path("readonly/old.json")), "antigo");
        const auto errors = p->log.errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("[backup] falha ao gravar a exportação"), std::string::npos);
    }

    // A cancelled open dialog drops a pending preview but keeps the line.
    write("ok.json", body(R"("notes":{"monospaced":true,"sort":"titleAscending"})"));
    import(*p, path("ok.json"));
    ASSERT_TRUE(p->controller.preview());
    p->controller.cancelImport();
    import(*p, path("ok.json"));
    // With no open path, this dialog counts as cancelled.
    p->files.openPath.reset();
    p->controller.chooseFileToImport();
    EXPECT_FALSE(p->controller.preview());
    EXPECT_EQ(p->controller.message(), "");  // the preview's empty line stays
    // cancelImport sets the cancel text again. A cancelled open dialog then leaves that text where
    // it was.
    p->controller.cancelImport();
    p->controller.chooseFileToImport();
    EXPECT_EQ(p->controller.message(), "Importação cancelada. Nada foi alterado.");
}

TEST_F(SettingsBackupControllerTest, ThePreviewKeepsToRegisteredModulesAndWarnsInOrder) {
    auto p = profile("p");
    // The file names two modules not registered here (agenda, slack), an unknown top-level key zz,
    // and a retention of 7 days.
    write("modules.json",
          body(R"("modules":{"order":["calculadora","agenda","notas"],)"
               R"("enabled":{"agenda":true,"slack":true,"home":false,"musica":true,"calculadora":false}},)"
               R"("clipboard":{"retentionDays":7,"itemLimitMB":10,"pasteOnClick":false,"ignoredApps":[]},)"
               R"("zz":1)"));
    // With 30 days now, the file's 7 is a reduction, which brings the purge warning.
    p->clipboard.setRetentionDays(30);
    import(*p, path("modules.json"));
    ASSERT_TRUE(p->controller.preview()) << p->controller.message();
    const auto& preview = *p->controller.preview();
    const BackupModules& modules = *preview.plan.settings.modules;
    // The plan keeps the file's known ids in the file's order, with agenda dropped. The registered
    // modules the file leaves out follow in their current order.
    EXPECT_EQ(modules.order, (std::vector<std::string>{"calculadora", "notas", "home", "musica", "clipboard"}));
    EXPECT_FALSE(modules.enabled.count("agenda"));
    EXPECT_FALSE(modules.enabled.count("slack"));
    for (const BackupChange& change : preview.changes) {
        EXPECT_EQ(change.to.find("agenda"), std::string::npos) << change.to;
    }
    // The order is: ignored keys, the retention warning, one line for each unknown module the file
    // turns on (though the plan drops them), then the fixed list of settings that are not
    // imported.
    EXPECT_EQ(preview.warnings,
              (std::vector<std::string>{
                  "Itens fora da lista de ajustes foram ignorados: zz.",
                  "Reduzir o prazo do clipboard apaga agora os itens mais antigos que 7 dias.",
                  "Ligar o módulo agenda: no Linux o sistema não pergunta; basta que o que ele lê possa ser lido pelo "
                  "seu usuário.",
                  "Ligar o módulo slack: no Linux o sistema não pergunta; basta que o que ele lê possa ser lido pelo "
                  "seu usuário.",
                  "Não são importados: gravar o clipboard, avisos de reunião, pasta de notas, nomes de telas, "
                  "consentimento e sessão do Cursor.",
              }));

    p->controller.confirmImport();
    std::vector<std::string> order;
    // The applied order is read back from the registry itself, not from a snapshot.
    for (const auto& module : p->registry.allInOrder()) order.push_back(module->descriptor().id.rawValue);
    // The registry puts home first, although the plan had it third. The modules after it follow
    // the plan.
    EXPECT_EQ(order, (std::vector<std::string>{"home", "calculadora", "notas", "musica", "clipboard"}));
    EXPECT_FALSE(p->registry.isEnabled("calculadora"));
    // The file set home to false, yet it stays enabled after the import.
    EXPECT_TRUE(p->registry.isEnabled("home"));
}

TEST_F(SettingsBackupControllerTest, AShorterRetentionPurgesOnlyOnceConfirmed) {
    auto p = profile("p");
    p->clipboard.setRetentionDays(30);
    // Recording is turned on both in the stored settings and in the model before the clipboard is
    // activated.
    p->defaults.set(ClipboardSettings::recordingKey, true);
    p->clipboard.setRecordingEnabled(true);
    p->clipboard.activate();
    p->settle();
    p->pasteboard.copyFromOtherProgram("antigo");
    p->scheduler.runDue();
    p->settle();
    ASSERT_EQ(p->clipboard.items().size(), 1u);
    // The shared clock moves ten days, so "antigo" is ten days old when "novo" arrives. A 7-day
    // retention then removes only "antigo".
    now_ += std::chrono::hours(24 * 10);
    p->pasteboard.copyFromOtherProgram("novo");
    p->scheduler.runDue();
    p->settle();
    ASSERT_EQ(p->clipboard.items().size(), 2u);

    write("short.json",
          body(R"("clipboard":{"retentionDays":7,"itemLimitMB":10,"pasteOnClick":false,"ignoredApps":[]})"));
    import(*p, path("short.json"));
    ASSERT_TRUE(p->controller.preview());
    EXPECT_EQ(p->controller.preview()->warnings.at(0),
              "Reduzir o prazo do clipboard apaga agora os itens mais antigos que 7 dias.");
    // Building the preview purges nothing. Both items are still there until the user confirms.
    EXPECT_EQ(p->clipboard.items().size(), 2u);
    p->controller.confirmImport();
    p->settle();
    EXPECT_EQ(p->clipboard.retentionDays(), 7);
    ASSERT_EQ(p->clipboard.items().size(), 1u);
    EXPECT_EQ(*p->clipboard.items()[0].content.asText(), "novo");
    // The clipboard is deactivated and its work settled before the profile is destroyed.
    p->clipboard.deactivate();
    p->settle();
}

// What apply does with entries the preview cannot rule out.
TEST_F(SettingsBackupControllerTest, ApplyClearsReplacesAndSkipsAsTheOwnersRule) {
    auto p = profile("p");
    p->clipboard.setIgnoredApps({"com.velho.App", "org.keepassxc.KeePassXC"});
    BackupSettings settings;
    // Three kinds of entry that only apply can rule on, as the inline notes say.
    settings.shortcuts = std::vector<BackupShortcut>{
        {"openClipboard", std::nullopt, std::nullopt},  // no key: cleared
        {"quit", 12, 4352},  // not one of the four: ignored
        {"togglePanel", 200, 4352},  // a code without a key here: shown, not applied
    };
    // Two valid ids, one without a dot, and a copy of the first that differs only in case. The
    // stored list holds other entries, which the import replaces.
    settings.clipboard = BackupClipboard{7, 10, false, {"org.Zeta.app", "com.beta.App", "sem ponto", "ORG.ZETA.APP"}};

    // Builds the preview straight from a plan, without reading or decoding a file.
    p->controller.buildPreview(SettingsImportPlan{settings, 1, std::nullopt, {}, {}}, "x.json");
    ASSERT_TRUE(p->controller.preview());
    const std::size_t previewed = p->controller.preview()->changes.size();
    p->controller.confirmImport();

    EXPECT_EQ(HotKeyCatalog::current(p->defaults, HotKeyCatalog::openClipboard), std::nullopt);
    EXPECT_EQ(HotKeyCatalog::current(p->defaults, HotKeyCatalog::togglePanel),
              HotKeyCatalog::defaultCombo(HotKeyCatalog::togglePanel));
    EXPECT_FALSE(p->defaults.object("kelo.shortcuts.quit"));
    EXPECT_EQ(p->regrabbed, std::vector<std::string>{"openClipboard"});
    // The apply drops "sem ponto" and the copy that differs only in case, keeping the spelling
    // that came first, and stores the result sorted. Nothing from the old list is left.
    EXPECT_EQ(p->clipboard.ignoredApps(), (std::vector<std::string>{"com.beta.App", "org.Zeta.app"}));
    EXPECT_EQ(p->defaults.stringArray(ClipboardSettings::ignoredAppsKey), p->clipboard.ignoredApps());
    // Previewed: the cleared shortcut, the two the apply skips (a name outside
    // the four, a key code without a key here) and the list; applied: two.
    EXPECT_EQ(previewed, 4u);
    // The message counts the rows that were applied (the cleared shortcut and the list), not the
    // four that were previewed.
    EXPECT_EQ(p->controller.message(), "Ajustes importados (2 mudança(s)).");
}

TEST_F(SettingsBackupControllerTest, TheHostileFileIsPreviewedWithItsIssuesAndApplied) {
    auto p = profile("p");
    write("hostile.json", testing::hostileFile());
    import(*p, path("hostile.json"));
    ASSERT_TRUE(p->controller.preview()) << p->controller.message();
    const auto& preview = *p->controller.preview();
    // All unknown keys are named in one warning, separated by commas.
    EXPECT_EQ(preview.warnings.front(), "Itens fora da lista de ajustes foram ignorados: evil, zz_notesFolder.");
    EXPECT_EQ(preview.warnings.back(),
              "Atalhos: 3 atalho(s) inválido(s), desconhecido(s) ou repetido(s) descartado(s).");
    for (const BackupChange& change : preview.changes) {
        EXPECT_EQ(change.to.find("agenda"), std::string::npos) << change.label;
        EXPECT_EQ(change.label.find("agenda"), std::string::npos) << change.label;
    }
    const BackupSettings incoming = preview.plan.settings;
    p->controller.confirmImport();
    EXPECT_FALSE(p->controller.messageIsError());
    EXPECT_EQ(p->prefs.prefs().panelWidth, 760);
    EXPECT_EQ(p->clipboard.ignoredApps(), std::vector<std::string>{"com.Example.App"});
    EXPECT_EQ(p->clipboard.retentionDays(), 30);
    EXPECT_TRUE(p->notes.monospaced());
    EXPECT_EQ(p->tools.pomodoro().focusMinutes, 180);
    EXPECT_EQ(p->tools.meetings().titleMaxChars, 40);
    // Only togglePanel is regrabbed, since the shortcut warning above says the other three were
    // discarded.
    EXPECT_EQ(p->regrabbed, std::vector<std::string>{"togglePanel"});
    EXPECT_EQ(p->controller.currentSnapshot().modules->order,
              (std::vector<std::string>{"home", "musica", "clipboard", "notas", "calculadora"}));
}

TEST_F(SettingsBackupControllerTest, TheSuggestedNameUsesPosixDigits) {
    // Noon UTC is the same date in every zone within eleven hours of it.
    EXPECT_EQ(SettingsBackupController::defaultFileName(Date(std::chrono::seconds(1765800000))),
              "Kelo-ajustes-2025-12-15.json");
}

}  // namespace
}  // namespace kelo
