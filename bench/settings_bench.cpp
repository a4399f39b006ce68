// Reading settings and lyrics replies with many keys, deep nesting and a
// realistic size: the readers parse into plain maps, so the time grows with
// the number of keys times its logarithm, where the ordered form was quadratic.
#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "core/settings/JSONSettingsStore.hpp"
#include "core/settings/KeloFeedback.hpp"
#include "core/settings/KeloSettingsSearch.hpp"
#include "core/support/JSONInput.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kelo;

std::string defaultsDocument(int keys) {
    std::string values;
    for (int i = 0; i < keys; ++i) {
        if (i > 0) values += ",\n  ";
        values += "\"kelo.setting." + std::to_string(i) + "\": {\"int\": " + std::to_string(i) + "}";
    }
    return R"({"format":"kelo.defaults","version":1,"values":{)" + values + "}}";
}

std::string objectWithKeys(int keys, std::string_view tail) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":0,";
    return text + std::string(tail) + "}";
}

void BM_DecodeDefaults(benchmark::State& state) {
    const std::string document = defaultsDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto decoded = JSONFileDefaults::decode(document);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_DecodeDefaults)->Arg(100)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The slowest document still read: the size bound filled with the smallest values.
void BM_DecodeDefaultsAtTheSizeBound(benchmark::State& state) {
    std::string values;
    for (int i = 0; values.size() + 64 < JSONFileDefaults::kMaxDocumentBytes; ++i) {
        if (i > 0) values += ",";
        values += "\"" + std::to_string(i) + "\":{\"int\":0}";
    }
    const std::string document = R"({"format":"kelo.defaults","version":1,"values":{)" + values + "}}";
    for (auto _ : state) {
        auto decoded = JSONFileDefaults::decode(document);
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["keys"] = static_cast<double>(JSONFileDefaults::decode(document)->values.size());
}
BENCHMARK(BM_DecodeDefaultsAtTheSizeBound)->Unit(benchmark::kMillisecond);

// The nesting that once overflowed the stack: one value of 17,450 typed arrays.
void BM_DecodeDefaultsDeepValue(benchmark::State& state) {
    std::string deep;
    for (int i = 0; i < state.range(0); ++i) deep += R"({"array":[)";
    deep += R"({"int":1})";
    for (int i = 0; i < state.range(0); ++i) deep += "]}";
    const std::string document =
        R"({"format":"kelo.defaults","version":1,"values":{"deep":)" + deep + R"(,"kept":{"bool":true}}})";
    for (auto _ : state) {
        auto decoded = JSONFileDefaults::decode(document);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeDefaultsDeepValue)->Arg(17450)->Arg(100000)->Unit(benchmark::kMillisecond);

struct Record {
    int minutes = 5;
};
void from_json(const nlohmann::json& j, Record& r) {
    JSONInput::getInteger(j.at("minutes"), r.minutes);
}

void BM_LoadSettingsRecord(benchmark::State& state) {
    const std::string document = objectWithKeys(static_cast<int>(state.range(0)), R"("minutes":7)");
    MemoryDataStore store;
    store.storeData(Bytes(document.begin(), document.end()), "kelo.settings.bench");
    JSONSettingsStore<Record> slot("kelo.settings.bench", store, Record{}, [](const Record& r) { return r; });
    for (auto _ : state) benchmark::DoNotOptimize(slot.load());
}
BENCHMARK(BM_LoadSettingsRecord)->Arg(10)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_DecodeLyricsReply(benchmark::State& state) {
    const std::string body = objectWithKeys(static_cast<int>(state.range(0)), R"("id":7)");
    for (auto _ : state) {
        auto track = decodeLRCLIBTrack(body);
        benchmark::DoNotOptimize(track);
    }
}
BENCHMARK(BM_DecodeLyricsReply)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// For comparison: the ordered form the readers used before, at sizes it still manages.
void BM_OrderedParse(benchmark::State& state) {
    const std::string body = objectWithKeys(static_cast<int>(state.range(0)), R"("id":7)");
    for (auto _ : state) {
        auto value = nlohmann::ordered_json::parse(body);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_OrderedParse)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state) {
    const std::string body = objectWithKeys(static_cast<int>(state.range(0)), R"("id":7)");
    for (auto _ : state) {
        auto value = JSONInput::parse(body);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PlainParse)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The settings search as the window runs it: once per keystroke, over the
// whole catalog, every text folded again. A query of one, two and three words
// is typed letter by letter; counters give the median and the 99th percentile
// of one search (p50_us, p99_us).
const std::string& typedQuery(const benchmark::State& state) {
    static const std::vector<std::string> queries = {"notas", "tela cheia", "atalho global teclado"};
    return queries[static_cast<std::size_t>(state.range(0)) - 1];
}

template <typename Search>
void perKeystroke(benchmark::State& state, Search search) {
    const std::string& query = typedQuery(state);
    std::vector<double> samples;
    for (auto _ : state) {
        for (std::size_t typed = 1; typed <= query.size(); ++typed) {
            const auto start = std::chrono::steady_clock::now();
            auto matches = search(std::string_view(query).substr(0, typed));
            benchmark::DoNotOptimize(matches);
            samples.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(samples.begin(), samples.end());
    const auto percentile = [&](double p) { return samples[static_cast<std::size_t>(p * (samples.size() - 1))]; };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.SetLabel(query);
}

void BM_SettingsSearchPerKeystroke(benchmark::State& state) {
    perKeystroke(state, [](std::string_view typed) { return KeloSettingsSearch::search(typed); });
}
BENCHMARK(BM_SettingsSearchPerKeystroke)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// The floor: the same keystrokes over no entries, which leaves folding the query.
void BM_SettingsSearchFloorPerKeystroke(benchmark::State& state) {
    static const std::vector<KeloSettingsEntry> none;
    perKeystroke(state, [](std::string_view typed) { return KeloSettingsSearch::search(typed, none); });
}
BENCHMARK(BM_SettingsSearchFloorPerKeystroke)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// A pasted page of text (10,000 characters of words that all match) in one search.
void BM_SettingsSearchPastedPage(benchmark::State& state) {
    std::string query;
    while (query.size() < 10000) query += "tela cheia ";
    for (auto _ : state) {
        auto matches = KeloSettingsSearch::search(query);
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_SettingsSearchPastedPage)->Unit(benchmark::kMillisecond);

// A feedback message at the limit: 4000 characters, plain letters (0) or a mix
// of emoji families, accents written with combining marks and CR LF (1).
std::string feedbackMessage(std::int64_t kind) {
    const std::vector<std::string> pieces =
        kind == 0 ? std::vector<std::string>{"a", "b", " ", "c"}
                  : std::vector<std::string>{"\U0001F468\u200D\U0001F469\u200D\U0001F467", "e\u0301", "\r\n", "x"};
    std::string text;
    for (int i = 0; i < 4000; ++i) text += pieces[static_cast<std::size_t>(i) % pieces.size()];
    return text;
}

// What one send builds before the network: the checks, the payload and its JSON.
void BM_FeedbackIssuesPayloadEncode(benchmark::State& state) {
    const std::string message = feedbackMessage(state.range(0));
    for (auto _ : state) {
        auto issues = KeloFeedback::issues(message, "ana@exemplo.com");
        auto payload = KeloFeedback::payload(message, "ana@exemplo.com", "1.2", "34", "6.1.0");
        auto bytes = KeloFeedback::encode(*payload);
        benchmark::DoNotOptimize(issues);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(state.range(0) == 0 ? "letters" : "emoji, marks, CR LF");
}
BENCHMARK(BM_FeedbackIssuesPayloadEncode)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// What the form redoes at every keystroke: the counter of the trimmed message and the checks.
void BM_FeedbackCounterPerKeystroke(benchmark::State& state) {
    const std::string message = feedbackMessage(state.range(0));
    for (auto _ : state) {
        auto counter = KeloFeedback::counterText(KeloFeedback::trimmed(message));
        auto issues = KeloFeedback::issues(message, "");
        benchmark::DoNotOptimize(counter);
        benchmark::DoNotOptimize(issues);
    }
    state.SetLabel(state.range(0) == 0 ? "letters" : "emoji, marks, CR LF");
}
BENCHMARK(BM_FeedbackCounterPerKeystroke)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
