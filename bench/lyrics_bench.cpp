#include "core/lyrics/LRCLIBMatcher.hpp"
#include "core/lyrics/LRCParser.hpp"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <random>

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

}  // namespace
