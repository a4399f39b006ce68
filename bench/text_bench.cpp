// Grapheme counting and folding over a 200 KB text of mixed scripts.
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Appends the six pieces in turn until the text reaches at least `bytes`, so it can overshoot by
// up to one piece; the pieces mix precomposed and combining accents, a regional-indicator pair, a
// zero-width-joined emoji sequence and a CRLF line end.
std::string sampleText(std::size_t bytes) {
    const std::string pieces[] = {"Ação rápida ",          "e\u0301 decomposto ",
                                  "\U0001F1E7\U0001F1F7 ", "\U0001F468\u200D\U0001F469\u200D\U0001F467 ",
                                  "plain ascii words ",    "\r\n"};
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += pieces[i % std::size(pieces)];
    return text;
}

const std::string& text200k() {
    // Built once, on the first call, and shared by all three benchmarks, so building it never
    // falls inside their timing.
    static const std::string text = sampleText(200 * 1024);
    return text;
}

void BM_GraphemeCount(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kelo::text::graphemeCount(text200k()));
    // The text's size times the iteration count gives the library its bytes-per-second rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text200k().size()));
}
BENCHMARK(BM_GraphemeCount)->Unit(benchmark::kMillisecond);

void BM_TruncateTo300(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kelo::text::truncated(text200k(), 300));
}
BENCHMARK(BM_TruncateTo300)->Unit(benchmark::kMicrosecond);

void BM_Folded(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kelo::text::folded(text200k()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text200k().size()));
}
BENCHMARK(BM_Folded)->Unit(benchmark::kMillisecond);

}  // namespace
