// The focus-sound noise on the audio thread's budget: one second of 44.1 kHz
// stereo per kind, with the operator new calls made while filling (the audio
// thread may make none); and a million engine ticks over a fake clock.
#include "core/pomodoro/NoiseGenerator.hpp"
#include "core/pomodoro/PomodoroEngine.hpp"

#include "HeapAccounting.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace kelo;
using namespace kelo::bench;

constexpr std::size_t kOneSecondStereo = 44'100 * 2;

void BM_NoiseFillOneSecond(benchmark::State& state) {
    const auto kind = allNoiseKinds[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(toString(kind));
    NoiseGenerator generator(kind, 42);
    std::vector<float> buffer(kOneSecondStereo);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = heapAllocationCount();
        generator.fill(buffer);
        allocations += heapAllocationCount() - before;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
    state.counters["allocations"] = static_cast<double>(allocations);
    // Seconds of sound made per second of work.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NoiseFillOneSecond)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A million one-second ticks with auto-start on: the phases keep ending, as in a long day.
void BM_EngineMillionTicks(benchmark::State& state) {
    Date now = *dateFromSecondsSince1970(1'700'000'000);
    PomodoroSettings settings;
    settings.autoStartNext = true;
    std::int64_t events = 0;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        PomodoroEngine engine(settings, [&now] { return now; });
        engine.start();
        const std::int64_t before = heapAllocationCount();
        for (int i = 0; i < 1'000'000; ++i) {
            now += std::chrono::seconds(1);
            if (engine.tick()) ++events;
        }
        allocations += heapAllocationCount() - before;
        benchmark::DoNotOptimize(engine.remaining());
    }
    state.counters["phase_ends"] = static_cast<double>(events) / static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_EngineMillionTicks)->Unit(benchmark::kMillisecond);

}  // namespace
