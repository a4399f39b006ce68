// The Safari source's work per scan on this side of the Apple Events: reading a
// tab-list reply of 500 tabs, and turning 12 tab readings into sources.
#include "core/nowplaying/SafariReadingParser.hpp"
#include "core/nowplaying/SafariTabListParser.hpp"
#include "core/nowplaying/SafariTabTracker.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Fixed instant for the tracker; the timed scan runs 5 seconds after it.
const kelo::Date kNow{std::chrono::seconds(1'800'000'000)};

// 500 records over 10 windows; every fourth tab on an allowed site.
std::string tabListReply() {
    // The records cycle through these four addresses by i % 4.
    static const char* const kAddresses[] = {
        "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL1234567890abcdef&index=3",
        "https://github.com/example/project/pull/1234/files#diff-0123456789abcdef",
        "https://mail.example.com/mail/u/0/#inbox/FMfcgzGxyz1234567890",
        "https://docs.example.org/guide/getting-started/installation?version=2",
    };
    std::string reply;
    // Each record is window id, tab index and address, split by \x1F and ended by \x1E. The window
    // is 1000 + i / 50 and the tab is i % 50 + 1, so the 500 records span windows 1000–1009 with
    // tabs 1–50 each. For example, i = 73 gives window 1001, tab 24 and the second address.
    for (int i = 0; i < 500; ++i) {
        reply += std::to_string(1000 + i / 50);
        reply += '\x1F';
        reply += std::to_string(i % 50 + 1);
        reply += '\x1F';
        reply += kAddresses[i % 4];
        reply += '\x1E';
    }
    return reply;
}

void BM_TabListParse500(benchmark::State& state) {
    const std::string reply = tabListReply();
    const kelo::SafariHostPolicy policy = kelo::SafariHostPolicy::standard();
    for (auto _ : state) {
        // The stats cover every record, while the parse stops at the limit of 12 references.
        auto stats = kelo::SafariTabListParser::stats(reply, policy);
        auto refs = kelo::SafariTabListParser::parse(reply, policy, 12);
        benchmark::DoNotOptimize(stats);
        benchmark::DoNotOptimize(refs);
    }
    state.SetLabel("stats + parse, " + std::to_string(reply.size()) + " bytes");
}
BENCHMARK(BM_TabListParse500)->Unit(benchmark::kMicrosecond);

// The tab list alone, without the limit: every allowed record becomes a reference.
void BM_TabListParse500NoLimit(benchmark::State& state) {
    const std::string reply = tabListReply();
    const kelo::SafariHostPolicy policy = kelo::SafariHostPolicy::standard();
    // A limit of 500 equals the record count, so the cap never cuts the result.
    for (auto _ : state) benchmark::DoNotOptimize(kelo::SafariTabListParser::parse(reply, policy, 500));
}
BENCHMARK(BM_TabListParse500NoLimit)->Unit(benchmark::kMicrosecond);

std::vector<kelo::SafariTabReading> readings(kelo::SafariTabPlayback playback) {
    std::vector<kelo::SafariTabReading> out;
    // The window is 1000 + i / 4 and the tab is i % 4 + 1, so the 12 readings fill windows
    // 1000–1002 with four tabs each; even indices are on youtube and odd on soundcloud. For
    // example, i = 5 gives window 1001, tab 2, soundcloud.com.
    for (int i = 0; i < 12; ++i) {
        out.push_back({{1000 + i / 4, i % 4 + 1, i % 2 == 0 ? "www.youtube.com" : "soundcloud.com"},
                       playback,
                       "Título da faixa número " + std::to_string(i) + " (ao vivo, versão estendida)",
                       "Artista " + std::to_string(i)});
    }
    return out;
}

// A steady scan: the same 12 tabs, half playing, half paused within the retention.
void BM_TrackerUpdate12(benchmark::State& state) {
    kelo::SafariTabTracker tracker(600);
    auto scan = readings(kelo::SafariTabPlayback::playing);
    (void)tracker.update(scan, kNow);
    // The odd indices pause, which gives 6 of the 12.
    for (std::size_t i = 1; i < scan.size(); i += 2) scan[i].playback = kelo::SafariTabPlayback::paused;
    for (auto _ : state) benchmark::DoNotOptimize(tracker.update(scan, kNow + std::chrono::seconds(5)));
}
BENCHMARK(BM_TrackerUpdate12)->Unit(benchmark::kMicrosecond);

void BM_ReadingParse(benchmark::State& state) {
    const std::string reply = R"({"m":2,"p":true,"t":"Título da faixa (ao vivo) — versão estendida","a":"Artista"})";
    for (auto _ : state) benchmark::DoNotOptimize(kelo::SafariReadingParser::parse(reply));
}
BENCHMARK(BM_ReadingParse)->Unit(benchmark::kMicrosecond);

}  // namespace
