// The Apple Event queue answers a permission question from the worker. While
// a player's back-off window is open the answer (-1712) comes without asking
// anyone: the goal is a round trip under 1 ms from the caller to its
// completion. For comparison, a question the backend answers at once, which
// costs a probe thread each time.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/platform/testing/FakeScriptBackend.hpp"

#include <benchmark/benchmark.h>
#include <future>

namespace {

using namespace kelo;

constexpr const char* spotify = "com.spotify.client";

// Runs completions at once on the posting thread: the measure is the queue's own.
class DirectExecutor final : public MainExecutor {
public:
    void post(std::function<void()> job) override { job(); }
    bool isMainThread() const override { return true; }
};

std::int32_t askAndWait(AppleEventQueue& queue) {
    std::promise<std::int32_t> answer;
    auto status = answer.get_future();
    queue.checkPermission(spotify, false, [&](std::int32_t s) { answer.set_value(s); });
    return status.get();
}

void BM_ProbeInsideTheBackOffWindow(benchmark::State& state) {
    auto backend = std::make_shared<FakeScriptBackend>();
    backend->setRunning(spotify, true);
    backend->blockPermissions();
    DirectExecutor main;
    DiagnosticsLog log(200, 30);
    AppleEventQueue queue(backend, main, log, currentDate, {0.05, 0.05});
    if (askAndWait(queue) != AutomationStatusCode::probeTimedOut) state.SkipWithError("no back-off window");
    for (auto _ : state) { benchmark::DoNotOptimize(askAndWait(queue)); }
    backend->release();
}
BENCHMARK(BM_ProbeInsideTheBackOffWindow)->Unit(benchmark::kMicrosecond);

void BM_ProbeAnsweredAtOnce(benchmark::State& state) {
    auto backend = std::make_shared<FakeScriptBackend>();
    backend->setRunning(spotify, true);
    DirectExecutor main;
    DiagnosticsLog log(200, 30);
    AppleEventQueue queue(backend, main, log);
    for (auto _ : state) { benchmark::DoNotOptimize(askAndWait(queue)); }
}
BENCHMARK(BM_ProbeAnsweredAtOnce)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
