// Live evaluation runs on every keystroke: typical inputs and the worst the
// limits allow (deepest accepted nesting, 300 characters, huge pastes).
// Each case reports, besides the mean, the median and the 99th percentile of
// single evaluations (counters p50_us and p99_us).
#include "core/calculator/CalculatorEngine.hpp"
#include "core/text/Graphemes.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Returns an empty string when `times` is zero or negative; the worst cases use it to build
// nesting, sign and power chains and the oversized paste.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Repeats `term` joined by `joint` up to exactly `limit` characters, padding the front
// with leading zeros or unary plus signs, which leave the value alone.
std::string filled(const std::string& first, const std::string& joint, const std::string& term, std::size_t limit) {
    using kelo::text::graphemeCount;
    // Worked example with first "1", joint "+", term "1" and limit 300: the length grows 1, 3, 5,
    // … until 299, because 299 + 2 exceeds 300. One pad character then brings it to exactly 300.
    // With limit 301, 299 + 2 fits, so no padding is added.
    std::string out = first;
    while (graphemeCount(out) + graphemeCount(joint) + graphemeCount(term) <= limit) out += joint + term;
    // The pad character is chosen from the first character: a digit start like "1km" gets '0',
    // while "sqrt(144)" gets '+'. Counts are in graphemes, so "ô" counts as one character toward
    // the limit.
    const char pad = out.front() >= '0' && out.front() <= '9' ? '0' : '+';
    if (graphemeCount(out) < limit) out.insert(0, limit - graphemeCount(out), pad);
    return out;
}

// `name` becomes the suffix of the registered benchmark name, for example "BM_Typical/sum".
struct Case {
    std::string name;
    std::string input;
};

const std::vector<Case>& typical() {
    // The function-local static gives these cases program lifetime, which the by-reference capture
    // in the registration lambda depends on.
    static const std::vector<Case> cases = {
        {"sum", "2+2"},
        {"precedence", "3 * (4 + 5)"},
        {"decimal comma", "0,1 + 0,2"},
        {"percent of", "15% de 340"},
        {"percent add", "340 + 15%"},
        {"compound time", "2h30 + 45min"},
        {"length conversion", "5km em milhas"},
        {"temperature", "72 F em C"},
        {"data", "1,5 GB em MB"},
        {"speed", "100 km / 50 km/h"},
        {"accented unit", "3 Quilômetros em milhas"},
        {"function", "sqrt(144) + pi"},
        {"round", "round(3,14159; 2)"},
        {"error unknown word", "5 xyz"},
        {"error currency", "10 reais"},
        {"partial input", "3 * (4 +"},
    };
    return cases;
}

const std::vector<Case>& worst() {
    static const std::vector<Case> cases = {
        {"23 nested parens", repeated("(", 23) + "1" + repeated(")", 23)},
        {"24 nested parens (refused)", repeated("(", 24) + "1" + repeated(")", 24)},
        {"23 nested calls", repeated("round(", 23) + "1" + repeated(")", 23)},
        {"46 minus signs", repeated("-", 46) + "1"},
        {"46 powers", repeated("1^", 46) + "1"},
        {"300 chars of sums", filled("1", "+", "1", 300)},
        {"300 chars of units", filled("1km", "+", "1km", 300)},
        {"300 chars of compound units", filled("1km/h*2h", "+", "1km/h*2h", 300)},
        {"300 chars of percents", filled("15% de 340", " + ", "15% de 340", 300)},
        {"300 chars of accented words", filled("3 quilômetros", " + ", "3 quilômetros", 300)},
        {"300 chars of functions", filled("sqrt(144)", "+", "sqrt(144)", 300)},
        {"300 chars of number groups", filled("1.234.567,89", "+", "1.234.567,89", 300)},
        {"300 emoji", repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 300)},
        {"301 chars (refused)", filled("1", "+", "1", 301)},
        {"100 KB paste (refused)", repeated("1+", 50000)},
    };
    return cases;
}

void timeEvaluations(benchmark::State& state, const Case& c) {
    std::vector<double> samples;
    // Samples stop being recorded once capacity (at least 65536) is reached, so a very long run
    // reports percentiles over only its first evaluations.
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(kelo::CalculatorEngine::evaluate(c.input));
        const auto end = std::chrono::steady_clock::now();
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    // No counters are set when the loop recorded nothing.
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    // The index truncates. With 100 samples, p99 picks index 98 (0.99 × 99 = 98.01) and p50 picks
    // index 49.
    auto percentile = [&](double p) { return samples[static_cast<std::size_t>(p * (samples.size() - 1))]; };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    // The label counts graphemes, not bytes, so it matches the character limits the worst cases
    // aim at.
    state.SetLabel(std::to_string(kelo::text::graphemeCount(c.input)) + " chars");
}

// This runs during static initialization and registers one benchmark per case before any benchmark
// is run.
const bool registered = [] {
    auto add = [](const std::string& group, const Case& c) {
        // `c` refers to an element of a static vector, so it stays valid when the benchmark runs
        // later.
        benchmark::RegisterBenchmark((group + c.name).c_str(), [&c](benchmark::State& s) {
            timeEvaluations(s, c);
        })->Unit(benchmark::kMicrosecond);
    };
    for (const Case& c : typical()) add("BM_Typical/", c);
    for (const Case& c : worst()) add("BM_Worst/", c);
    return true;
}();

// The whole typical corpus, one keystroke after another.
void BM_TypicalCorpus(benchmark::State& state) {
    for (auto _ : state) {
        for (const Case& c : typical()) benchmark::DoNotOptimize(kelo::CalculatorEngine::evaluate(c.input));
    }
    // Each iteration evaluates every typical case once, so items are iterations × 16.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * typical().size()));
}
BENCHMARK(BM_TypicalCorpus)->Unit(benchmark::kMicrosecond);

}  // namespace
