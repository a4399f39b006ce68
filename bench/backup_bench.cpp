// The settings backup reader on crafted files at the 128 KiB limit, each
// beside a plain parse of the same bytes (time, and the peak memory a call
// takes beyond what was in use before it); the preview diff on full
// snapshots; and the first use of the shortcut key table from 8 threads.
#include "core/settings/BackupShortcutText.hpp"
#include "core/settings/SettingsBackupCodec.hpp"
#include "core/settings/SettingsBackupDiff.hpp"

#include "HeapAccounting.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace kelo;
using namespace kelo::bench;

std::string fileAround(const std::string& settingsBody) {
    return R"({"app":"Kelo","schemaVersion":1,"exportedAt":"2026-03-01T10:00:00Z","settings":{)" + settingsBody + "}}";
}

const char* kNotes = R"("notes":{"monospaced":false,"sort":"titleAscending"})";

// Thousands of foreign keys beside one section.
std::string manyForeignKeys() {
    std::string body = kNotes;
    for (int i = 0; body.size() + 200 < SettingsBackupCodec::maxBytes; ++i)
        body += ",\"foreign" + std::to_string(i) + "\":0";
    return fileAround(body);
}

// 5,000 ignored applications with long identifiers, all checked, 200 kept.
std::string longIDs() {
    std::string apps;
    for (int i = 0; i < 5000; ++i) {
        if (i > 0) apps += ",";
        apps += "\"com.example.app" + std::to_string(100000 + i) + "x\"";
    }
    return fileAround(R"("clipboard":{"retentionDays":30,"itemLimitMB":10,"pasteOnClick":true,"ignoredApps":[)" + apps +
                      "]}");
}

// 60,000 nested arrays in one section beside a valid one.
std::string deepNesting() {
    return fileAround(std::string(kNotes) + R"(,"shell":)" + std::string(60000, '[') + std::string(60000, ']'));
}

std::string fileFor(int which) {
    switch (which) {
        case 0:
            return manyForeignKeys();
        case 1:
            return longIDs();
        default:
            return deepNesting();
    }
}

const char* kNames[] = {"many foreign keys", "5000 long ids", "deep nesting"};

template <typename Work>
void measure(benchmark::State& state, const std::string& file, Work work) {
    if (file.size() > SettingsBackupCodec::maxBytes) {
        state.SkipWithError("file over the limit");
        return;
    }
    std::int64_t peakExtra = 0;
    for (auto _ : state) {
        const auto baseline = startPeak();
        work();
        peakExtra = std::max(peakExtra, peakBytesSince(baseline));
    }
    state.SetLabel(kNames[state.range(0)]);
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024.0;
    state.counters["peak_extra_KiB"] = static_cast<double>(peakExtra) / 1024.0;
}

void BM_Plan(benchmark::State& state) {
    const std::string file = fileFor(static_cast<int>(state.range(0)));
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    measure(state, file, [&] {
        auto plan = SettingsBackupCodec::plan(bytes, SettingsBackupCodec::migrations(), 1);
        if (!plan) state.SkipWithError("refused");
        benchmark::DoNotOptimize(plan);
    });
}
BENCHMARK(BM_Plan)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// nlohmann's own parse of the same bytes, for scale.
void BM_PlainParse(benchmark::State& state) {
    const std::string file = fileFor(static_cast<int>(state.range(0)));
    measure(state, file, [&] {
        auto json = nlohmann::json::parse(file);
        benchmark::DoNotOptimize(json);
    });
}
BENCHMARK(BM_PlainParse)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BackupSettings fullSnapshot(int variant) {
    BackupSettings settings;
    settings.modules = BackupModules{
        {"home", "musica", "clipboard", "notas", "calculadora"},
        {{"calculadora", variant == 0}, {"clipboard", true}, {"home", true}, {"musica", true}, {"notas", true}}};
    settings.shell = BackupShell{ShellStyleMode::pill, OpenTrigger::click, 620.0 + variant, 330, 0.855, false};
    std::vector<std::string> apps;
    for (int i = 0; i < 200; ++i) apps.push_back("com.example.app" + std::to_string(i));
    settings.clipboard = BackupClipboard{30, 25, true, apps};
    settings.notes = BackupNotes{true, "titleAscending"};
    settings.meetings = BackupMeetings{false, 8, 30, 10};
    settings.caffeine = CaffeineSettings{};
    settings.pomodoro = PomodoroSettings{};
    settings.pomodoro->focusSoundID = "chuva-suave";
    settings.shortcuts = std::vector<BackupShortcut>{{"togglePanel", 49, 6400},
                                                     {"openClipboard", 9, 6400 + 512 * variant},
                                                     {"pastePlainText", std::nullopt, std::nullopt},
                                                     {"toggleCaffeine", 8, 6400}};
    return settings;
}

void BM_Compute(benchmark::State& state) {
    const BackupSettings current = fullSnapshot(0);
    const BackupSettings incoming = fullSnapshot(1);
    for (auto _ : state) {
        auto changes = SettingsBackupDiff::compute(current, incoming);
        benchmark::DoNotOptimize(changes);
    }
    state.counters["rows"] = static_cast<double>(SettingsBackupDiff::items(incoming).size());
    state.counters["changes"] = static_cast<double>(SettingsBackupDiff::compute(current, incoming).size());
}
BENCHMARK(BM_Compute)->Unit(benchmark::kMicrosecond);

// The table is built on its first use, whichever thread comes first; the
// first iteration here is that use, raced by eight threads.
void BM_KeyTableFromThreads(benchmark::State& state) {
    std::int64_t code = state.thread_index();
    for (auto _ : state) {
        auto text = BackupShortcutText::describe(code % 128, 6400);
        benchmark::DoNotOptimize(text);
        ++code;
    }
}
BENCHMARK(BM_KeyTableFromThreads)->Threads(8)->Unit(benchmark::kNanosecond);

}  // namespace
