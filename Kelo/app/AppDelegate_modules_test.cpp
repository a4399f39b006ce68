// The app delegate and the clipboard and notes modules: switched on at
// registration, wired, and their settings reached.
#include "Kelo/app/AppDelegate.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/app/testing/AppDelegateTestSupport.hpp"
#include "Kelo/app/testing/AppFakes.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/modules/PlannedModule.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicAppOpener.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicModule.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeApplicationLauncher.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"
#include "Kelo/platform/testing/FakePlayerRaiser.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QAction>
#include <QDBusConnection>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace kelo {
namespace {

// The clipboard's launch steps: the module switched on at registration (10),
// its wiring (19), the screenshot watcher started when on (20) and the pause
// lifted (forced switch 3, before the icon).
TEST_F(AppDelegateTest, TheClipboardIsSwitchedOnWiredWatchingAndUnpaused) {
    defaults_.set(ClipboardSettings::pausedKey, true);
    defaults_.set(CaptureTexts::enabledKey, true);
    defaults_.set(CaptureTexts::consentGivenKey, true);
    useRealClipboard();
    HotKeyCatalog::record(defaults_, HotKeyCatalog::pastePlainText,
                          KeyCombo{"v", ShortcutModifiers{ShortcutModifiers::control | ShortcutModifiers::shift}});
    auto delegate = launch();
    const std::string folder = clipboardHome_.path().toStdString();
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "makeStatusItem",
                           "loginItem.status",
                           "installSystemLog",
                           "prefetchSigning",
                           "accessibilityCard",
                           "log Kelo iniciado; Linux Debian 12",
                           "installMainMenu",
                           "makeModule musica",
                           "makeModule home",
                           "musica módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)",
                           "makeModule clipboard",
                           "clipboard: módulo ligado (gravação: não)",  // 10, switched on as it is registered
                           "makeModule notas",
                           "makeModule calculadora",
                           "makeCoordinator",
                           "split ligado",
                           "coordinator.start",
                           "grab openClipboard",
                           "grab pastePlainText",  // 19
                           "capturas: observando a pasta (~ (padrão))",  // 20
                           "clipboard: histórico retomado",  // 21, forced switch 3
                           "applyIcon",
                           "scheduleOnMain 0.6",
                       }));
    EXPECT_FALSE(clipboard_->paused());
    EXPECT_TRUE(clipboard_->capture().isWatching());

    // Collapse requests close only an open panel; the open-tab request opens the Clipboard tab.
    clipboard_->requestCollapse("colar");
    EXPECT_EQ(coordinator_->calls.back(), "start");
    coordinator_->currentPhase = PanelPhase::expanded;
    clipboard_->requestCollapse("colar");
    EXPECT_EQ(coordinator_->calls.back(), "collapse colar");
    clipboard_->requestOpenTab();
    EXPECT_EQ(coordinator_->calls.back(), "openTab clipboard");
    // A row dragged out holds the panel until the drop.
    ASSERT_TRUE(clipboard_->requestDragHold);
    clipboard_->requestDragHold(true);
    clipboard_->requestDragHold(false);
    EXPECT_EQ(std::vector<std::string>(coordinator_->calls.end() - 2, coordinator_->calls.end()),
              (std::vector<std::string>{"hold", "release"}));
    hotKeys_.press("openClipboard");
    EXPECT_EQ(coordinator_->calls.back(), "openTab clipboard");

    // The module's settings route, and the diagnostics copy marked as Kelo's own write.
    auto module = std::dynamic_pointer_cast<ClipboardModule>(delegate->clipboardModule());
    ASSERT_TRUE(module && module->onOpenSettings);
    module->onOpenSettings();
    EXPECT_NE(delegate->settingsController(), nullptr);
    ASSERT_TRUE(AppDiagnostics::onOwnPasteboardWrite);
    AppDiagnostics::onOwnPasteboardWrite(41);
    EXPECT_EQ(clipboard_->selfGuard().marked, std::vector<std::int64_t>{41});

    // The recorded plain-text chord pastes the clipboard as plain text.
    pasteboard_.copyFromOtherProgram("a\r\nb");
    hotKeys_.press("pastePlainText");
    EXPECT_EQ(pasteboard_.text(), "a\nb");
    clipboardScheduler_.advance(0.25);
    EXPECT_EQ(paster_.pastes, 1);

    delegate.reset();
    EXPECT_FALSE(AppDiagnostics::onOwnPasteboardWrite) << "the hook does not outlive the delegate";
    clipboard_.reset();
}

TEST_F(AppDelegateTest, TheNotesModuleIsSwitchedOnAtRegistrationAndItsGearOpensSettings) {
    useRealNotes();
    auto delegate = launch();
    auto notes = std::dynamic_pointer_cast<NotesModule>(delegate->notesModule());
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notesModel_->isActive()) << "registered switched on";
    ASSERT_TRUE(notes->onOpenSettings);

    coordinator_->currentPhase = PanelPhase::expanded;
    std::unique_ptr<QWidget> tab(notes->makeTabView(nullptr));
    QTest::mouseClick(static_cast<NotesTabView*>(tab.get())->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(coordinator_->calls.back(), "collapse abrindo Ajustes");
    EXPECT_NE(delegate->settingsController(), nullptr);

    EXPECT_EQ(notes->diagnosticSummary(), notesModel_->diagnosticSummary());
    delegate->registry().setEnabled(false, "notas");
    EXPECT_FALSE(notesModel_->isActive());
}

}  // namespace
}  // namespace kelo
