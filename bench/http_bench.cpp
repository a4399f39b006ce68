// One request through the HTTP transport to the loopback server: the cost of a
// fresh connection, the exchange and the hand-over, plain and over TLS (a full
// handshake each time, as each load has its own transfer handle).
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <benchmark/benchmark.h>
#include <QCoreApplication>

namespace {

using namespace kelo;
using testing::LoopbackHTTPServer;

// Shared by the plain and TLS cases. If the server failed to listen, the run is skipped and the
// server's own failure text is reported.
void runRequests(benchmark::State& state, LoopbackHTTPServer& server, CurlHTTPLoader& loader, const std::string& url) {
    if (!server.isListening()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    // The handler captures body by reference, and it stays valid because the loop runs inside this
    // function.
    const std::string body(static_cast<std::size_t>(state.range(0)), 'x');
    server.setHandler([&body](const auto&) { return LoopbackHTTPServer::Reply::json(200, body); });
    HTTPRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "Kelo/0.1.0 (bench)"}, {"Accept", "application/json"}};
    request.idleTimeoutSeconds = 8;
    request.totalTimeoutSeconds = 20;
    // The 2 MiB cap is well above the largest body (20000 bytes), so the limit never cuts a reply.
    request.maxBodyBytes = 2 * 1024 * 1024;
    for (auto _ : state) {
        auto result = loader.load(request);
        // A missing result, or a body of a different length from the one sent, ends the benchmark
        // with an error rather than timing a failure.
        if (!result || result->body.size() != body.size()) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(result->body.data());
    }
}

void BM_LoopbackRequest(benchmark::State& state) {
    LoopbackHTTPServer server;
    CurlHTTPLoader loader;
    runRequests(state, server, loader, server.url("/api/get?track_name=x&artist_name=y"));
}
BENCHMARK(BM_LoopbackRequest)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoopbackRequestTLS(benchmark::State& state) {
    // The loader is built from the server's own options, and the URL uses the name given to the
    // server in place of server.url.
    LoopbackHTTPServer server(LoopbackHTTPServer::Scheme::https, {"lyrics.test"});
    CurlHTTPLoader loader(server.loaderOptions());
    runRequests(state, server, loader, "https://lyrics.test/api/get?track_name=x&artist_name=y");
}
BENCHMARK(BM_LoopbackRequestTLS)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A QCoreApplication exists for the whole run, before any benchmark builds a server or loader.
    // This custom main takes the place of the library's default one.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
