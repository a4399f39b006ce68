// The meeting alerts' working costs: a reschedule over 500 calendar samples
// (plan, diff and the center calls it makes, one meeting renamed each time),
// and the desktop notification center holding 64 pending requests (adding,
// replacing and listing them; the bus is not reached before a request is due).

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/agenda/MeetingAlertsController.hpp"
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <benchmark/benchmark.h>

#include <QDBusConnection>
#include <vector>

namespace {

using namespace kelo;

// Jobs are dropped: the center re-arms at every change, and only the cost of that counts here.
class DiscardingScheduler final : public Scheduler {
public:
    // A fixed clock and a scheduler that drops every job mean nothing armed here ever fires, so no
    // request comes due while the loop runs.
    double now() const override { return 1000; }
    void after(double, std::function<void()>) override {}
};

// Builds count meetings with ids event-0, event-1, … and time argument 600 + 300·i (i = 2 gives
// 1200); only meeting 0 takes firstTitle, so two lists built with different first titles differ in
// that one meeting alone.
std::vector<MeetingSample> samples(int count, const std::string& firstTitle) {
    std::vector<MeetingSample> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(kelo::testing::meeting("event-" + text::formatInteger(i), 600 + 300.0 * i,
                                             i == 0 ? firstTitle : "Reunião " + text::formatInteger(i)));
    }
    return out;
}

void BM_RescheduleOver500Samples(benchmark::State& state) {
    MemoryDefaults defaults;
    DefaultsDataStore store(defaults);
    ToolsSettingsModel tools(store);
    tools.setMeetings(MeetingBarSettings(true, 4, 18, true, 5));
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log(200, 30);
    FakeUserNotificationCenter center;
    NotificationRouter::reset();
    NotificationRouter::install(&center, main);
    // The clock is the test support's fixed kNow, so every update plans against the same instant.
    MeetingAlertsController controller({tools, scheduler, [] { return kelo::testing::kNow; }, log, main});
    controller.setActive(true);
    // Drains what activation posted to the manual main executor, keeping that work out of the
    // first timed iteration.
    main.runPending();
    const auto a = samples(static_cast<int>(state.range(0)), "Daily");
    const auto b = samples(static_cast<int>(state.range(0)), "Daily (remarcada)");
    bool flip = false;
    // The lists alternate, so each update differs from the one before only in the first meeting's
    // title and always has one change to carry.
    for (auto _ : state) {
        controller.update((flip = !flip) ? b : a);
        // Runs what the update posted to the main executor inside the loop, so that work is timed
        // with it.
        main.runPending();
    }
    state.counters["pending"] = static_cast<double>(center.pending.size());
    // The router was installed with this frame's center; it is reset before that center goes out
    // of scope.
    NotificationRouter::reset();
}
BENCHMARK(BM_RescheduleOver500Samples)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_CenterWith64Pending(benchmark::State& state) {
    DiscardingScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log(200, 30);
    // A QDBusConnection made from a name alone refers to no opened connection, so the center works
    // without a bus.
    FreedesktopNotificationCenter center({QDBusConnection(QStringLiteral("kelo-bench-no-bus")), scheduler,
                                          [] { return kelo::testing::kNow; }, log, main, QImage(), nullptr, false});
    std::vector<UserNotificationRequest> requests;
    for (int i = 0; i < 64; ++i) {
        UserNotificationRequest request;
        request.identifier = "kelo.meeting." + text::formatInteger(i);
        request.title = "Reunião começa em 5 min";
        // Triggers one hour out and a minute apart: 3600 + 60·i, the last at 7380.
        request.trigger = kelo::testing::after(3600 + 60.0 * i);
        requests.push_back(request);
        center.add(request, nullptr);
    }
    main.runPending();
    std::size_t next = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        // Cycles through the 64 identifiers already added (next % 64), so each add replaces a
        // pending request instead of growing the set.
        center.add(requests[next++ % requests.size()], nullptr);
        center.pendingIdentifiers([&](const std::vector<std::string>& ids) { listed = ids.size(); });
        main.runPending();
    }
    state.counters["pending"] = static_cast<double>(listed);
}
BENCHMARK(BM_CenterWith64Pending)->Unit(benchmark::kMicrosecond);

}  // namespace
