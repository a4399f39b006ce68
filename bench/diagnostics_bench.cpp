// The shared log under contention: each thread logs short lines, a few of them errors.
#include "core/diagnostics/DiagnosticsLog.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Built on first call and shared by every benchmark thread, so the eight-thread case measures
// contention on one log.
kelo::DiagnosticsLog& sharedLog() {
    static kelo::DiagnosticsLog log(200, 30);
    return log;
}

void BM_LogFromThreads(benchmark::State& state) {
    // The thread index goes at the end, so each thread writes a different line.
    const std::string message =
        "painel aberto (hover) na tela Built-in #1-2-3 \u2014 " + std::to_string(state.thread_index());
    std::size_t i = 0;
    for (auto _ : state) {
        // The counter is incremented before the test, so iterations 20, 40, … log an error and the
        // other 19 of every 20 log a plain line.
        if (++i % 20 == 0) {
            sharedLog().error("casca", message);
        } else {
            sharedLog().log("casca", message);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_LogFromThreads)->Threads(1)->Threads(8)->UseRealTime();

void BM_SanitizeLongMessage(benchmark::State& state) {
    const std::string message(2000, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(kelo::DiagnosticsLog::sanitize(message));
}
BENCHMARK(BM_SanitizeLongMessage);

}  // namespace
