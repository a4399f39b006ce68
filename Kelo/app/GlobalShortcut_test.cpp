#include "Kelo/app/GlobalShortcut.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/app/GlobalShortcutRecording.hpp"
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

// An imported recording takes effect at once: the old chord is let go, the
// new one runs the handler the name was installed with, and a name whose
// recording was cleared holds no chord.
TEST_F(GlobalShortcutTest, RegrabFollowsTheNewRecordingWithTheSameHandler) {
    int toggled = 0, pasted = 0;
    shortcut_.install([&] { ++toggled; });
    HotKeyCatalog::record(defaults_, HotKeyCatalog::pastePlainText, std::nullopt);
    shortcut_.installClipboard([] {}, [&] { ++pasted; });
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::pastePlainText));

    const KeyCombo f8{"F8", {ShortcutModifiers::control | ShortcutModifiers::option}};
    HotKeyCatalog::record(defaults_, HotKeyCatalog::togglePanel, f8);
    shortcut_.regrab(HotKeyCatalog::togglePanel);
    ASSERT_TRUE(hotKeys_.grabs.count(HotKeyCatalog::togglePanel));
    EXPECT_EQ(hotKeys_.grabs[HotKeyCatalog::togglePanel], f8);
    hotKeys_.press(HotKeyCatalog::togglePanel);
    EXPECT_EQ(toggled, 1);

    // The plain-text paste gets a chord only now, with its handler.
    HotKeyCatalog::record(defaults_, HotKeyCatalog::pastePlainText,
                          KeyCombo{"v", {ShortcutModifiers::control | ShortcutModifiers::shift}});
    shortcut_.regrab(HotKeyCatalog::pastePlainText);
    hotKeys_.press(HotKeyCatalog::pastePlainText);
    EXPECT_EQ(pasted, 1);

    HotKeyCatalog::record(defaults_, HotKeyCatalog::togglePanel, std::nullopt);
    shortcut_.regrab(HotKeyCatalog::togglePanel);
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::togglePanel));

    // A name never installed (no handler in this version) stays ungrabbed.
    shortcut_.regrab(HotKeyCatalog::toggleCaffeine);
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::toggleCaffeine));
}

TEST_F(GlobalShortcutTest, TheRecordingTellsTheRecorderHowEachGrabWent) {
    GlobalShortcutRecording recording(shortcut_, defaults_);
    int toggles = 0;
    shortcut_.install([&] { ++toggles; });
    const KeyCombo ctrlAltK{"k", {ShortcutModifiers::control | ShortcutModifiers::option}};
    EXPECT_EQ(recording.record(HotKeyCatalog::togglePanel, ctrlAltK), GlobalHotKeys::GrabResult::grabbed);
    EXPECT_EQ(hotKeys_.grabs[HotKeyCatalog::togglePanel], ctrlAltK);
    hotKeys_.press(HotKeyCatalog::togglePanel);
    EXPECT_EQ(toggles, 1) << "grabbed with the handler the name had";

    recording.clear(HotKeyCatalog::togglePanel);
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::togglePanel));
    EXPECT_EQ(recording.current(HotKeyCatalog::togglePanel), std::nullopt);
    EXPECT_EQ(recording.advice(HotKeyCatalog::togglePanel).size(), 1u);

    hotKeys_.held[HotKeyCatalog::togglePanel] = true;
    EXPECT_EQ(recording.reset(HotKeyCatalog::togglePanel), GlobalHotKeys::GrabResult::heldByAnotherClient);
    EXPECT_EQ(recording.current(HotKeyCatalog::togglePanel), HotKeyCatalog::defaultCombo(HotKeyCatalog::togglePanel));

    // A name without a handler stores the chord and grabs nothing, without a warning.
    EXPECT_EQ(recording.record(HotKeyCatalog::toggleCaffeine, ctrlAltK), GlobalHotKeys::GrabResult::grabbed);
    EXPECT_FALSE(hotKeys_.grabs.count(HotKeyCatalog::toggleCaffeine));
    EXPECT_TRUE(recording.advice(HotKeyCatalog::toggleCaffeine).empty());
}

}  // namespace
}  // namespace kelo
