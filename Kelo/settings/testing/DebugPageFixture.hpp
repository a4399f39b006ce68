#pragma once

// The Debug page over fakes: the shell's preferences in memory, the fake
// coordinator, the music model on its test environment, a clipboard model
// over a temporary home and the split controller over fake event sources.

#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/app/testing/AppFakes.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/SystemLog.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/RecordingSystemLog.hpp"
#include "Kelo/settings/DebugSettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace kelo::testing {

inline ScreenInfo debugScreen(std::string key, std::string name, bool fallback) {
    ScreenInfo info;
    info.key = std::move(key);
    info.name = std::move(name);
    info.hasNotch = false;
    info.style = ShellStyle::pill;
    info.isNotchFallback = fallback;
    return info;
}

class DebugPageFixture : public ::testing::Test {
protected:
    DebugPageFixture() {
        SystemLog::replaceShared(systemLog);
        coordinator.screens = {debugScreen("DP-1#a", "DP-1", true), debugScreen("HDMI-1#b", "HDMI-1", false)};
        prefs.onChange = [this](const ShellPreferences&) { ++prefChanges; };
    }
    ~DebugPageFixture() override {
        delete window;
        page = nullptr;
        if (clipboard) clipboard->ioQueue().sync([] {});
    }

    SplitScreenController& split() {
        if (!split_) {
            SplitScreenEnvironment env(scheduler, main, defaults, events);
            env.usableScreens = [] { return std::vector<KeloScreen>{}; };
            env.isProcessTrusted = [this] { return trusted.load(); };
            env.accessibilityProbe = [] { return AXProbeResult::noTarget(); };
            env.pointerMonitor = std::make_unique<FakeGlobalPointerMonitor>();
            env.mediaClock = [this] { return scheduler.now(); };
            env.locale = "pt_BR";
            env.timeZoneID = "UTC";
            split_ = std::make_unique<SplitScreenController>(std::move(env));
        }
        return *split_;
    }

    ClipboardModel& clipboardModel() {
        if (!clipboard) {
            ClipboardModel::Environment env;
            env.scheduler = &scheduler;
            env.main = &main;
            env.pasteboard = &pasteboard;
            env.directory = std::filesystem::path(home.path().toStdString()) / "Clipboard";
            env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
            env.log = &log;
            env.timeZoneID = "UTC";
            env.capture.home = home.path().toStdString();
            env.capture.desktopFolder = home.path().toStdString() + "/Desktop";
            clipboard = std::make_unique<ClipboardModel>(defaults, std::move(env));
        }
        return *clipboard;
    }

    DebugPageServices services() {
        DebugPageServices s;
        s.copyDiagnostics = [this] {
            ++copies;
            return report;
        };
        s.permissionGuide.copy = [this](const std::string& command) { guideCopies.push_back(command); };
        s.osVersion = "Debian 12; kernel 6.1";
        return s;
    }

    // The page in its sheet over a settings window, both at their real sizes, offscreen.
    DebugSettingsView& open() {
        window = new QWidget;
        window->resize(820, 560);
        window->show();
        page =
            DebugSettingsView::makePage(prefs, *music, clipboardModel(), coordinator, split(), scheduler, services());
        sheet = SettingsWindowController::makeSheet(window, "Debug", page);
        sheet->show();
        processEventsFor(50);
        view = page->findChild<DebugSettingsView*>();
        return *view;
    }

    // The sheet's picture with `widget` scrolled into view, under build/artifacts/settings/.
    bool save(const QString& name, QWidget* widget = nullptr) {
        if (widget) page->ensureWidgetVisible(widget, 0, 40);
        processEventsFor(50);
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        return sheet->grab().save(dir + "/" + name + ".png");
    }

    std::shared_ptr<RecordingSystemLog> systemLog = std::make_shared<RecordingSystemLog>();
    QTemporaryDir home;
    MemoryDefaults defaults;
    ShellPreferencesModel prefs{ShellPreferencesStore(defaults)};
    int prefChanges = 0;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    FakePasteboard pasteboard;
    DesktopEvents events{QDBusConnection("kelo-no-bus")};
    std::atomic<bool> trusted{false};
    FakeCoordinator coordinator;
    MusicTestEnvironment musicFakes;
    std::unique_ptr<MusicModel> music = std::make_unique<MusicModel>(musicFakes.environment());
    std::unique_ptr<ClipboardModel> clipboard;
    std::string report = "relatório";
    int copies = 0;
    std::vector<std::string> guideCopies;

    QWidget* window = nullptr;
    KeloSettingsPage* page = nullptr;
    QDialog* sheet = nullptr;
    DebugSettingsView* view = nullptr;

private:
    std::unique_ptr<SplitScreenController> split_;
};

}  // namespace kelo::testing
