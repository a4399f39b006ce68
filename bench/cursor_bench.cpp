// The Cursor usage reply as the reader parses it: a realistic reply, and the
// worst bodies the 256 KiB cap lets through (many keys, nesting down to the
// cap, long strings), with the heap each parse holds at its peak. Also the
// tab's lines of a full record.

#include "core/cursor/CursorUsageFormatter.hpp"
#include "core/cursor/CursorUsageParser.hpp"
#include "core/text/NumberText.hpp"
#include "HeapAccounting.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace kelo;
using namespace kelo::bench;

const char* kRealistic = R"({
  "billingCycleStart": "2024-05-01T00:00:00.000Z",
  "billingCycleEnd": "2024-06-01T00:00:00.000Z",
  "membershipType": "pro",
  "limitType": "user",
  "isUnlimited": false,
  "autoModelSelectedDisplayMessage": "You've used 12% of your included usage",
  "individualUsage": {
    "plan": {"enabled": true, "used": 312, "limit": 500, "remaining": 188,
             "breakdown": {"included": 312, "bonus": 0, "total": 312},
             "autoPercentUsed": 4.5, "apiPercentUsed": 12.25, "totalPercentUsed": 62.4},
    "onDemand": {"enabled": true, "used": 1234, "limit": 5000, "remaining": 3766}
  },
  "teamUsage": {}
})";

constexpr std::size_t kCap = CursorUsageParser::maxBytes;

// Up to the cap with short keys and numbers, the known fields last.
std::string wide() {
    const std::string tail = R"("membershipType":"pro","plan":{"used":1,"limit":2}})";
    std::string body = "{";
    for (int i = 0; body.size() + 32 + tail.size() < kCap; ++i) {
        body += "\"k" + text::formatInteger(i) + "\":" + text::formatInteger(i) + ",";
    }
    return body + tail;
}

// Arrays nested as deep as the cap allows, beside a plan name.
std::string deep() {
    const std::string head = R"({"membershipType":"pro","deep":)";
    const std::size_t levels = (kCap - head.size() - 1) / 2;
    return head + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// One plan name of almost 256 KiB (cut to 60 characters), accented letters.
std::string longName() {
    std::string name;
    while (name.size() + 40 < kCap) name += "Ação ";
    return R"({"membershipType":")" + name + R"("})";
}

// Many long strings the reader never looks at.
std::string longStrings() {
    std::string body = R"({"membershipType":"pro")";
    for (int i = 0; body.size() + 4200 < kCap; ++i) {
        body += ",\"s" + text::formatInteger(i) + "\":\"" + std::string(4000, 'x') + "\"";
    }
    return body + "}";
}

std::string bodyFor(int which) {
    switch (which) {
        case 0:
            return kRealistic;
        case 1:
            return wide();
        case 2:
            return deep();
        case 3:
            return longName();
        case 4:
            return longStrings();
        default:
            return std::string(kCap + 1, ' ');
    }
}

const char* kNames[] = {"realistic", "wide", "deep", "long plan name", "long strings", "over the cap"};

void BM_Parse(benchmark::State& state) {
    const std::string body = bodyFor(static_cast<int>(state.range(0)));
    const bool overCap = body.size() > kCap;
    std::int64_t peakExtra = 0;
    for (auto _ : state) {
        const auto baseline = startPeak();
        auto outcome = CursorUsageParser::parse(body);
        if (std::holds_alternative<CursorUsage>(outcome) == overCap) state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(outcome);
        peakExtra = std::max(peakExtra, peakBytesSince(baseline));
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
    state.counters["body_KiB"] = static_cast<double>(body.size()) / 1024.0;
    state.counters["peak_extra_KiB"] = static_cast<double>(peakExtra) / 1024.0;
}
BENCHMARK(BM_Parse)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_Lines(benchmark::State& state) {
    const auto usage = std::get<CursorUsage>(CursorUsageParser::parse(kRealistic));
    const text::Calendar calendar("America/Sao_Paulo", "pt_BR");
    const Date now = *dateFromSecondsSince1970(1715353200);
    for (auto _ : state) benchmark::DoNotOptimize(CursorUsageFormatter::lines(usage, now, calendar));
}
BENCHMARK(BM_Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
