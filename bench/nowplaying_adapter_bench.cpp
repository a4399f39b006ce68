// kelo-nowplaying-adapter against a real player: mpv on a private bus.
//   BM_AdapterGetAgainstMpv     one `get --micros --no-artwork` run, start to exit (goal under 200 ms)
//   BM_ChangeToLineLatency/N    a pause or play sent to mpv until the stream's line shows it,
//                               with a debounce of N ms (150 as Kelo runs it, by design; 0)
// Both skip, saying why, without dbus-daemon or mpv with its MPRIS plugin.

#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "Kelo/platform/ChildProcess.hpp"
#include "Kelo/testing/MpvPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/WavWriter.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>

namespace {

using namespace kelo;

// One bus and one mpv for the whole program, playing a looped file.
struct Rig {
    testing::PrivateBus bus;
    QTemporaryDir folder;
    std::unique_ptr<testing::MpvPlayer> mpv;
    std::string problem;

    Rig() {
        if (!bus.isRunning()) {
            problem = bus.problem().toStdString();
            return;
        }
        if (const QString missing = testing::MpvPlayer::missingProgram(); !missing.isEmpty()) {
            problem = missing.toStdString();
            return;
        }
        const QString track = folder.filePath("faixa.wav");
        testing::WavWriter::write(track, 30, {"Garota de Ipanema", "Tom Jobim", "Getz/Gilberto"});
        mpv = std::make_unique<testing::MpvPlayer>(bus, track);
        if (!mpv->start()) problem = mpv->problem().toStdString();
    }

    ChildProcess::Options options() const {
        ChildProcess::Options o;
        o.timeout = 8;
        o.outputCap = 1 << 20;
        o.setEnvironment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString()}};
        return o;
    }

    static Rig& shared() {
        static Rig rig;
        return rig;
    }
};

std::optional<SystemNowPlayingState> get(const Rig& rig) {
    const auto out = ChildProcess::run(KELO_ADAPTER_BINARY, {"get", "--micros", "--no-artwork"}, rig.options());
    if (!out || out->status != 0) return std::nullopt;
    const std::string text(out->standardOutput.begin(), out->standardOutput.end());
    return SystemNowPlayingFeed::parseGet(text, currentDate()).state;
}

void BM_AdapterGetAgainstMpv(benchmark::State& state) {
    Rig& rig = Rig::shared();
    if (!rig.problem.empty()) {
        state.SkipWithError(rig.problem.c_str());
        return;
    }
    // Until mpv has read the file it names the track after it.
    for (int i = 0; i < 100; ++i) {
        const auto read = get(rig);
        if (read && read->title == "Garota de Ipanema") break;
    }
    for (auto _ : state) {
        const auto read = get(rig);
        if (!read || read->title != "Garota de Ipanema") {
            state.SkipWithError("get não leu o mpv");
            return;
        }
    }
}
BENCHMARK(BM_AdapterGetAgainstMpv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChangeToLineLatency(benchmark::State& state) {
    Rig& rig = Rig::shared();
    if (!rig.problem.empty()) {
        state.SkipWithError(rig.problem.c_str());
        return;
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> lines;
    std::string pending;
    ChildProcess::Handle::Handlers handlers;
    handlers.output = [&](std::string_view chunk) {
        std::lock_guard lock(mutex);
        pending.append(chunk);
        for (std::size_t feed; (feed = pending.find('\n')) != std::string::npos;) {
            lines.push_back(pending.substr(0, feed));
            pending.erase(0, feed + 1);
        }
        arrived.notify_all();
    };
    const std::string debounce = "--debounce=" + std::to_string(state.range(0));
    auto stream = ChildProcess::Handle::start(KELO_ADAPTER_BINARY, {"stream", "--micros", debounce},
                                              std::move(handlers), rig.options());
    if (!stream) {
        state.SkipWithError(stream.error().c_str());
        return;
    }
    // The line whose playing flag is `playing`, waited for at most 5 s.
    const auto waitFor = [&](bool playing) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] {
            while (!lines.empty()) {
                SystemNowPlayingFeed feed;
                const auto event = feed.ingest(lines.front(), currentDate());
                lines.pop_front();
                if (event.isState() && event.state->isPlaying == playing) return true;
            }
            return false;
        });
    };
    QDBusConnection control = rig.bus.connect("bench-control");
    const auto call = [&](const char* method) {
        control.call(QDBusMessage::createMethodCall(rig.mpv->busName(), "/org/mpris/MediaPlayer2",
                                                    "org.mpris.MediaPlayer2.Player", method),
                     QDBus::Block, 2000);
    };
    if (!waitFor(true)) {
        state.SkipWithError("o stream não mostrou o mpv tocando");
        return;
    }
    bool playing = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        call(playing ? "Pause" : "Play");
        playing = !playing;
        if (!waitFor(playing)) {
            state.SkipWithError("a mudança não chegou ao stream em 5 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    call("Play");
    rig.bus.disconnect(control);
}
// The program's own debounce, then none: what is left is mpv's and the bus's share.
BENCHMARK(BM_ChangeToLineLatency)->Arg(150)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
