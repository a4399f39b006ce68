// The music model's costs:
//   - reselectFeatured() over 20 sources (two players, the system reader and
//     17 Safari tabs): its p99 (goal: under 100 µs);
//   - the resident memory after 1,000 tracks, each with its cover and lyrics:
//     it should stay flat (the cover memory keeps 12, the URL map at most 41);
//   - the longest gap of the main loop while Spotify hangs on the bus and the
//     now-playing adapter never answers (goal: under 16 ms);
//   - the CPU time of the real `kelo` on Xvfb over a minute, with nothing
//     playing and with a paused Spotify on its bus (the poll every 2.5 s);
//   - the share of a core the real `kelo` (and its now-playing adapter) uses
//     while a playing Spotify resends the same PlaybackStatus and Metadata
//     about 600 times a second, and while the same Spotify plays quietly
//     (goal: the flood's share of kelo under 10 %).
// Durations: KELO_BENCH_GAP_SECONDS (30), KELO_BENCH_CPU_SECONDS (60) and
// KELO_BENCH_FLOOD_SECONDS (20).
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerDirectory.hpp"
#include "core/music/PlayerNotification.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/URL.hpp"
#include "Kelo/music/AdapterRunner.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/ArtworkService.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaProvider.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/MPRISScriptBackend.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/XvfbServer.hpp"
#include "ProcessStats.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>
#include <unistd.h>

namespace {

using namespace kelo;
namespace fs = std::filesystem;
using Outcome = AppleScriptRunner::Outcome;

// The Spotify bundle id, used as a running player and as the target of permissions, scripts and
// notifications.
const std::string kSpotify = "com.spotify.client";

// Reads a duration in seconds from an environment variable; an unset variable, one strtod cannot
// parse, or a value of zero or less gives the fallback, so "45s" reads 45 while "abc" or "0" gives
// the fallback.
double seconds(const char* variable, double fallback) {
    const char* value = std::getenv(variable);
    if (!value) return fallback;
    char* end = nullptr;
    const double parsed = std::strtod(value, &end);
    return end != value && parsed > 0 ? parsed : fallback;
}

// Resident set size in MiB, at 1,048,576 bytes each.
double residentMB() {
    return static_cast<double>(bench::residentBytes()) / (1024.0 * 1024.0);
}

// Tab i gets the id safari:1:i:youtube.com and plays when i is a multiple of 3, so tabs 0 to 16
// give six playing and eleven paused.
MediaSource tab(int i) {
    MediaSource s;
    s.id = "safari:1:" + std::to_string(i) + ":youtube.com";
    s.kind = MediaSourceKind::safariTab;
    s.title = "Vídeo número " + std::to_string(i);
    s.originName = "youtube.com";
    s.state = i % 3 == 0 ? MediaPlaybackState::playing : MediaPlaybackState::paused;
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

// --- reselectFeatured over 20 sources ----------------------------------------------------

void BM_ReselectFeatured20Sources(benchmark::State& state) {
    testing::MusicTestEnvironment env;
    MusicModel model(env.environment());
    env.safari->enabled = true;
    // Both players count as running before start(); each then gets permission code 0 and a paused
    // scripted reply.
    env.players.running = {kSpotify, std::string(MusicModel::musicID)};
    model.start();
    for (const std::string& id : {kSpotify, std::string(MusicModel::musicID)}) {
        env.appleEvents.answerPermission(id, 0);
        // Spotify's reply gives the duration as 200000 and Music's as 200; apart from the track
        // name, the other fields match.
        const std::string reply = MusicScriptParser::compose(
            {"paused", "Faixa de " + id, "Banda", "Disco", id == kSpotify ? "200000" : "200", "10", "", ""});
        env.appleEvents.answerScript(PlayerQueryScripts::query(id), Outcome::success(reply));
    }
    // The system reader reports one playing mpv item, which with two players and 17 tabs makes the
    // 20 sources the check below requires.
    env.systemLine(R"({"payload":{"bundleIdentifier":"mpv","title":"Filme","playing":true},"diff":false})");
    std::vector<MediaSource> tabs;
    for (int i = 0; i < 17; ++i) tabs.push_back(tab(i));
    env.safari->show(tabs);
    // Skips with an error rather than timing a different number of sources.
    if (model.sources().list().ordered.size() != 20) state.SkipWithError("not 20 sources");

    std::vector<double> micros;
    micros.reserve(1 << 16);
    // Each iteration times one reselectFeatured() call over the same, unchanged sources.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model.reselectFeatured();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // p50 is the middle sample; p99 takes index n·99/100 clamped to the last, so 100 samples give
    // the maximum and 1,000 samples give index 990.
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_ReselectFeatured20Sources)->Unit(benchmark::kMicrosecond);

// --- memory after 1,000 tracks ------------------------------------------------------------------

void BM_MemoryAfter1000Tracks(benchmark::State& state) {
    // Runs once (Iterations(1)); the whole 1,000-track session is the measurement.
    for (auto _ : state) {
        testing::MusicTestEnvironment env;
        MusicModel model(env.environment());
        env.players.running.insert(kSpotify);
        model.start();
        env.appleEvents.answerPermission(kSpotify, 0);
        double after100 = 0;
        for (int i = 0; i < 1000; ++i) {
            // Only the name changes, so each post is a new Spotify track with the same artist,
            // state and duration.
            PlayerUserInfo info{{"Name", "Faixa " + std::to_string(i)},
                                {"Artist", std::string("Banda")},
                                {"Player State", std::string("Playing")},
                                {"Duration", 200000.0}};
            env.players.post(std::string(SpotifyNotification::name), info);
            // A 600×600 cover for each track, with its red channel cycling by i mod 255 so that
            // consecutive covers differ.
            QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(i % 255, 80, 120));
            ArtworkResolution resolution;
            resolution.data = Bytes(1000, 1);
            resolution.url = URL::parse("https://i.scdn.co/image/" + std::to_string(i)).value();
            resolution.status = ArtworkStatus::downloaded(1000, 200);
            // Answers the model's artwork job with 1,000 bytes of data, a per-track URL, the
            // decoded image and its color.
            env.artwork->answer(
                {"", resolution, DecodedArtwork{image, image.size(), CoverRGB{0.5, 0.3, 0.4}}, std::nullopt});
            // Every lyrics request gets a 3,000-character plain result; the loop repeats while
            // answering leaves more requests pending.
            while (env.pendingLyrics() > 0) {
                env.answerLyrics({LyricsResult::plain(std::string(3000, 'l')), std::nullopt, {}, false, false});
            }
            // Answered queries and timers keep moving, as the poll would.
            for (std::size_t q : env.appleEvents.pendingScripts()) {
                env.appleEvents.scripts[q].answered = true;
                env.appleEvents.scripts[q].completion(Outcome::failure(-1712, "tempo esgotado"));
            }
            // Half a second of fake time lets the model's timers fire between tracks.
            env.advance(0.5);
            // The fakes' own records are the harness's, not the model's.
            env.lyrics.clear();
            env.appleEvents.scripts.clear();
            env.appleEvents.permissions.clear();
            env.artwork->jobs.clear();
            env.log.clear();
            // The baseline is read after 100 tracks; growth_MB compares it with a fresh read at
            // the end, so a flat model shows close to zero.
            if (i == 99) after100 = residentMB();
        }
        state.counters["rss_after_100_MB"] = after100;
        state.counters["rss_after_1000_MB"] = residentMB();
        state.counters["growth_MB"] = residentMB() - after100;
        // Size of the model's resolved-artwork URL map after all tracks; the header expects at
        // most 41.
        state.counters["url_map"] = static_cast<double>(model.resolvedArtworkURLCount());
    }
}
BENCHMARK(BM_MemoryAfter1000Tracks)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the main loop with a hung player and a hung adapter ---------------------------------------------

void BM_MainLoopGapWithHungPlayerAndAdapter(benchmark::State& state) {
    // A private bus; if it did not start, the benchmark skips with the bus's own explanation.
    testing::PrivateBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError(bus.problem().toStdString().c_str());
        return;
    }
    QTemporaryDir folder;
    // A shell script named kelo-nowplaying-adapter that execs a long sleep, so the adapter process
    // starts and never writes a line.
    const fs::path adapter = fs::path(folder.path().toStdString()) / "kelo-nowplaying-adapter";
    std::ofstream(adapter) << "#!/bin/sh\nexec sleep 100000\n";
    // owner_all makes the script executable; the provider is pointed at this folder below.
    fs::permissions(adapter, fs::perms::owner_all);

