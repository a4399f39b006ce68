// The meeting rules on large or hostile calendar text: the link finder over a
// megabyte of notes, with and without links, and over runs of host
// characters after "https://" (the Zoom pattern's host run is bounded, so the
// cost stays linear in the text); planning and diffing 500 meetings; cutting a
// 10 KB title.

#include "core/agenda/MeetingAlertPlanner.hpp"
#include "core/agenda/MeetingLinkFinder.hpp"
#include "core/agenda/MeetingTitleTruncator.hpp"
#include "core/text/NumberText.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kelo;

constexpr std::size_t kMB = std::size_t{1} << 20;

std::string prose(std::size_t size, bool withLinks) {
    std::string text;
    int n = 0;
    while (text.size() < size) {
        text += "Pauta: revisar as metas do trimestre, ação nº " + text::formatInteger(n) +
                "; ver https://example.com/docs/pauta?id=42 e o e-mail de ontem (anexo).\n";
        if (withLinks && n % 16 == 0) {
            text += "Entrar: https://acme.zoom.us/j/" + text::formatInteger(81234567890 + n) + "?pwd=abc.\n";
        }
        ++n;
    }
    return text;
}

void runFind(benchmark::State& state, const std::string& notes) {
    const std::vector<EventField> fields = {{"url", std::nullopt}, {"notes", notes}};
    for (auto _ : state) benchmark::DoNotOptimize(MeetingLinkFinder::find(fields));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * notes.size()));
}

void BM_FindInNotes(benchmark::State& state) {
    runFind(state, prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0));
}
// 256 KB and 1 MB, without and with links (a distinct one every ~2 KB).
BENCHMARK(BM_FindInNotes)
    ->Args({256 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({256 << 10, 1})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

void BM_FindInHostRuns(benchmark::State& state) {
    // A megabyte of "https://" each followed by a run of host characters that never reaches Zoom's domain.
    const auto run = static_cast<std::size_t>(state.range(0));
    std::string notes;
    while (notes.size() < kMB) notes += "https://" + std::string(run, 'a') + " ";
    runFind(state, notes);
}
// Runs of 64 characters, 4 KB, and one run of a whole megabyte.
BENCHMARK(BM_FindInHostRuns)->Arg(64)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

std::vector<MeetingSample> meetings(std::size_t count, Date now) {
    std::vector<MeetingSample> samples;
    for (std::size_t i = 0; i < count; ++i) {
        MeetingSample s;
        s.id = "evento-" + text::formatUnsigned(i);
        s.title = "Reunião de acompanhamento " + text::formatUnsigned(i % 37);
        s.start = now + std::chrono::minutes(10 + static_cast<int>(i) * 5);
        s.end = s.start + std::chrono::minutes(30);
        s.attendance = MeetingAttendance::accepted;
        s.link = MeetingLink{MeetingProvider::googleMeet, "https://meet.google.com/abc-defg-hij", "notes"};
        samples.push_back(std::move(s));
    }
    return samples;
}

void BM_PlanAndDiff(benchmark::State& state) {
    const Date now = Date(std::chrono::seconds(1741608000));
    const auto samples = meetings(static_cast<std::size_t>(state.range(0)), now);
    // What the system holds: last tick's plan, with one title since changed, and another feature's request.
    std::vector<std::string> pending = {"kelo.pomodoro.phase-end"};
    for (const auto& alert : MeetingAlertPlanner::plan(samples, now, 5, MeetingAlertPlanner::defaultMaxPending,
                                                       MeetingAlertPlanner::defaultHorizon)) {
        pending.push_back(alert.identifier);
    }
    auto changed = samples;
    changed[3].title += " (remarcada)";
    for (auto _ : state) {
        const auto plan = MeetingAlertPlanner::plan(changed, now, 5, MeetingAlertPlanner::defaultMaxPending,
                                                    MeetingAlertPlanner::defaultHorizon);
        benchmark::DoNotOptimize(MeetingAlertPlanner::diff(pending, plan));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}
BENCHMARK(BM_PlanAndDiff)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_TruncateTitle(benchmark::State& state) {
    std::string title;
    while (title.size() < 10 * 1024) title += "  Revisão\u00a0de arquitetura \U0001F1E7\U0001F1F7 e\u0301 ";
    for (auto _ : state) benchmark::DoNotOptimize(MeetingTitleTruncator::truncate(title, 40));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * title.size()));
}
BENCHMARK(BM_TruncateTitle)->Unit(benchmark::kMicrosecond);

}  // namespace
