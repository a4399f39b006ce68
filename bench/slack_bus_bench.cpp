// The Slack counter over a private session bus: one refresh's work (a reading
// of 50 counters and their inspection), and the longest main-thread stall
// while the bus never answers (the model's calls run on its own queue).
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/LauncherEntryWatcher.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/slack/SlackAXInspector.hpp"
#include "Kelo/slack/SlackModel.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <future>
#include <QDBusConnectionInterface>
#include <QProcess>

namespace kelo {
namespace {

using testing::processEventsUntil;

// Starts the counter program ("slack") and has it publish `count` counters.
bool publish(QProcess& emitter, testing::PrivateBus& bus, int count) {
    emitter.setProcessEnvironment(bus.environment());
    emitter.start(KELO_COUNTER_EMITTER, {});
    if (!emitter.waitForStarted(5000)) return false;
    for (int i = 0; i < count; ++i) {
        const std::string uri = i == 0 ? "slack" : "app" + std::to_string(i);
        emitter.write(QByteArray::fromStdString("application://" + uri + ".desktop count=x:3 count-visible=b:true\n"));
    }
    int answered = 0;
    return processEventsUntil(
        [&] {
            while (emitter.canReadLine()) answered += emitter.readLine().trimmed() == "ok";
            return answered == count;
        },
        10000);
}

void BM_SlackRefreshOver50Counters(benchmark::State& state) {
    testing::PrivateBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError("no private D-Bus");
        return;
    }
    DiagnosticsLog log(200, 30);
    LauncherEntryWatcher watcher(std::make_shared<SessionBus>(bus.connect("kelo")), log);
    watcher.setActive(true);
    QProcess emitter;
    if (!publish(emitter, bus, 50) || !processEventsUntil([&] { return watcher.entries().size() == 50; }, 10000)) {
        state.SkipWithError("the counters did not arrive");
        return;
    }
    const auto names = [](const std::string&) { return std::optional<std::string>("Aplicativo"); };
    std::size_t items = 0;
    for (auto _ : state) {
        // The worker's part of one refresh, off this thread as the model runs it.
        auto work = std::async(std::launch::async, [&] {
            const LauncherEntryReading reading = watcher.read();
            return SlackAXInspector::inspect(reading, true, names).items.size();
        });
        items = work.get();
    }
    state.counters["items"] = static_cast<double>(items);
    emitter.closeWriteChannel();
    emitter.waitForFinished(5000);
}
BENCHMARK(BM_SlackRefreshOver50Counters)->Unit(benchmark::kMillisecond);

// The bus daemon stopped: the refresh's bus calls wait out their bound on the
// model's queue while the main loop keeps turning. Reported: the longest gap
// between two turns of the main loop, and the refresh's whole time.
void BM_SlackMainThreadStallWhileTheBusHangs(benchmark::State& state) {
    testing::PrivateBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError("no private D-Bus");
        return;
    }
    DiagnosticsLog log(200, 30);
    LauncherEntryWatcher watcher(std::make_shared<SessionBus>(bus.connect("kelo")), log);
    ManualScheduler scheduler;
    SlackModelEnvironment env(QtMainExecutor::shared(), scheduler, log);
    env.trusted = [&watcher] { return watcher.isConnected(); };
    env.setListening = [&watcher](bool on) { watcher.setActive(on); };
    env.inspect = [&watcher](bool running) {
        const LauncherEntryReading reading = watcher.read();
        return SlackInspection{SlackAXInspector::probe(reading), SlackAXInspector::inspect(reading, running, nullptr)};
    };
    SlackModel model(std::move(env));
    model.start();
    processEventsUntil([&] { return !model.busy(); }, 10000);
    QDBusConnection probe = bus.connect("pid");
    const auto pid = probe.interface()->servicePid("org.freedesktop.DBus");
    if (!pid.isValid() || pid.value() == 0) {
        state.SkipWithError("the bus does not tell its own process");
        return;
    }
    double longest = 0, whole = 0;
    for (auto _ : state) {
        ::kill(static_cast<pid_t>(pid.value()), SIGSTOP);
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        model.refresh(false);
        while (model.busy()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        whole = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ::kill(static_cast<pid_t>(pid.value()), SIGCONT);
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["refresh_ms"] = whole;
    model.stop();
}
BENCHMARK(BM_SlackMainThreadStallWhileTheBusHangs)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo
