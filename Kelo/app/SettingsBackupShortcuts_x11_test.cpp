// An imported global shortcut works at once, with the real X11 grabs: the
// backup's apply regrabs through GlobalShortcut as the program wires it.
#include "core/settings/BackupShortcutText.hpp"
#include "core/settings/SettingsBackupTestFiles.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/app/GlobalShortcut.hpp"
#include "Kelo/settings/testing/SettingsBackupProfile.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace kelo {
namespace {

TEST(SettingsBackupShortcutsTest, AnImportedToggleChordFiresRightAfterConfirmation) {
    KELO_REQUIRE_X11();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Date now = currentDate();
    testing::Profile p(std::filesystem::path(dir.path().toStdString()), &now);
    auto hotKeys = makeX11GlobalHotKeys();
    GlobalShortcut shortcut(*hotKeys, p.defaults, p.log);
    p.onRegrab = [&](const std::string& name) { shortcut.regrab(name); };
    int toggles = 0;
    shortcut.install([&] { ++toggles; });
    testing::runServing("xdotool", {"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return toggles == 1; }));

    // Ctrl+Alt+K, in the file's Carbon codes.
    const auto k = BackupShortcutCodes::keyCode("k");
    ASSERT_TRUE(k);
    const std::string control = text::formatInteger(BackupShortcutCodes::control + BackupShortcutCodes::option);
    const Bytes file = testing::backupFile(R"("shortcuts":[{"name":"togglePanel","keyCode":)" +
                                           text::formatInteger(*k) + R"(,"modifiers":)" + control + "}]");
    const auto path = std::filesystem::path(dir.path().toStdString()) / "atalhos.json";
    ASSERT_TRUE(AtomicFile::write(path, file));
    p.controller.loadPreview(path);
    ASSERT_TRUE(p.controller.preview()) << p.controller.message();
    p.controller.confirmImport();
    EXPECT_EQ(p.controller.message(), "Ajustes importados (1 mudança(s)).");

    testing::runServing("xdotool", {"key", "ctrl+alt+k"});
    EXPECT_TRUE(testing::processEventsUntil([&] { return toggles == 2; }));
    // The old chord is let go: it reaches whoever has the focus, not Kelo.
    // The new chord after it shows the old one was seen and passed over.
    testing::runServing("xdotool", {"key", "ctrl+alt+super+space"});
    testing::runServing("xdotool", {"key", "ctrl+alt+k"});
    EXPECT_TRUE(testing::processEventsUntil([&] { return toggles >= 3; }));
    EXPECT_EQ(toggles, 3);
}

}  // namespace
}  // namespace kelo
