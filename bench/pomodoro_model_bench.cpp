// The focus timer's once-a-second work: the tick job (engine tick, refresh,
// menu text), a refresh with nothing new, and the tick with the tab shown
// and repainted offscreen.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/testing/FakeAudioOutput.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/pomodoro/PomodoroTabView.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>

namespace kelo {
namespace {

// A running three-hour focus over fakes; time moves only when told.
struct PomodoroRig {
    PomodoroRig() {
        PomodoroSettings settings;
        settings.focusMinutes = 180;
        settings.showCounterInMenuBar = true;
        tools.setPomodoro(settings);
        model.onMenuTextChanged = [this](const std::optional<std::string>& text) { told += text ? 1 : 0; };
        model.setModuleActive(true);
        model.startOrPause();
    }
    ~PomodoroRig() { model.setModuleActive(false); }

    // One second of the phase: the job the scheduler runs. A finished focus starts again.
    void second() {
        clock += std::chrono::seconds(1);
        scheduler.advance(1.0);
        if (model.runState() != PomodoroRunState::running) model.startOrPause();
    }

    MemoryDataStore store;
    ToolsSettingsModel tools{store};
    FakeAudioOutput output;
    ManualScheduler scheduler;
    DiagnosticsLog log{200, 30};
    QTemporaryDir folder;
    FocusSoundPlayer sounds{{output, scheduler, log, folder.path()}};
    EndBellPlayer bell{{output, log, folder.path(), folder.filePath("none.oga"), [] {}}};
    Date clock = currentDate();
    PomodoroModel model{{tools, sounds, bell, [this] { return clock; }, scheduler, log, nullptr}};
    long told = 0;
};

void BM_PomodoroTickStep(benchmark::State& state) {
    PomodoroRig rig;
    for (auto _ : state) rig.second();
    benchmark::DoNotOptimize(rig.told);
}
BENCHMARK(BM_PomodoroTickStep);

void BM_PomodoroRefreshUnchanged(benchmark::State& state) {
    PomodoroRig rig;
    int changes = 0;
    QObject::connect(&rig.model, &PomodoroModel::changed, [&changes] { ++changes; });
    for (auto _ : state) rig.model.refresh();
    state.counters["changes"] = changes;
}
BENCHMARK(BM_PomodoroRefreshUnchanged);

// The tick with the tab on screen: the clock and the ring repaint.
void BM_PomodoroTickWithTheTab(benchmark::State& state) {
    PomodoroRig rig;
    PomodoroTabView tab(rig.model);
    tab.resize(496, 180);
    tab.show();
    QApplication::processEvents();
    for (auto _ : state) {
        rig.second();
        tab.repaint();
    }
}
BENCHMARK(BM_PomodoroTickWithTheTab)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelo
