/*
 * Tests the backup codec and document. encode must produce exact text, and nothing for values JSON
 * cannot carry. isoString is checked, as is every refusal of plan with its sentence, the inclusive
 * size limit, and the chaining of migrations. The last two tests cover
 * BackupSettings::restrictingModules and the shortcut names and labels. Files are built as raw
 * JSON text through the backupFile and bytesOf helpers, and the one-argument plan helper is used
 * for the refusal cases.
 */
#include "core/settings/SettingsBackupCodec.hpp"

#include "core/settings/SettingsBackupTestFiles.hpp"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace kelo {
namespace {

using testing::backupFile;
using testing::bytesOf;
using testing::plan;
using Kind = SettingsBackupError::Kind;

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A shortcut with no keyCode and no modifiers is written with its name only. An unset section such
// as shell is left out entirely. Default-constructed pomodoro settings are written with every
// field.
TEST(SettingsBackupCodecTest, EncodesSortedPrettyAndLeavesAbsentFieldsOut) {
    BackupSettings settings;
    settings.notes = BackupNotes{true, "titleAscending"};
    settings.pomodoro = PomodoroSettings{};
    settings.shortcuts = std::vector<BackupShortcut>{{"togglePanel", 49, 6400}, {"pastePlainText", {}, {}}};
    const auto bytes =
        SettingsBackupCodec::encode(SettingsBackupDocument(1, "2001-01-01T00:00:00Z", std::move(settings)));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(textOf(*bytes), R"({
  "app": "Kelo",
  "exportedAt": "2001-01-01T00:00:00Z",
  "schemaVersion": 1,
  "settings": {
    "notes": {
      "monospaced": true,
      "sort": "titleAscending"
    },
    "pomodoro": {
      "autoStartNext": false,
      "cyclesBeforeLongBreak": 4,
      "endSoundEnabled": true,
      "focusMinutes": 25,
      "longBreakMinutes": 15,
      "notifyOnPhaseEnd": true,
      "shortBreakMinutes": 5,
      "showCounterInMenuBar": false,
      "soundDuringBreaks": false,
      "soundVolume": 0.5
    },
    "shortcuts": [
      {
        "keyCode": 49,
        "modifiers": 6400,
        "name": "togglePanel"
      },
      {
        "name": "pastePlainText"
      }
    ]
  }
})");
}

// Empty settings still write a "settings" key holding {}. Full settings list their sections
// alphabetically, which is the key order nlohmann writes.
TEST(SettingsBackupCodecTest, EncodesEverySectionInKeyOrderAndEmptySettingsAsAnEmptyObject) {
    const auto empty = SettingsBackupCodec::encode(SettingsBackupDocument(1, "x", BackupSettings{}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(textOf(*empty), "{\n  \"app\": \"Kelo\",\n  \"exportedAt\": \"x\",\n  \"schemaVersion\": 1,\n"
                              "  \"settings\": {}\n}");
    EXPECT_TRUE(BackupSettings{}.isEmpty());

    const auto full = SettingsBackupCodec::encode(SettingsBackupDocument(1, "x", testing::fullSettings()));
    ASSERT_TRUE(full);
    const auto json = nlohmann::json::parse(textOf(*full));
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.at("settings").items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"caffeine", "clipboard", "meetings", "modules", "notes", "pomodoro",
                                              "shell", "shortcuts"}));
    EXPECT_EQ(json.at("settings").at("caffeine").dump(),
              R"({"duration":7200,"mode":"systemOnly","showRemainingInMenuBar":true})");
    // panelHeight is a double, so it is written as 330.0 even though the value is whole.
    EXPECT_EQ(json.at("settings").at("shell").at("panelHeight").dump(), "330.0");
}

