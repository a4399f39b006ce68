// The focus-sound noise on the audio thread's budget: one second of 44.1 kHz
// stereo per kind, with the operator new calls made while filling (the audio
// thread may make none); a million engine ticks over a fake clock; the
// largest shipped loop decoded (time, heap and resident memory); a second of
// the output's write callback for noise and for a loop; and the refusal of a
// file one frame too long, which must allocate nothing.
#include "core/pomodoro/NoiseGenerator.hpp"
#include "core/pomodoro/PomodoroEngine.hpp"
#include "Kelo/platform/SoundFile.hpp"
#include "Kelo/pomodoro/FocusSoundSources.hpp"

#include "HeapAccounting.hpp"
#include "ProcessStats.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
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

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::byte> asBytes(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

// The 60 s forest loop, the largest Kelo ships.
void BM_DecodeLargestLoop(benchmark::State& state) {
    const std::string bytes = readFile(KELO_SOUNDS_DIR "/floresta-vento.ogg");
    if (bytes.empty()) {
        state.SkipWithError("floresta-vento.ogg was not made");
        return;
    }
    std::int64_t heapPeak = 0;
    std::size_t residentGrowth = 0;
    for (auto _ : state) {
        const std::size_t residentBefore = residentBytes();
        const std::int64_t liveBefore = heapLiveBytes();
        heap::peakBytes.store(liveBefore);
        auto result = SoundFile::decode(asBytes(bytes));
        heapPeak = std::max(heapPeak, heap::peakBytes.load() - liveBefore);
        residentGrowth = std::max(residentGrowth, residentBytes() - std::min(residentBytes(), residentBefore));
        benchmark::DoNotOptimize(result.sound->samples.get());
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["heap_peak_MB"] = static_cast<double>(heapPeak) / 1e6;
    state.counters["resident_growth_MB"] = static_cast<double>(residentGrowth) / 1e6;
}
BENCHMARK(BM_DecodeLargestLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// One second of 44.1 kHz stereo through the renderer the write callback runs
// (source, then gain), in blocks of 1024 frames: 0 noise, 1 a decoded loop.
void BM_WriteCallbackOneSecond(benchmark::State& state) {
    std::shared_ptr<AudioSource> source;
    if (state.range(0) == 0) {
        state.SetLabel("noise");
        source = std::make_shared<NoiseSource>(NoiseKind::pink, 2);
    } else {
        state.SetLabel("loop");
        auto sound = std::make_shared<DecodedSound>();
        sound->sampleRate = 44'100;
        sound->channels = 2;
        sound->frames = 44'100 * 3 + 17;
        sound->samples = std::make_unique<float[]>(static_cast<std::size_t>(sound->frames) * 2);
        source = std::make_shared<BufferSource>(std::move(sound), true);
    }
    AudioRenderer renderer(source);
    renderer.setGain(0.5f);
    std::vector<float> block(1024 * 2);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = heapAllocationCount();
        for (int frames = 0; frames < 44'100; frames += 1024) renderer.render(block);
        allocations += heapAllocationCount() - before;
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    // Share of one core per second of sound.
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteCallbackOneSecond)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// A WAV file of 20,000,001 one-byte frames: refused before any sample buffer exists.
void BM_RefuseOneFrameTooMany(benchmark::State& state) {
    constexpr std::uint32_t frames = 20'000'001;
    std::string file(44 + frames, '\x80');
    auto put = [&file](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    file.replace(0, 4, "RIFF");
    put(4, 36 + frames, 4);
    file.replace(8, 8, "WAVEfmt ");
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 8'000, 4);
    put(28, 8'000, 4);
    put(32, 1, 2);
    put(34, 8, 2);
    file.replace(36, 4, "data");
    put(40, frames, 4);
    std::int64_t allocations = 0;
    std::int64_t heapPeak = 0;
    for (auto _ : state) {
        const std::int64_t before = heapAllocationCount();
        const std::int64_t liveBefore = heapLiveBytes();
        heap::peakBytes.store(liveBefore);
        auto result = SoundFile::decode(asBytes(file));
        if (result.sound) state.SkipWithError("accepted");
        allocations += heapAllocationCount() - before;
        heapPeak = std::max(heapPeak, heap::peakBytes.load() - liveBefore);
        benchmark::DoNotOptimize(result.failure.data());
    }
    // The failure text is the only allocation.
    state.counters["allocations_per_call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["heap_peak_bytes"] = static_cast<double>(heapPeak);
}
BENCHMARK(BM_RefuseOneFrameTooMany)->Unit(benchmark::kMicrosecond);

}  // namespace
