// One Cursor reading over the real transport: curl over TLS (a full handshake
// each time, as each load has its own transfer handle) to the loopback server
// answering for the service's domain, the redirect check and the parse.
// Reports the median and 99th percentile of a round trip, the parse alone,
// and the memory a reading takes.
#include "core/cursor/CursorUsageFetch.hpp"
#include "core/cursor/CursorUsageParser.hpp"
#include "HeapAccounting.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <QCoreApplication>
#include <vector>

namespace {

using namespace kelo;
using namespace kelo::bench;
using testing::LoopbackHTTPServer;

// The same compact reply is returned by the handler for every request and is parsed alone by the
// second benchmark, so the parse can be set apart from the rest of the round trip.
const std::string kReply =
    R"({"billingCycleStart":"2024-05-01T00:00:00.000Z","billingCycleEnd":"2024-06-01T00:00:00.000Z",)"
    R"("membershipType":"pro","isUnlimited":false,"individualUsage":{"plan":{"enabled":true,)"
    R"("used":312,"limit":500,"autoPercentUsed":4.5,"apiPercentUsed":12.25,"totalPercentUsed":62.4},)"
    R"("onDemand":{"enabled":true,"used":1234,"limit":5000}},"teamUsage":{}})";

// Takes the values by copy, so sorting leaves the caller's samples alone, and picks the nearest
// rank: with 300 samples, p = 0.99 gives 0.99 × 299 + 0.5 = 296.51, index 296, and p = 0.5 gives
// 150; no samples give 0, and the clamp keeps a p above 1 inside the vector.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_CursorFetchTLS(benchmark::State& state) {
    // The server speaks TLS and answers for the service's domain; when it cannot listen, the
    // benchmark skips with the server's own failure text instead of timing nothing.
    LoopbackHTTPServer server(LoopbackHTTPServer::Scheme::https, {"cursor.com"});
    if (!server.isListening()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    server.setHandler([](const auto&) { return LoopbackHTTPServer::Reply::json(200, kReply); });
    // The loader takes its options from the server, which is how curl is pointed at the loopback
    // server.
    CurlHTTPLoader loader(server.loaderOptions());
    std::vector<double> micros;
    std::int64_t peak = 0;
    // Bytes malloc holds in use before any reading; the growth after the loop, divided by the
    // number of readings, gives what each reading keeps. For example, 30 000 bytes more after 300
    // readings is 100 bytes per request.
    const std::size_t mallocBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        const std::int64_t baseline = startPeak();
        const auto start = std::chrono::steady_clock::now();
        auto result = CursorUsageFetch::fetch(loader, "bench.Session-1");
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // Only the largest peak of any single reading is kept, not a sum.
        peak = std::max(peak, peakBytesSince(baseline));
        // A failed reading ends the whole run before the counters are set, so no figures come from
        // failed readings.
        if (!std::holds_alternative<CursorUsage>(result.outcome)) {
            state.SkipWithError("reading failed");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    const auto retained = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(mallocBefore);
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["new_peak_kB"] = static_cast<double>(peak) / 1e3;
    state.counters["malloc_kept_B_per_req"] = retained / static_cast<double>(micros.size());
}
// A fixed 300 readings gives the 99th percentile real samples to rest on; real time counts the
// waits on the network and the server, which are not this thread's CPU time.
BENCHMARK(BM_CursorFetchTLS)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CursorParseOfTheReply(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CursorUsageParser::parse(kReply));
}
BENCHMARK(BM_CursorParseOfTheReply)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Made before the benchmarks start and alive until main returns, so it outlives every
    // benchmark.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