// A number nlohmann would write as null, or a text that is not UTF-8, gives no file at all.
TEST(SettingsBackupCodecTest, GivesNothingForWhatJSONCannotCarry) {
    // Both NaN and infinity are tried, and -bad also covers negative infinity. They are placed in
    // a shell field and a pomodoro field, so the non-finite check has to reach nested sections.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        BackupSettings settings;
        settings.shell = BackupShell{};
        settings.shell->backgroundOpacity = bad;
        EXPECT_FALSE(SettingsBackupCodec::encode(SettingsBackupDocument(1, "x", settings)));
        settings = BackupSettings{};
        settings.pomodoro = PomodoroSettings{};
        settings.pomodoro->soundVolume = -bad;
        EXPECT_FALSE(SettingsBackupCodec::encode(SettingsBackupDocument(1, "x", settings)));
    }
    // exportedAt holding the byte 0xff is not UTF-8; the strict dump throws and encode gives
    // nothing.
    EXPECT_FALSE(SettingsBackupCodec::encode(SettingsBackupDocument(1, "\xff", BackupSettings{})));
}

TEST(SettingsBackupCodecTest, IsoStringIsUTCWithoutFraction) {
    const Date reference = Date(std::chrono::seconds(978307200));  // 2001-01-01 00:00:00 UTC
    EXPECT_EQ(SettingsBackupCodec::isoString(reference), "2001-01-01T00:00:00Z");
    // 1999 ms is cut to whole seconds, so it reads :01 and not :02.
    EXPECT_EQ(SettingsBackupCodec::isoString(reference + std::chrono::milliseconds(1999)), "2001-01-01T00:00:01Z");
    EXPECT_EQ(SettingsBackupCodec::isoString(Date(std::chrono::seconds(1772359200))), "2026-03-01T10:00:00Z");
    // A time before the Unix epoch is still written in UTC.
    EXPECT_EQ(SettingsBackupCodec::isoString(Date(std::chrono::seconds(-1))), "1969-12-31T23:59:59Z");
}

