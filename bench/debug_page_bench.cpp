// The Debug sheet's costs on the main thread: building the whole page (as
// each opening of the sheet does), the pill diagnostics text of three screens
// (each "Atualizar" and each showing of its area), and copying a long report
// with its character count.
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/shell/PillDiagnostics.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/app/AppDiagnostics.hpp"
#include "Kelo/app/testing/AppFakes.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/settings/DebugSettingsView.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QTemporaryDir>

namespace {

using namespace kelo;

// Members are built in declaration order, so defaults, scheduler, main, log, pasteboard and events
// exist before the constructor builds the clipboard and split-screen controllers over them; they
// are destroyed in reverse.
struct DebugModels {
    QTemporaryDir home;
    MemoryDefaults defaults;
    ShellPreferencesModel prefs{ShellPreferencesStore(defaults)};
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    FakePasteboard pasteboard;
    // A connection looked up by a name that was never opened, so it is not connected to any bus.
    DesktopEvents events{QDBusConnection("kelo-no-bus")};
    FakeCoordinator coordinator;
    testing::MusicTestEnvironment musicFakes;
    MusicModel music{musicFakes.environment()};
    std::unique_ptr<ClipboardModel> clipboard;
    std::unique_ptr<SplitScreenController> split;

    DebugModels() {
        // Three fallback screens whose keys are the name plus "#k", for example "DP-1#k".
        for (const char* name : {"DP-1", "HDMI-1", "eDP-1"}) {
            ScreenInfo info;
            info.key = std::string(name) + "#k";
            info.name = name;
            info.isNotchFallback = true;
            coordinator.screens.push_back(info);
        }
        ClipboardModel::Environment env;
        env.scheduler = &scheduler;
        env.main = &main;
        env.pasteboard = &pasteboard;
        env.directory = home.path().toStdString() + "/Clipboard";
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.log = &log;
        env.capture.home = home.path().toStdString();
        env.capture.desktopFolder = home.path().toStdString() + "/Desktop";
        clipboard = std::make_unique<ClipboardModel>(defaults, std::move(env));
        // The split-screen controller gets the same manual scheduler and main executor, a process
        // that is never trusted, and a fake pointer monitor.
        SplitScreenEnvironment splitEnv(scheduler, main, defaults, events);
        splitEnv.isProcessTrusted = [] { return false; };
        splitEnv.pointerMonitor = std::make_unique<FakeGlobalPointerMonitor>();
        split = std::make_unique<SplitScreenController>(std::move(splitEnv));
    }
    // Waits for the clipboard's queued disk work to finish before the controllers and the
    // temporary folder are destroyed.
    ~DebugModels() {
        clipboard->ioQueue().sync([] {});
    }
};

// Each iteration builds, shows and lays out a whole page, then deletes it, so the timed cost is
// one full opening and closing; the diagnostics copier returns a fixed string.
void BM_DebugSheetBuild(benchmark::State& state) {
    DebugModels m;
    for (auto _ : state) {
        DebugPageServices services;
        services.copyDiagnostics = [] { return std::string("relatório"); };
        KeloSettingsPage* page = DebugSettingsView::makePage(m.prefs, m.music, *m.clipboard, m.coordinator, *m.split,
                                                             m.scheduler, std::move(services));
        page->resize(700, 500);
        page->show();
        QCoreApplication::processEvents();
        // The page is deleted here, inside the timed loop, so pages do not pile up and each
        // iteration also pays for the teardown.
        delete page;
    }
}
BENCHMARK(BM_DebugSheetBuild)->Unit(benchmark::kMillisecond);

void BM_PillDiagnosticsText(benchmark::State& state) {
    std::vector<PillScreenDiagnostics> screens(3);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        screens[i].name = "Tela " + text::formatUnsigned(i);
        // Screens sit side by side at x = 0, 1920 and 3840, each 1920 × 1080, with the visible
        // frame equal to the frame.
        screens[i].frame = {1920.0 * static_cast<double>(i), 0, 1920, 1080};
        screens[i].visibleFrame = screens[i].frame;
        screens[i].effectiveStyle = ShellStyle::pill;
        screens[i].styleReason = "sem notch";
        screens[i].panelCreated = true;
        screens[i].panelFrame = Rect{860, 1000, 200, 32};
        screens[i].blockers = {"nenhum"};
    }
    for (auto _ : state) {
        // A header line, then every line of each of the three screens, joined with newlines, as
        // the text area shows them.
        std::vector<std::string> lines{"telas: todas"};
        for (const auto& s : screens) {
            for (auto& line : PillDiagnosticsFormatter::lines(s)) lines.push_back(std::move(line));
        }
        benchmark::DoNotOptimize(text::join(lines, "\n"));
    }
}
BENCHMARK(BM_PillDiagnosticsText)->Unit(benchmark::kMicrosecond);

// A report of a million characters (a long log) to the system clipboard, with the count.
void BM_CopyLongReport(benchmark::State& state) {
    // 999 000 letters plus 1 000 newlines, exactly one million characters.
    const std::string report = std::string(999'000, 'a') + std::string(1000, '\n');
    for (auto _ : state) {
        AppDiagnostics::copyToClipboard(report);
        // The message is built from the whole report on every copy, so its cost grows with the
        // report's length.
        benchmark::DoNotOptimize(DebugSettingsView::copiedMessage(report));
    }
}
BENCHMARK(BM_CopyLongReport)->Unit(benchmark::kMillisecond);

}  // namespace
