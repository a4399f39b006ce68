// The clipboard rules that run often: one look of the screenshot watcher at
// a crowded capture folder (every 0.5 s while a capture settles), the facts
// line of the 200 rows a full history shows (one shared age formatter), and
// the drag file name of a 10 MB text (only its first line is read).

#include "core/clipboard/CaptureWatchState.hpp"
#include "core/clipboard/ClipboardDrag.hpp"
#include "core/clipboard/ClipboardRowPresentation.hpp"
#include "core/text/RelativeDateFormatter.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kelo;

// A folder of `count` files already there, plus one new screenshot that never settles.
void BM_CaptureLook(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<CaptureEntry> listing;
    std::vector<std::string> existing;
    for (std::size_t i = 0; i < count; ++i) {
        listing.push_back({"Screenshot " + std::to_string(i) + ".png", 100000});
        existing.push_back(listing.back().name);
    }
    listing.push_back({"Screenshot novo.png", 0});
    CaptureWatchState watch(1 << 30, std::nullopt);
    watch.seed(existing);
    for (auto _ : state) benchmark::DoNotOptimize(watch.tick(listing));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * listing.size()));
}
BENCHMARK(BM_CaptureLook)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_RowFactsLines(benchmark::State& state) {
    const Date now = currentDate();
    const text::RelativeDateFormatter ages("pt_BR", "America/Sao_Paulo");
    std::vector<ClipboardItem> items;
    for (int i = 0; i < 200; ++i) {
        ClipboardItem item(UUID::random(), ClipboardContent::text("linha " + std::to_string(i)),
                           now - std::chrono::minutes(i * 37), std::nullopt, std::string("Firefox"), false,
                           ClipboardOrigin::copy);
        item.copyCount = i % 3 + 1;
        items.push_back(std::move(item));
    }
    for (auto _ : state) {
        for (const auto& item : items) {
            benchmark::DoNotOptimize(ClipboardRowPresentation::metaText(item, false, now, ages));
            benchmark::DoNotOptimize(ClipboardRowPresentation::leading(item, false));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_RowFactsLines)->Unit(benchmark::kMicrosecond);

void BM_DragNameOfLargeText(benchmark::State& state) {
    std::string text = "Relatório: 2024/05 (final)?\n";
    while (text.size() < 10000000) text += "uma linha qualquer do relatório, com acentos e números 123\n";
    for (auto _ : state) benchmark::DoNotOptimize(ClipboardDrag::textFileName(text));
}
BENCHMARK(BM_DragNameOfLargeText)->Unit(benchmark::kMicrosecond);

}  // namespace
