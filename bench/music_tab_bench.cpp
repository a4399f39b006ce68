// The Music tab's costs, over a music model fed by fakes, offscreen:
//   - building the tab view (the panel builds a fresh one on every show),
//     with a track, a cover, synced lyrics and three other sources;
//   - one tick of the synced lyrics (the position, the offset, the line window);
//   - the process's CPU time with the tab shown and the synced lyrics running,
//     over KELO_BENCH_CPU_SECONDS (60); goal under 2 % of a core.
#include "core/lyrics/LRCParser.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/MusicTabPresentation.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/MusicLyricsView.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicTabView.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <string>

namespace {

using namespace kelo;

constexpr const char* kSpotify = "com.spotify.client";

LyricsDocument song() {
    std::string lrc;
    for (int i = 0; i < 80; ++i) {
        const int seconds = 5 + i * 3;
        lrc += "[" + std::string(seconds / 60 < 10 ? "0" : "") + std::to_string(seconds / 60) + ":" +
               (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) + ".00]Linha número " + std::to_string(i) +
               " da canção\n";
    }
    return LRCParser::parse(lrc);
}

MediaSource tab(const std::string& id, const std::string& title) {
    MediaSource s;
    s.id = id;
    s.kind = MediaSourceKind::safariTab;
    s.state = MediaPlaybackState::paused;
    s.title = title;
    s.originName = "youtube.com";
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

// A Spotify track with a cover, synced lyrics and other sources.
struct Scene {
    testing::MusicTestEnvironment env;
    std::unique_ptr<MusicModel> model = std::make_unique<MusicModel>(env.environment());

    Scene() {
        env.now = currentDate();
        env.players.running.insert(kSpotify);
        model->start();
        env.appleEvents.answerPermission(kSpotify, 0);
        env.appleEvents.answerScript(PlayerQueryScripts::query(kSpotify),
                                     AppleScriptRunner::Outcome::success(MusicScriptParser::compose(
                                         {"playing", "Canção", "Banda", "Disco", "300000", "20", "", ""})));
        QImage cover(600, 600, QImage::Format_RGB32);
        cover.fill(QColor(60, 120, 200));
        model->setArtwork(cover);
        env.answerLyrics({LyricsResult::synced(song()), std::nullopt, {}, false, false});
        env.safari->show({tab("s1", "Vídeo"), tab("s2", "Aula"), tab("s3", "Live")});
    }
};

void BM_BuildTabView(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        auto* view = new MusicTabView(*scene.model, {});
        view->resize(460, 560);
        benchmark::DoNotOptimize(view);
        delete view;
    }
}
BENCHMARK(BM_BuildTabView)->Unit(benchmark::kMicrosecond);

void BM_SyncedLyricsTick(benchmark::State& state) {
    Scene scene;
    const LyricsDocument document = song();
    Date at = currentDate();
    for (auto _ : state) {
        at = addingSeconds(at, MusicTabPresentation::lyricsTickSeconds);
        benchmark::DoNotOptimize(
            MusicTabPresentation::syncedLines(document, scene.model->track(), at, scene.model->lyricsOffsetMs()));
    }
}
BENCHMARK(BM_SyncedLyricsTick)->Unit(benchmark::kNanosecond);

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_ShownTabCPU(benchmark::State& state) {
    const char* env = std::getenv("KELO_BENCH_CPU_SECONDS");
    const int seconds = env ? std::atoi(env) : 60;
    Scene scene;
    for (auto _ : state) {
        MusicTabView view(*scene.model, {});
        view.resize(460, 560);
        view.show();
        testing::processEventsFor(500);
        const double before = cpuSeconds();
        // A real event loop that sleeps between events, as the program's does.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double used = cpuSeconds() - before;
        state.counters["cpu_percent_of_core"] = 100 * used / seconds;
        state.counters["lyrics_ticking"] = view.lyricsView()->isTicking() ? 1 : 0;
    }
}
BENCHMARK(BM_ShownTabCPU)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