// Every refusal, in the order of the planning steps, with its sentence.
TEST(SettingsBackupCodecTest, RefusalsAndTheirMessages) {
    // head leaves out schemaVersion. withVersion appends the raw JSON text given, so R"("1")" puts
    // in a string and "null" puts in a JSON null.
    const std::string head = R"({"app":"Kelo","settings":{"notes":{"monospaced":true,"sort":"titleAscending"}},)";
    const auto withVersion = [&](std::string_view version) {
        return bytesOf(head + R"("schemaVersion":)" + std::string(version) + "}");
    };
    struct Case {
        std::string name;
        Bytes file;
        SettingsBackupError error;
        std::string message;
    };
    // The cases follow the order of the checks. First the size, then JSON whose root is an object
    // (an array or a bare string counts as not JSON). Next, app must be exactly the string «Kelo»,
    // so case and type both matter. Then the version must be an integer that fits int64: 2^64−1
    // and 1e300 count as missing. After that the version must be at least 1 and no newer than the
    // current one, settings must be an object, and one section must survive sanitising. The 1 MiB
    // file is 1048576 / 1024 = 1024 KB.
    const std::vector<Case> cases = {
        {"131073 bytes", Bytes(131073, ' '), SettingsBackupError::tooLarge(131073),
         "O arquivo tem 129 KB; o limite é 128 KB. Não parece um backup do Kelo."},
        {"1 MiB", Bytes(1 << 20, '{'), SettingsBackupError::tooLarge(1 << 20),
         "O arquivo tem 1024 KB; o limite é 128 KB. Não parece um backup do Kelo."},
        {"Kelo", bytesOf("Kelo"), SettingsBackupError::of(Kind::notJSON), "O arquivo não é um JSON válido."},
        {"[]", bytesOf("[]"), SettingsBackupError::of(Kind::notJSON), "O arquivo não é um JSON válido."},
        {"\"Kelo\"", bytesOf("\"Kelo\""), SettingsBackupError::of(Kind::notJSON), "O arquivo não é um JSON válido."},
        {"empty", Bytes{}, SettingsBackupError::of(Kind::notJSON), "O arquivo não é um JSON válido."},
        {"cut", bytesOf(R"({"app":"Kelo","schemaVersion":1,"sett)"), SettingsBackupError::of(Kind::notJSON),
         "O arquivo não é um JSON válido."},
        {"no app", bytesOf(R"({"schemaVersion":1})"), SettingsBackupError::of(Kind::notKeloFile),
         "Esse arquivo não é um backup de ajustes do Kelo."},
        {"KELO", bytesOf(R"({"app":"KELO","schemaVersion":1})"), SettingsBackupError::of(Kind::notKeloFile),
         "Esse arquivo não é um backup de ajustes do Kelo."},
        {"app 1", bytesOf(R"({"app":1,"schemaVersion":1})"), SettingsBackupError::of(Kind::notKeloFile),
         "Esse arquivo não é um backup de ajustes do Kelo."},
        {"no version", bytesOf(R"({"app":"Kelo","settings":{}})"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"\"1\"", withVersion(R"("1")"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"1.5", withVersion("1.5"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"null", withVersion("null"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"true", withVersion("true"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"2^64-1", withVersion("18446744073709551615"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"1e300", withVersion("1e300"), SettingsBackupError::of(Kind::missingVersion),
         "O arquivo não diz a versão do formato."},
        {"0", withVersion("0"), SettingsBackupError::versionInvalid(0), "Versão de formato inválida (0)."},
        {"-3", withVersion("-3"), SettingsBackupError::versionInvalid(-3), "Versão de formato inválida (-3)."},
        {"2", withVersion("2"), SettingsBackupError::versionTooNew(2),
         "O arquivo é de uma versão mais nova do formato (2); atualize o Kelo para importar."},
        {"int64 max", withVersion("9223372036854775807"), SettingsBackupError::versionTooNew(9223372036854775807),
         "O arquivo é de uma versão mais nova do formato (9223372036854775807); atualize o Kelo para importar."},
        {"no settings", bytesOf(R"({"app":"Kelo","schemaVersion":1})"), SettingsBackupError::of(Kind::missingSettings),
         "O arquivo não tem a seção de ajustes."},
        {"settings []", bytesOf(R"({"app":"Kelo","schemaVersion":1,"settings":[]})"),
         SettingsBackupError::of(Kind::missingSettings), "O arquivo não tem a seção de ajustes."},
        {"settings {}", backupFile(""), SettingsBackupError::of(Kind::nothingToImport),
         "Nenhum ajuste válido para importar neste arquivo."},
        {"settings evil", backupFile(R"("evil":1)"), SettingsBackupError::of(Kind::nothingToImport),
         "Nenhum ajuste válido para importar neste arquivo."},
        {"all unreadable", backupFile(R"("notes":{"sort":1},"shell":null,"shortcuts":[])"),
         SettingsBackupError::of(Kind::nothingToImport), "Nenhum ajuste válido para importar neste arquivo."},
    };
    for (const auto& c : cases) {
        // Refusals come back as the error arm; both the error value and its sentence are compared.
        const auto result = plan(c.file);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
        EXPECT_EQ(result.error().message(), c.message) << c.name;
    }
}

// Pads a valid file with trailing spaces up to exactly maxBytes. JSON allows trailing white space,
// so the file still parses, and 131072 bytes is accepted while 131073 above is refused.
TEST(SettingsBackupCodecTest, SizeLimitIsInclusive) {
    std::string text = textOf(backupFile(R"("notes":{"monospaced":true,"sort":"titleAscending"})"));
    text.append(SettingsBackupCodec::maxBytes - text.size(), ' ');
    ASSERT_EQ(text.size(), 131072u);
    EXPECT_TRUE(plan(bytesOf(text)));
    EXPECT_EQ(SettingsBackupError::tooLarge(131072).message(),
              "O arquivo tem 128 KB; o limite é 128 KB. Não parece um backup do Kelo.");
}

// The file is version 1 and the current version is 3, so steps 1 and 2 must both exist. With only
// step 2, planning fails with versionInvalid(1), naming the version that has no step.
TEST(SettingsBackupCodecTest, MigrationsRunInOrderUpToTheCurrentVersion) {
    const auto file =
        bytesOf(R"({"app":"Kelo","schemaVersion":1,"settings":{"notas":{"monospaced":true,"sort":"x"}}})");
    SettingsBackupMigrations onlyTwo;
    onlyTwo[2] = [](const nlohmann::json& root) { return root; };
    const auto missing = SettingsBackupCodec::plan(file, onlyTwo, 3);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), SettingsBackupError::versionInvalid(1));

    SettingsBackupMigrations both = onlyTwo;
    // After step 1 and the identity step 2, the section is found under "notes" and no key is
    // reported as ignored. The unreadable sort «x» comes back as «modifiedNewestFirst».
    both[1] = [](const nlohmann::json& root) {  // version 2 renamed "notas" to "notes"
        nlohmann::json next = root;
        next["settings"]["notes"] = next["settings"]["notas"];
        next["settings"].erase("notas");
        return next;
    };
    const auto migrated = SettingsBackupCodec::plan(file, both, 3);
    ASSERT_TRUE(migrated);
    EXPECT_EQ(migrated->schemaVersion, 3);
    EXPECT_EQ(migrated->settings.notes, (BackupNotes{true, "modifiedNewestFirst"}));
    EXPECT_TRUE(migrated->ignoredKeys.empty());

    // A file of the current version runs no migration.
    const auto current = SettingsBackupCodec::plan(
        bytesOf(
            R"({"app":"Kelo","schemaVersion":3,"settings":{"notes":{"monospaced":false,"sort":"titleAscending"}}})"),
        both, 3);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->schemaVersion, 3);
}

// Only the listed ids are kept in module order, and only their enabled flags. «notas» stays in the
// order even though it has no flag. Other sections are untouched. An empty list keeps a modules
// section with nothing in it, and settings with no modules section come back equal.
TEST(SettingsBackupDocumentTest, RestrictingModulesKeepsOrderAndRepeats) {
    BackupSettings settings;
    settings.modules = BackupModules{{"home", "agenda", "notas", "agenda"}, {{"home", true}, {"agenda", false}}};
    settings.notes = BackupNotes{};
    const auto restricted = settings.restrictingModules({"home", "notas"});
    EXPECT_EQ(restricted.modules, (BackupModules{{"home", "notas"}, {{"home", true}}}));
    EXPECT_EQ(restricted.notes, settings.notes);
    const auto none = settings.restrictingModules({});
    ASSERT_TRUE(none.modules);
    EXPECT_TRUE(none.modules->order.empty());
    EXPECT_TRUE(none.modules->enabled.empty());
    settings.modules.reset();
    EXPECT_EQ(settings.restrictingModules({"home"}), settings);
}

// allowed gives the names in a fixed order. label falls back to the raw name for a name it does
// not know. A new document's app is «Kelo».
TEST(SettingsBackupDocumentTest, ShortcutNamesAndLabels) {
    EXPECT_EQ(BackupShortcutNames::allowed(),
              (std::vector<std::string>{"togglePanel", "openClipboard", "pastePlainText", "toggleCaffeine"}));
    EXPECT_EQ(BackupShortcutNames::label("togglePanel"), "Abrir/fechar o painel");
    EXPECT_EQ(BackupShortcutNames::label("openClipboard"), "Abrir o Clipboard");
    EXPECT_EQ(BackupShortcutNames::label("pastePlainText"), "Colar como texto simples");
    EXPECT_EQ(BackupShortcutNames::label("toggleCaffeine"), "Ligar/desligar a cafeína");
    EXPECT_EQ(BackupShortcutNames::label("quit"), "quit");
    SettingsBackupDocument document(1, "x", {});
    EXPECT_EQ(document.app, "Kelo");
}

}  // namespace
}  // namespace kelo
