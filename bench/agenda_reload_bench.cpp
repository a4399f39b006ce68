// The Agenda's reload over a folder of 500 events (every fifth recurring, some
// of them weekly since ten years back) with 10 KB of notes each: the whole
// read on the agenda queue, the heap it holds at its peak and the resident
// memory after, and the longest the main thread is busy with a reload's result
// (the only part of a reload that runs there).

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "HeapAccounting.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/platform/ICalendarReader.hpp"
#include "Kelo/platform/ICalendarStore.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"
#include "ProcessStats.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <QTemporaryDir>
#include <string>
#include <thread>

namespace {

using namespace kelo;
namespace fs = std::filesystem;

// 2025-03-10 12:00 UTC, as the test support's `kNow`, in iCalendar form.
std::string stamp(std::int64_t secondsFromNow) {
    const std::time_t t = static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(kelo::testing::kNow.time_since_epoch()).count() +
        secondsFromNow);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

// 50 files of 10 events.
void writeCalendar(const fs::path& folder) {
    const std::string notes(10 * 1024, 'x');
    for (int file = 0; file < 50; ++file) {
        std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
        for (int i = 0; i < 10; ++i) {
            const int n = file * 10 + i;
            const bool recurring = n % 5 == 0;
            const bool old = n % 10 == 0;
            const std::int64_t start = old ? -10LL * 365 * 86400 + n * 60 : (n % 96) * 1800 - 3600;
            text += fmt::format("BEGIN:VEVENT\r\nUID:bench-{}\r\nSUMMARY:Reunião {}\r\nDTSTART:{}\r\nDURATION:PT30M\r\n"
                                "DESCRIPTION:{} https://meet.google.com/abc-defg-hij\r\n{}END:VEVENT\r\n",
                                n, n, stamp(start), notes, recurring ? "RRULE:FREQ=WEEKLY\r\n" : "");
        }
        text += "END:VCALENDAR\r\n";
        std::ofstream(folder / fmt::format("cal-{:02}.ics", file), std::ios::binary) << text;
    }
}

void BM_ReaderOver500Events(benchmark::State& state) {
    QTemporaryDir dir;
    writeCalendar(dir.path().toStdString());
    ICalendarReader::prepareLibrary();
    ICalendarReader reader;
    const Date from = kelo::testing::kNow;
    std::size_t occurrences = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t baseline = bench::startPeak();
        const CalendarReading r = reader.read(dir.path().toStdString(), from, from + std::chrono::hours(48), {});
        peak = std::max(peak, bench::peakBytesSince(baseline));
        occurrences = r.occurrences.size();
    }
    state.counters["occurrences"] = static_cast<double>(occurrences);
    state.counters["peakHeapMB"] = static_cast<double>(peak) / 1e6;
    state.counters["residentMB"] = static_cast<double>(bench::residentBytes()) / 1e6;
}
BENCHMARK(BM_ReaderOver500Events)->Unit(benchmark::kMillisecond);

// The model's reload as the program runs it: the read on the agenda queue,
// the result on the (here manual) main thread; the timing is the main thread's part.
void BM_ModelReloadMainThreadPart(benchmark::State& state) {
    QTemporaryDir dir;
    writeCalendar(dir.path().toStdString());
    ICalendarReader::prepareLibrary();
    MemoryDefaults defaults;
    defaults.set(ICalendarStore::pathKey, DefaultsValue(dir.path().toStdString()));
    DefaultsDataStore dataStore(defaults);
    ToolsSettingsModel tools(dataStore);
    tools.setMeetings(MeetingBarSettings(true, 4, 18, true, 5));
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log(200, 30);
    FakeUserNotificationCenter center;
    NotificationRouter::reset();
    NotificationRouter::install(&center, main);
    ICalendarStore store({defaults, main, &log, nullptr});
    AgendaModel model({store, tools, scheduler, main, [] { return kelo::testing::kNow; }, log, {}, nullptr});
    model.start();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.reload();
        // The read finishes on the queue; only the hop back is timed.
        while (main.pendingCount() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        main.runPending();
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["longestMainMs"] = longest;
    state.counters["samples"] = static_cast<double>(model.meetings().samples().size());
    model.stop();
    main.runPending();
    NotificationRouter::reset();
}
BENCHMARK(BM_ModelReloadMainThreadPart)->Unit(benchmark::kMillisecond);

}  // namespace
