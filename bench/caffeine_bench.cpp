// Keep-awake: the 1 s tick step (controller tick + refresh) and the longest
// main-thread stall of turnOn when the screen locker never answers.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/platform/DesktopPowerAssertions.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/platform/testing/FakePowerAssertions.hpp"
#include "Kelo/testing/InhibitorServices.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace kelo {
namespace {

void BM_CaffeineTickStep(benchmark::State& state) {
    MemoryDataStore store;
    ToolsSettingsModel tools(store);
    FakePowerAssertions provider;
    Date clock = currentDate();
    ManualScheduler scheduler;
    DiagnosticsLog log(200, 30);
    CaffeineModel model({tools, provider, [&] { return clock; }, scheduler, log, nullptr});
    model.setModuleEnabled(true);
    int told = 0;
    model.onStateChanged = [&](bool, const std::optional<std::string>&) { ++told; };
    model.turnOn(CaffeineDuration::hours2);
    for (auto _ : state) {
        // One second of the period: the job the scheduler runs.
        clock += std::chrono::seconds(1);
        scheduler.advance(1.0);
        if (!model.isOn()) model.turnOn(CaffeineDuration::hours2);
    }
    benchmark::DoNotOptimize(told);
}
BENCHMARK(BM_CaffeineTickStep);

// A ScreenSaver service that never answers: each turnOn blocks the caller
// for at most the provider's bound (reported as the iteration time).
void BM_CaffeineTurnOnWithAHungLocker(benchmark::State& state) {
    testing::PrivateBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError("no private D-Bus");
        return;
    }
    testing::InhibitorService hung(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                   testing::InhibitorService::Answer::never);
    DesktopPowerAssertions power({std::make_shared<SessionBus>(bus.connect("kelo")), nullptr, false});
    MemoryDataStore store;
    ToolsSettingsModel tools(store);
    ManualScheduler scheduler;
    DiagnosticsLog log(200, 30);
    CaffeineModel model({tools, power, currentDate, scheduler, log, nullptr});
    model.setModuleEnabled(true);
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model.turnOn(CaffeineDuration::minutes60);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (model.isOn()) model.toggle();
    }
    state.counters["longestStallSeconds"] = longest;
}
BENCHMARK(BM_CaffeineTurnOnWithAHungLocker)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo
