// The clipboard history at its largest: 200 texts of 200 KB. Saving (encode,
// seal, atomic write), loading (read, open, decode), recording into the full
// history, and the per-keystroke filter with and without the fold cache.
// "peak_MB" is the most heap the measured call held above what was live
// before it, counted by the allocation hooks below.

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardFilter.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/text/Folding.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <random>

#include "HeapAccounting.hpp"
#include "ProcessStats.hpp"

namespace {

using namespace kelo;
using namespace kelo::bench;
namespace fs = std::filesystem;

const Date kNow = Date(std::chrono::seconds(1740830400));

// Prose of `bytes` bytes with accents, line breaks and a marker word that
// only this text holds, so a query can find exactly one entry.
std::string makeText(std::size_t bytes, unsigned seed) {
    static const char* const words[] = {"canção",    "relatório", "reunião", "amanhã", "código", "função",
                                        "histórico", "área",      "texto",   "linha",  "janela", "botão"};
    std::mt19937 random(seed);
    std::string text = "entrada" + std::to_string(seed) + " ";
    while (text.size() < bytes) {
        text += words[random() % 12];
        text += random() % 11 == 0 ? "\n" : " ";
    }
    text.resize(bytes);
    // Never end inside a multi-byte character.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    return text;
}

ClipboardHistory makeHistory(int count, std::size_t bytes, ClipboardPolicy policy = ClipboardPolicy()) {
    std::vector<ClipboardItem> items;
    for (int i = 0; i < count; ++i) {
        items.emplace_back(UUID::random(), ClipboardContent::text(makeText(bytes, static_cast<unsigned>(i))), kNow,
                           "org.gnome.TextEditor", "Editor de Texto", i % 20 == 0, ClipboardOrigin::copy);
    }
    return ClipboardHistory(std::move(policy), std::move(items));
}

ClipboardPolicy roomyPolicy() {
    ClipboardPolicy policy;
    policy.maxTextCharacters = 20000000;
    policy.maxItemBytes = 20000000;
    return policy;
}

class TemporaryStore {
public:
    TemporaryStore() {
        char pattern[] = "/tmp/kelo-clipboard-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        store_ = std::make_unique<ClipboardStore>(root_ / "Clipboard", std::make_shared<AESGCMCipher>(Bytes(32, 7)));
    }
    ~TemporaryStore() { fs::remove_all(root_); }
    ClipboardStore& store() { return *store_; }

private:
    fs::path root_;
    std::unique_ptr<ClipboardStore> store_;
};

// Arguments: number of texts, kilobytes each.
void BM_SaveHistory(benchmark::State& state) {
    const auto history =
        makeHistory(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)) * 1000, roomyPolicy());
    const ClipboardSnapshot snapshot(history, kNow);
    TemporaryStore temporary;
    double peak = 0;
    for (auto _ : state) {
        const auto baseline = startPeak();
        const auto saved = temporary.store().saveHistory(snapshot);
        peak = std::max(peak, peakMegabytesSince(baseline));
        if (!saved) state.SkipWithError(saved.error().c_str());
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(temporary.store().historyFile())) / 1e6;
}
BENCHMARK(BM_SaveHistory)->Args({200, 200})->Args({5, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadHistory(benchmark::State& state) {
    const auto history =
        makeHistory(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)) * 1000, roomyPolicy());
    TemporaryStore temporary;
    (void)temporary.store().saveHistory(ClipboardSnapshot(history, kNow));
    double peak = 0;
    for (auto _ : state) {
        const auto baseline = startPeak();
        auto load = temporary.store().loadHistory();
        peak = std::max(peak, peakMegabytesSince(baseline));
        if (load.kind != ClipboardStoreLoad::Kind::loaded) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(load);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LoadHistory)->Args({200, 200})->Args({5, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory a loaded history of 200 × 190 KB costs: how much this
// process's RSS grows across the load, beside the bytes of the texts it holds
// ("history_MB"), and with the search folds warmed. Run it alone (--benchmark_filter=Resident): earlier cases
// leave freed heap behind that the load would reuse unseen.
void BM_ResidentAfterLoad(benchmark::State& state) {
    TemporaryStore temporary;
    double history = 0;
    {
        const auto made = makeHistory(200, 190000, roomyPolicy());
        for (const auto& item : made.items) history += static_cast<double>(item.content.asText()->size()) / 1e6;
        (void)temporary.store().saveHistory(ClipboardSnapshot(made, kNow));
    }
    for (auto _ : state) {
        ::malloc_trim(0);
        const auto before = residentBytes();
        auto load = temporary.store().loadHistory();
        const auto after = residentBytes();
        if (load.kind != ClipboardStoreLoad::Kind::loaded) {
            state.SkipWithError("not loaded");
            break;
        }
        state.counters["rss_growth_MB"] = (static_cast<double>(after) - static_cast<double>(before)) / 1e6;
        // The search folds the model warms after every load, on top.
        ClipboardFoldCache folds;
        folds.warm(load.snapshot->items);
        state.counters["rss_with_folds_MB"] =
            (static_cast<double>(residentBytes()) - static_cast<double>(before)) / 1e6;
        benchmark::DoNotOptimize(load);
        benchmark::DoNotOptimize(folds);
    }
    state.counters["history_MB"] = history;
}
BENCHMARK(BM_ResidentAfterLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floors the two above are measured against, over the same JSON bytes:
// 0, one copy into fresh memory (what the loaded texts cost at least);
// 1, AES-GCM seal and open of the whole, as the store did before;
// 2, AES-GCM seal of it in 512 KB pieces into one reused buffer (no JSON, no file).
void BM_FloorCopyAndCipher(benchmark::State& state) {
    const auto history =
        makeHistory(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)) * 1000, roomyPolicy());
    const std::string json = *ClipboardSnapshot(history, kNow).encoded();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
    const AESGCMCipher cipher(Bytes(32, 7));
    const auto mode = state.range(2);
    Bytes piece;
    piece.reserve(512 * 1024 + 64);
    for (auto _ : state) {
        if (mode == 0) {
            std::string copy(json);
            benchmark::DoNotOptimize(copy.data());
        } else if (mode == 1) {
            auto sealed = cipher.seal(bytes);
            auto opened = cipher.open(*sealed);
            benchmark::DoNotOptimize(opened);
        } else {
            auto sealer = cipher.streamSealer();
            for (std::size_t at = 0; at < bytes.size(); at += 512 * 1024) {
                piece.clear();
                (void)sealer->update(bytes.subspan(at, std::min<std::size_t>(512 * 1024, bytes.size() - at)), piece);
            }
            (void)sealer->finish(piece);
            benchmark::DoNotOptimize(piece.data());
        }
    }
    static const char* const labels[] = {"one copy into fresh memory", "AES-GCM seal + open, whole",
                                         "AES-GCM seal in 512 KB pieces"};
    state.SetLabel(labels[mode]);
}
BENCHMARK(BM_FloorCopyAndCipher)
    ->Args({200, 200, 0})
    ->Args({200, 200, 1})
    ->Args({200, 200, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Recording a 200 KB text into a full history of 200 × 200 KB: the new entry
// goes on top and the oldest unpinned one drops.
void BM_AddToFullHistory(benchmark::State& state) {
    ClipboardHistory history = makeHistory(200, 200000);
    std::vector<ClipboardCandidate> pool;
    for (int i = 0; i < 400; ++i) {
        pool.push_back(ClipboardCandidate{ClipboardContent::text(makeText(200000, 1000u + static_cast<unsigned>(i))),
                                          kNow,
                                          "org.gnome.TextEditor",
                                          "Editor de Texto",
                                          {"text/plain"},
                                          ClipboardOrigin::copy});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        auto result = history.add(pool[next++ % pool.size()]);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_AddToFullHistory)->Unit(benchmark::kMicrosecond);

// Making the candidate: the content's fingerprint and link test, paid once per copy.
void BM_MakeTextContent(benchmark::State& state) {
    const std::string text = makeText(static_cast<std::size_t>(state.range(0)) * 1000, 5);
    for (auto _ : state) {
        auto content = ClipboardContent::text(text);
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MakeTextContent)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 10 MB text offered to the full history: refused under the default policy
// (more than 200000 characters), recorded under one that allows it.
void BM_AddTenMegabyteText(benchmark::State& state) {
    const bool allowed = state.range(0) != 0;
    ClipboardHistory history = makeHistory(200, 200000, allowed ? roomyPolicy() : ClipboardPolicy());
    std::vector<ClipboardCandidate> pool;
    for (int i = 0; i < 3; ++i) {
        pool.push_back(ClipboardCandidate{ClipboardContent::text(makeText(10000000, 5000u + static_cast<unsigned>(i))),
                                          kNow,
                                          {},
                                          {},
                                          {},
                                          ClipboardOrigin::copy});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        auto result = history.add(pool[next++ % pool.size()]);
        // Taken out again, so the next add records anew instead of folding.
        if (result.item) history.remove(result.item->id);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(allowed ? "recorded and removed (policy allows 10 MB)" : "refused as too large (default policy)");
}
BENCHMARK(BM_AddTenMegabyteText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One keystroke in the search field: the query grows by a letter each time.
const std::vector<std::string> kKeystrokes = {"e",      "en",      "ent",      "entr",      "entra",
                                              "entrad", "entrada", "entrada1", "entrada12", "entrada123"};

void BM_FilterPerKeystrokeUncached(benchmark::State& state) {
    const auto history = makeHistory(200, 200000);
    std::size_t next = 0;
    for (auto _ : state) {
        auto visible =
            ClipboardFilter::apply(history.items, kKeystrokes[next++ % kKeystrokes.size()], ClipboardKindFilter::all);
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_FilterPerKeystrokeUncached)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterPerKeystrokeCached(benchmark::State& state) {
    const auto history = makeHistory(200, 200000);
    ClipboardFoldCache cache;
    (void)cache.apply(history.items, "zzz", ClipboardKindFilter::all);  // the first keystroke folds everything once
    std::size_t next = 0;
    double peak = 0;
    for (auto _ : state) {
        const auto baseline = startPeak();
        auto visible = cache.apply(history.items, kKeystrokes[next++ % kKeystrokes.size()], ClipboardKindFilter::all);
        peak = std::max(peak, peakMegabytesSince(baseline));
        benchmark::DoNotOptimize(visible);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_FilterPerKeystrokeCached)->Unit(benchmark::kMillisecond);

// The first keystroke with an empty cache, and what the cache then holds.
void BM_FoldCacheFirstKeystroke(benchmark::State& state) {
    const auto history = makeHistory(200, 200000);
    double held = 0;
    for (auto _ : state) {
        ClipboardFoldCache cache;
        const auto before = heapLiveBytes();
        auto visible = cache.apply(history.items, "entrada7", ClipboardKindFilter::all);
        held = static_cast<double>(heapLiveBytes() - before) / 1e6;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["cache_MB"] = held;
}
BENCHMARK(BM_FoldCacheFirstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

// Folding the 40 MB history once: the search key as built (Arg 0) and through
// ICU's passes over each whole text (Arg 1), which it must equal.
void BM_FoldHistoryTexts(benchmark::State& state) {
    const auto history = makeHistory(200, 200000);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& item : history.items) {
            const std::string& text = *item.content.asText();
            total += (state.range(0) == 0 ? text::folded(text) : text::foldedWhole(text)).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FoldHistoryTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
