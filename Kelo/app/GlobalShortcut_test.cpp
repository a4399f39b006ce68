#include "Kelo/app/GlobalShortcut.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/platform/testing/FakeHotKeys.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class GlobalShortcutTest : public ::testing::Test {
protected:
    MemoryDefaults defaults_;
    DiagnosticsLog log_{50, 10};
    FakeHotKeys hotKeys_;
    GlobalShortcut shortcut_{hotKeys_, defaults_, log_};
};

TEST_F(GlobalShortcutTest, ARecordedChordWithoutAHandlerIsLeftToOtherPrograms) {
    // Ctrl+Shift+V recorded for the plain-text paste, which has no handler yet.
    HotKeyCatalog::record(defaults_, HotKeyCatalog::pastePlainText,
                          KeyCombo{"v", {ShortcutModifiers::control | ShortcutModifiers::shift}});
    int opened = 0;
    shortcut_.installClipboard([&] { ++opened; }, nullptr);
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::pastePlainText));
    ASSERT_TRUE(hotKeys_.grabs.count(HotKeyCatalog::openClipboard));
    hotKeys_.press(HotKeyCatalog::openClipboard);
    EXPECT_EQ(opened, 1);

    // With a handler the same recording is grabbed.
    int pasted = 0;
    shortcut_.installHandler(HotKeyCatalog::pastePlainText, [&] { ++pasted; });
    ASSERT_TRUE(hotKeys_.grabs.count(HotKeyCatalog::pastePlainText));
    hotKeys_.press(HotKeyCatalog::pastePlainText);
    EXPECT_EQ(pasted, 1);
}

TEST_F(GlobalShortcutTest, AChordHeldElsewhereIsLoggedWithTheAdvice) {
    hotKeys_.held[HotKeyCatalog::togglePanel] = true;
    shortcut_.install([] {});
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::togglePanel));
    const auto errors = log_.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("atalho togglePanel (Ctrl+Alt+Super+Espaço) já está em uso por outro programa"),
              std::string::npos)
        << errors.back();
}

}  // namespace
}  // namespace kelo