    for (auto _ : state) {
        // A fresh fake Spotify each iteration, with a playing track, that accepts calls and never
        // answers them.
        testing::FakeMPRISPlayer spotify(bus);
        spotify.setTrack({"4uLU", "T", {"A"}, "LP", 200'000'000, {}});
        spotify.setPlaybackStatus("Playing");
        spotify.setReplyDelay(-1);  // takes every call, answers none

        // Real components from here on: a session on the private bus, an MPRIS-backed event queue
        // and session player events.
        SessionBus session(bus.connect("kelo"), bus.address().toStdString());
        MemoryDefaults defaults;
        DiagnosticsLog log(400, 100);
        // The queue gets a factory that builds a new MPRISScriptBackend on the shared session
        // connection each time it is called.
        AppleEventQueue queue(
            [&session] { return std::make_shared<MPRISScriptBackend>(session.connection(), PlayerDirectory()); },
            QtMainExecutor::shared(), log);
        SessionPlayerEvents players(session, PlayerDirectory());
        MusicEnvironment env(defaults, QtScheduler::shared(), log, queue, players);
        SystemNowPlayingProvider::Options options;
        // The provider's executable search is pointed at the temporary folder that holds the
        // sleeping script.
        options.search.executableDirectory = folder.path().toStdString();
        options.version = "bench";
        env.systemNowPlaying = std::make_unique<SystemNowPlayingProvider>(
            defaults,
            std::make_unique<ProcessAdapterRunner>("",
                                                   std::vector<std::pair<std::string, std::string>>{
                                                       {"DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString()}}),
            QtScheduler::shared(), QtMainExecutor::shared(), log, options);
        // The artwork service is served by a scripted loader that has been given no replies.
        ScriptedHTTPLoader refusing;
        env.artwork = std::make_unique<ArtworkService>(refusing, std::nullopt, QtMainExecutor::shared());
        env.safari = std::make_unique<SafariMediaProvider>(defaults, queue, players, QtScheduler::shared(), log);
        // The environment is moved into the model, so env must not be used after this line.
        MusicModel model(std::move(env));
        model.start();

        const double duration = seconds("KELO_BENCH_GAP_SECONDS", 30);
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        qint64 longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        // A 1 ms precise timer stamps each tick; the largest gap between ticks is the longest time
        // the main loop went without turning, so a handler that blocks for 40 ms shows up as about
        // 40,000,000 ns.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start(1);
        // Runs the event loop for the whole duration, while the hung player calls and the silent
        // adapter are in play.
        testing::processEventsFor(static_cast<int>(duration * 1000));
        tick.stop();
        state.counters["longest_gap_ms"] = static_cast<double>(longest) / 1e6;
        state.counters["seconds"] = duration;
        // The model stops first, then the fake answers again, before everything built in this
        // iteration is destroyed in reverse order.
        model.stop();
        spotify.setReplyDelay(0);
    }
}
BENCHMARK(BM_MainLoopGapWithHungPlayerAndAdapter)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the real kelo's CPU over a minute -----------------------------------------------------------------

// The CPU seconds of the programs `pid` started that are named `name`.
double childrenCPU(qint64 pid, const std::string& name) {
    // Linux lists the direct children of the main thread here, one id per entry; a file that
    // cannot be read yields zero.
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    double total = 0;
    for (qint64 child = 0; list >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string command;
        std::getline(comm, command);
        // comm holds at most 15 characters, so kelo-nowplaying-adapter reads as kelo-nowplaying;
        // the test therefore accepts a comm that is a prefix of name.
        if (name.rfind(command, 0) == 0) total += bench::cpuSecondsOf(child);
    }
    return total;
}

// Kelo on its own X server, private folders and the given bus; the network refused.
// `adapterUsed`, when given, gets the CPU seconds its now-playing adapter used meanwhile.
double keloCPU(const testing::XvfbServer& x, testing::PrivateBus& bus, double duration, double* adapterUsed = nullptr) {
    QTemporaryDir root;
    const QString r = root.path();
    // Fresh home, config, data, cache and runtime folders for each launch, so no state carries
    // over between runs.
    for (const char* sub : {"home", "config/Kelo", "data", "cache", "runtime"}) QDir().mkpath(r + "/" + sub);
    // The runtime folder is limited to its owner, as XDG_RUNTIME_DIR requires.
    QFile::setPermissions(r + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The preset defaults store kelo.shell.onboardingDone as true.
    std::ofstream(root.filePath("config/Kelo/defaults.json").toStdString())
        << R"({"format":"kelo.defaults","version":1,"values":{"kelo.shell.onboardingDone":{"bool":true}}})";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", r + "/home");
    env.insert("XDG_CONFIG_HOME", r + "/config");
    env.insert("XDG_DATA_HOME", r + "/data");
    env.insert("XDG_CACHE_HOME", r + "/cache");
    env.insert("XDG_RUNTIME_DIR", r + "/runtime");
    env.insert("XDG_DATA_DIRS", r + "/data");
    env.insert("DISPLAY", QString::fromStdString(x.display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // Every proxy variable points to port 9 on loopback, which keeps the network refused as the
    // header says.
    for (const char* proxy : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY"}) {
        env.insert(proxy, "http://127.0.0.1:9");
    }
    // The system log goes to stderr, which is sent to the null device below.
    env.insert("KELO_SYSTEM_LOG", "stderr");
    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.setStandardErrorFile(QProcess::nullDevice());
    kelo.start(KELO_BINARY, {});
    // Returns -1 when the binary does not start within 10 s; the callers store that value as it
    // is.
    if (!kelo.waitForStarted(10000)) return -1;
    // The first 8 s are left out of both CPU counts.
    testing::processEventsFor(8000);  // launched, settled, the first reads done
    const double before = bench::cpuSecondsOf(kelo.processId());
    const double adapterBefore = childrenCPU(kelo.processId(), "kelo-nowplaying-adapter");
    testing::processEventsFor(static_cast<int>(duration * 1000));
    // CPU seconds over the measured span only, taken as the difference of two reads around it.
    const double used = bench::cpuSecondsOf(kelo.processId()) - before;
    // Adapter CPU is the same difference, summed over the matching children listed at each read.
    if (adapterUsed) *adapterUsed = childrenCPU(kelo.processId(), "kelo-nowplaying-adapter") - adapterBefore;
    // Asks Kelo to quit and waits up to 20 s; the temporary root is removed when root goes out of
    // scope.
    kelo.terminate();
    kelo.waitForFinished(20000);
    return used;
}

void BM_KeloCPUWithAPausedPlayer(benchmark::State& state) {
    testing::PrivateBus bus;
    testing::XvfbServer x;
    if (!bus.isRunning() || !x.running()) {
        state.SkipWithError("no private bus or no Xvfb");
        return;
    }
    const double duration = seconds("KELO_BENCH_CPU_SECONDS", 60);
    for (auto _ : state) {
        // First a launch with no player on the bus, then a second launch with a paused Spotify,
        // each for the full duration.
        state.counters["idle_cpu_s"] = keloCPU(x, bus, duration);
        testing::FakeMPRISPlayer spotify(bus);
        spotify.setTrack({"4uLU", "T", {"A"}, "LP", 200'000'000, {}});
        spotify.setPlaybackStatus("Paused");
        state.counters["paused_spotify_cpu_s"] = keloCPU(x, bus, duration);
        state.counters["seconds"] = duration;
        // Every call Kelo made to the fake during the paused run.
        state.counters["spotify_calls"] = static_cast<double>(spotify.calls().size());
    }
}
BENCHMARK(BM_KeloCPUWithAPausedPlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

// A playing Spotify that resends the same values about 600 times a second, for
// as long as Kelo is measured.
void BM_KeloCPUWithAFloodingPlayer(benchmark::State& state) {
    testing::PrivateBus bus;
    testing::XvfbServer x;
    if (!bus.isRunning() || !x.running()) {
        state.SkipWithError("no private bus or no Xvfb");
        return;
    }
    const double duration = seconds("KELO_BENCH_FLOOD_SECONDS", 20);
    for (auto _ : state) {
        testing::FakeMPRISPlayer spotify(bus);
        spotify.setTrack({"4uLU", "T", {"A"}, "LP", 200'000'000, {}});
        spotify.setPlaybackStatus("Playing");
        // The same player playing quietly: what playing music costs anyway (the island's meter).
        double quietAdapter = 0;
        // The quiet baseline runs first, with the same playing player and no flood.
        const double quiet = keloCPU(x, bus, duration, &quietAdapter);
        std::int64_t sent = 0;
        QElapsedTimer flooding;
        QTimer flood;
        flood.setTimerType(Qt::PreciseTimer);
        // 600 a second, caught up every 5 ms: the fake also answers Kelo's
        // calls on this thread, and a busy turn must not lower the rate.
        flooding.start();
        QObject::connect(&flood, &QTimer::timeout, [&] {
            // Each tick sends whatever the elapsed time is owed: at 1,000 ms due is 600, and a
            // tick delayed to 1,040 ms sends up to 624 at once.
            const std::int64_t due = flooding.elapsed() * 600 / 1000;
            for (; sent < due; ++sent) spotify.announce({"PlaybackStatus", "Metadata"});
        });
        flood.start(5);
        double adapter = 0;
        const double kelo = keloCPU(x, bus, duration, &adapter);
        flood.stop();
        const double floodSeconds = static_cast<double>(flooding.elapsed()) / 1000.0;
        // The core share is 100 × CPU seconds ÷ measured seconds, so 2 s of CPU over 20 s gives 10
        // %.
        state.counters["kelo_core_percent"] = 100 * kelo / duration;
        state.counters["adapter_core_percent"] = 100 * adapter / duration;
        state.counters["kelo_quiet_core_percent"] = 100 * quiet / duration;
        state.counters["adapter_quiet_core_percent"] = 100 * quietAdapter / duration;
        // The flood's share is Kelo's flooded share minus its quiet share, both over the same
        // duration.
        state.counters["kelo_flood_share_percent"] = 100 * (kelo - quiet) / duration;
        // The rate is taken over the whole flooding span, launch and shutdown included, not only
        // the measured seconds.
        state.counters["signals_per_second"] = static_cast<double>(sent) / floodSeconds;
        state.counters["seconds"] = duration;
    }
}
BENCHMARK(BM_KeloCPUWithAFloodingPlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
