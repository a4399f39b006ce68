// The Home tab's rules that run on every re-render: the two newest of a full
// clipboard history (200 entries, one of them a large text), and the lyric
// lines of a long synced song at each 0.25 s tick.

#include "core/home/HomeClipboardPreview.hpp"
#include "core/home/HomeLyricSnippet.hpp"
#include "core/home/KeloUserShortcuts.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelo;

std::vector<ClipboardItem> history(std::size_t count, bool withLargeText) {
    const Date now = currentDate();
    std::vector<ClipboardItem> items;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = i % 7 == 0 ? "#ff80" + std::to_string(10 + i % 90) : "linha " + std::to_string(i);
        if (withLargeText && i == 0) {
            while (text.size() < 1000000) text += "\numa linha qualquer do texto copiado, com acentos: ação";
        }
        // Entries are copied two by two at the same second, so ties are broken by id.
        ClipboardItem item(UUID::random(), ClipboardContent::text(std::move(text)),
                           now - std::chrono::seconds(static_cast<std::int64_t>(i / 2 * 30)), std::nullopt,
                           std::nullopt, i % 10 == 0, ClipboardOrigin::copy);
        items.push_back(std::move(item));
    }
    return items;
}

void BM_LatestClipboardRows(benchmark::State& state) {
    const auto items = history(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(HomeClipboardPreview::latest(items, 2));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}
// 200 short entries; 200 with the newest a 1 MB text.
BENCHMARK(BM_LatestClipboardRows)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

void BM_SyncedSnippetTick(benchmark::State& state) {
    LyricsDocument document;
    document.isSynced = true;
    for (int i = 0; i < 400; ++i) document.lines.push_back({i * 2.5, i % 9 == 0 ? "" : "verso " + std::to_string(i)});
    NowPlayingTrack track;
    track.title = "T";
    track.isPlaying = true;
    track.duration = 1000;
    track.elapsedAtReference = 500;
    track.referenceDate = currentDate();
    for (auto _ : state) {
        const double position = HomeLyricSnippet::syncedPosition(track, currentDate(), 1500);
        benchmark::DoNotOptimize(HomeLyricSnippet::synced(document, position));
    }
}
BENCHMARK(BM_SyncedSnippetTick)->Unit(benchmark::kMicrosecond);

void BM_DecodeStoredShortcuts(benchmark::State& state) {
    std::vector<KeloShortcut> list;
    for (int i = 0; i < 50; ++i) {
        list.push_back(*KeloUserShortcuts::make(
            "Atalho " + std::to_string(i), "site" + std::to_string(i) + ".exemplo.com/a", KeloUserShortcuts::newID()));
    }
    const auto stored = KeloUserShortcuts::encode(list);
    for (auto _ : state) benchmark::DoNotOptimize(KeloUserShortcuts::decode(stored));
}
BENCHMARK(BM_DecodeStoredShortcuts)->Unit(benchmark::kMicrosecond);

}  // namespace
