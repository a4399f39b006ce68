#include "core/lyrics/LRCLIBMatcher.hpp"
#include "core/lyrics/LRCParser.hpp"
#include "core/lyrics/LyricsCachePolicy.hpp"
#include "core/lyrics/LyricsDiskCache.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

using namespace kelo;

// An LRC text of `lines` timed lines with the features real files carry: metadata
// at the top, a repeated chorus line with several time tags, word-level tags and CRLF.
std::string makeLRC(int lines) {
    std::string text = "\xEF\xBB\xBF[ar:Artista]\r\n[ti:Canção longa]\r\n[al:Álbum]\r\n[offset:+250]\r\n\r\n";
    int centis = 0;
    for (int i = 0; i < lines; ++i) {
        centis += 150 + (i * 37) % 300;
        const int minutes = centis / 6000;
        const int seconds = (centis / 100) % 60;
        const int fraction = centis % 100;
        if (i % 10 == 0) {
            // The chorus also comes back 30 s later, in one tagged line.
            text += fmt::format("[{:02}:{:02}.{:02}][{:02}:{:02}.{:02}]Refrão que volta, linha {}\r\n", minutes,
                                seconds, fraction, minutes + (seconds + 30) / 60, (seconds + 30) % 60, fraction, i);
        } else if (i % 7 == 0) {
            text += fmt::format("[{:02}:{:02}.{:02}]<{:02}:{:02}.{:02}>Palavra <{:02}:{:02}.{:02}>por palavra {}\r\n",
                                minutes, seconds, fraction, minutes, seconds, fraction, minutes, seconds, fraction, i);
        } else {
            text += fmt::format("[{:02}:{:02}.{:02}]Uma linha comum da letra, número {}\r\n", minutes, seconds,
                                fraction, i);
        }
    }
    return text;
}

void BM_ParseLRC(benchmark::State& state) {
    const std::string text = makeLRC(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LyricsDocument document = LRCParser::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseLRC)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CurrentLineIndex(benchmark::State& state) {
    const LyricsDocument document = LRCParser::parse(makeLRC(static_cast<int>(state.range(0))));
    const double end = document.lines.back().time + 5;
    std::mt19937 random(42);
    std::uniform_real_distribution<double> when(-5.0, end);
    std::vector<double> times(4096);
    for (double& t : times) t = when(random);
    std::size_t i = 0;
    for (auto _ : state) { benchmark::DoNotOptimize(document.currentLineIndex(times[i++ & 4095])); }
    state.counters["lines"] = static_cast<double>(document.lines.size());
}
BENCHMARK(BM_CurrentLineIndex)->Arg(60)->Arg(10000);

void BM_MatcherBest(benchmark::State& state) {
    std::vector<LRCLIBTrack> candidates;
    for (int i = 0; i < 20; ++i) {
        LRCLIBTrack track;
        track.id = i;
        track.trackName = i % 3 == 0 ? "Águas de Março (Ao Vivo)" : "Águas de Março - Remastered 2011";
        track.artistName = i % 2 == 0 ? "Elis Regina & Tom Jobim" : "Tom Jobim";
        track.duration = 212.0 + i;
        track.syncedLyrics = "[00:01.00]É pau, é pedra";
        candidates.push_back(std::move(track));
    }
    const TrackQuery query{"Águas de Março", "Elis Regina, Tom Jobim", "Elis & Tom", 213.0};
    for (auto _ : state) { benchmark::DoNotOptimize(LRCLIBMatcher::best(candidates, query)); }
}
BENCHMARK(BM_MatcherBest)->Unit(benchmark::kMicrosecond);

// A folder of its own under the temporary folder, gone when the benchmark ends.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const char* name)
        : path(std::filesystem::temp_directory_path() / fmt::format("kelo-bench-{}-{}", name, ::getpid())) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

// A found entry the size of a real song's lyrics: ~60 synced lines and the plain text.
LyricsDiskEntry typicalEntry(Date savedAt) {
    LyricsDiskEntry entry;
    entry.kind = LyricsDiskEntry::Kind::lyrics;
    entry.synced = makeLRC(60);
    entry.plain = std::string(2500, 'a');
    entry.savedAt = savedAt;
    return entry;
}

// The whole road of a memory hit: queued to the worker, answered, posted back to the main thread.
void BM_ServiceMemoryHit(benchmark::State& state) {
    ManualMainExecutor main;
    auto http = std::make_shared<ScriptedHTTPLoader>();
    http->reply(200, R"({"id":1,"syncedLyrics":"[00:01.00]Oi\n[00:02.00]Tchau","plainLyrics":"Oi"})");
    LRCLIBConfiguration config =
        LRCLIBConfiguration::standard(URL::parse("https://lyrics.test").value(), "1.0", "https://example.org");
    LyricsService service(std::make_unique<LRCLIBClient>(http, config), 200, LyricsRetryPolicy(), std::nullopt, main);
    const TrackQuery query{"Canção", "Banda", "Álbum", 215.0};
    std::optional<LyricsLookupResult> answer;
    const auto ask = [&] {
        service.lookup(query, false, [&answer](LyricsLookupResult result) { answer = std::move(result); });
        service.waitUntilIdle();
        main.runPending();
    };
    ask();
    for (auto _ : state) {
        ask();
        benchmark::DoNotOptimize(answer);
    }
    if (!answer || !answer->fromCache) state.SkipWithError("not a memory hit");
}
BENCHMARK(BM_ServiceMemoryHit)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DiskHitRead(benchmark::State& state) {
    ScratchFolder folder("lyrics-read");
    const LyricsDiskCache cache(folder.path);
    const Date now = currentDate();
    const std::string key = LyricsCachePolicy::key("Banda", "Canção", 215.0);
    cache.write(typicalEntry(now), key);
    // The saved time goes to disk rounded and may read back a hair after `now`,
    // which counts as written in the future: read a second later, as a real hit would.
    const Date later = now + std::chrono::seconds(1);
    for (auto _ : state) {
        auto entry = cache.read(key, later);
        if (!entry) state.SkipWithError("miss");
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_DiskHitRead)->Unit(benchmark::kMicrosecond);

// Each write lands in a folder already at 500 files, so it lists, sorts and evicts one.
void BM_DiskWriteWithEviction(benchmark::State& state) {
    ScratchFolder folder("lyrics-write");
    const LyricsDiskCache cache(folder.path);
    const Date now = currentDate();
    const LyricsDiskEntry entry = typicalEntry(now);
    for (int i = 0; i < 500; ++i) cache.write(entry, fmt::format("seed|{}|-", i));
    int next = 0;
    for (auto _ : state) cache.write(entry, fmt::format("new|{}|-", next++));
    std::error_code error;
    const auto files =
        std::distance(std::filesystem::directory_iterator(folder.path, error), std::filesystem::directory_iterator());
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_DiskWriteWithEviction)->Unit(benchmark::kMillisecond);

// A hostile reply: one line of nothing but '<', which once took quadratic time.
void BM_StripWordTagsOpenBrackets(benchmark::State& state) {
    const std::string text = "[00:01.00]" + std::string(static_cast<std::size_t>(state.range(0)), '<');
    for (auto _ : state) {
        LyricsDocument document = LRCParser::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StripWordTagsOpenBrackets)->Arg(200 * 1024)->Arg(800 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
