// The Home tab's costs: building and painting it at 540 × 380 with a track,
// its art, synced lyrics and two clipboard rows; and the process's CPU while
// it sits on screen with synced lyrics (goal under 1 %) and while it is
// hidden (no ticks at all). KELO_HOME_CPU_SECONDS sets the idle spans (60).
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/lyrics/LRCParser.hpp"
#include "core/modules/ModuleDescriptor.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/HomeTabView.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace kelo;

// Counts CPU time across all of the process's threads, in seconds. The idle benchmark divides this
// by wall time to get a percentage.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The models the tab reads, on fakes, with a song playing now and its timed lines.
struct HomeFixture {
    // Builds the models and registry first, then the track and lyrics, and the HomeModule last,
    // because the module takes references to all of them.
    HomeFixture() {
        musicEnv.now = currentDate();
        music = std::make_unique<MusicModel>(musicEnv.environment());
        ClipboardModel::Environment env;
        env.scheduler = &scheduler;
        env.main = &main;
        env.pasteboard = &pasteboard;
        env.now = [] { return currentDate(); };
        env.directory = (folder.path() + "/Clipboard").toStdString();
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.mayPostKeys = [] { return true; };
        env.paster = &paster;
        env.timeZoneID = "UTC";
        env.capture.home = folder.path().toStdString();
        env.capture.desktopFolder = folder.path().toStdString();
        // Recording is switched on and pausing off in the defaults before the model is built from
        // them.
        clipboardDefaults.set(ClipboardSettings::recordingKey, true);
        clipboardDefaults.set(ClipboardSettings::pausedKey, false);
        clipboard = std::make_unique<ClipboardModel>(clipboardDefaults, std::move(env));
        clipboard->activate();
        // runDue after each copy runs the manual scheduler's pending jobs, so each copy is handled
        // before the next one is made. This leaves the two rows the tab shows.
        for (const char* text : {"ff8000", "Num doce balanço, caminho do mar"}) {
            pasteboard.copyFromOtherProgram(std::string(text));
            scheduler.runDue();
        }
        registry = std::make_unique<ModuleRegistry>(ModuleSettingsStore(registryDefaults));
        for (const auto& d : {ModuleDescriptors::music(), ModuleDescriptors::clipboard()}) {
            registry->registerModule(std::make_shared<FakeModule>(d));
        }
        shortcuts = std::make_unique<KeloShortcutStore>(shortcutDefaults);
        // The tint's executor runs each job inline at once, so no scheduler has to be pumped for
        // it.
        tint = std::make_unique<HomePlayerTint>([](std::function<void()> job) { job(); }, musicEnv.main);

        const std::string spotify = "com.spotify.client";
        music->setLyricsEnabled(true);
        musicEnv.players.running.insert(spotify);
        music->start();
        musicEnv.appleEvents.answerPermission(spotify, 0);
        musicEnv.appleEvents.answerScript(
            PlayerQueryScripts::query(spotify),
            AppleScriptRunner::Outcome::success(MusicScriptParser::compose(
                {"playing", "Garota de Ipanema", "Tom Jobim", "Getz/Gilberto", "300000", "0", "", ""})));
        // A line every 2 s for four minutes.
        const auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
        std::string lrc;
        // Worked example: i = 61 gives 122 s, which becomes "[02:02.00]Linha 61". i from 0 to 119
        // covers 00:00 to 03:58.
        for (int i = 0; i < 120; ++i) {
            lrc += "[" + twoDigits(i * 2 / 60) + ":" + twoDigits(i * 2 % 60) + ".00]Linha " + std::to_string(i) + "\n";
        }
        musicEnv.answerLyrics({LyricsResult::synced(LRCParser::parse(lrc)), std::nullopt, {}, false, false});
        QImage art(600, 600, QImage::Format_RGB32);
        art.fill(QColor(40, 120, 200));
        music->setArtwork(art);
        // Passing nullptr for the last two services means the tab is built without them.
        module = std::make_unique<HomeModule>(*music, *clipboard, *registry,
                                              HomeServices{*shortcuts, *tint, nullptr, nullptr});
    }

    QTemporaryDir folder;
    testing::MusicTestEnvironment musicEnv;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    FakePasteboard pasteboard;
    FakePlainTextPaster paster;
    MemoryDefaults clipboardDefaults;
    MemoryDefaults registryDefaults;
    MemoryDefaults shortcutDefaults;
    std::unique_ptr<MusicModel> music;
    std::unique_ptr<ClipboardModel> clipboard;
    std::unique_ptr<ModuleRegistry> registry;
    std::unique_ptr<KeloShortcutStore> shortcuts;
    std::unique_ptr<HomePlayerTint> tint;
    // Members are destroyed in reverse order. The module goes first, before the models it refers
    // to, and the temporary folder is removed last, after the clipboard model that writes inside
    // it.
    std::unique_ptr<HomeModule> module;
};

void BM_BuildAndPaintHomeTab(benchmark::State& state) {
    HomeFixture fixture;
    // The image has twice the pixels on each side, with a device pixel ratio of 2. Its logical
    // size is 540 × 380, matching the tab, so the tab is painted at scale 2.
    QImage frame(540 * 2, 380 * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        // A new tab is built and destroyed every iteration, so both building and painting are
        // timed.
        std::unique_ptr<QWidget> tab(fixture.module->makeTabView(nullptr));
        tab->resize(540, 380);
        frame.fill(Qt::transparent);
        tab->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BuildAndPaintHomeTab)->Unit(benchmark::kMillisecond);

// The process's CPU over the span, the tab shown (synced lyrics ticking) or hidden.
void BM_HomeIdleCPU(benchmark::State& state) {
    // Arg 1 measures the tab on screen, and Arg 0 measures it hidden.
    const bool shown = state.range(0) != 0;
    const char* span = std::getenv("KELO_HOME_CPU_SECONDS");
    // A value of zero, a negative value or one that isn't a number is raised to 1 s.
    const int seconds = span ? std::max(1, std::atoi(span)) : 60;
    HomeFixture fixture;
    std::unique_ptr<QWidget> tab(fixture.module->makeTabView(nullptr));
    auto* home = static_cast<HomeTabView*>(tab.get());
    tab->resize(540, 380);
    tab->show();
    // The hidden case is shown first and then hidden, so the view goes through its hide path
    // rather than never appearing.
    if (!shown) tab->hide();

    for (auto _ : state) {
        const double cpuBefore = processSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        // A nested event loop runs for the whole span, so the tab's timers fire as they would on
        // screen. The single-shot timer ends it.
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        // Worked example: 0.3 s of CPU over 60 s of wall time gives 0.5.
        state.counters["cpu_percent"] = 100.0 * (processSeconds() - cpuBefore) / (wall.elapsed() / 1000.0);
    }
    // Read once after the span, to check whether the lyrics timeline was still ticking in that
    // state.
    state.counters["timeline_running"] = home->isLyricsTimelineRunning() ? 1 : 0;
}
// Iterations(1) measures exactly one span per case.
BENCHMARK(BM_HomeIdleCPU)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
