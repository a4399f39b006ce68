// The General page on the main thread: one step of the width slider end to
// end (the write rule, the save, the coordinator rebuilding the screens, as
// the delegate wires it), a whole 38-step drag, and building the page.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/testing/FakeShortcutRecording.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakeFullScreenWindows.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakeMissionControlWindows.hpp"
#include "Kelo/platform/testing/FakeScreenReader.hpp"
#include "Kelo/settings/GeneralSettingsView.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ShellCoordinator.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/shell/testing/FakePanelController.hpp"
#include "Kelo/shell/testing/ScreenFixtures.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QSlider>

namespace {

using namespace kelo;

// Two 1920×1080 screens side by side; the second starts at x = 1920, and both are online.
std::shared_ptr<FakeScreenReader> twoScreens() {
    auto reader = std::make_shared<FakeScreenReader>();
    reader->current.screens = {testing::screen(1, "Tela A", {0, 0, 1920, 1080}),
                               testing::screen(2, "Tela B", {1920, 0, 1920, 1080})};
    reader->current.onlineDisplays = {1, 2};
    reader->current.displays[1] = {{0, 0, 1920, 1080}, true, 0, false, 1, 1, 1};
    reader->current.displays[2] = {{1920, 0, 1920, 1080}, true, 0, false, 2, 2, 2};
    return reader;
}

// The shell over two screens with fake panels, and the page's neighbours.
struct Program {
    // Members are built in declaration order, so reader exists before screens and identity, and
    // events before both monitors. Destruction runs in reverse, so split and coordinator go before
    // the monitors and events they were given.
    MemoryDefaults defaults;
    ModuleRegistry registry{ModuleSettingsStore(defaults)};
    ShellPreferencesModel prefs{ShellPreferencesStore(defaults)};
    ShellUIState ui;
    DiagnosticsLog log{500, 50};
    ManualScheduler scheduler;
    ManualMainExecutor main;
    std::shared_ptr<FakeScreenReader> reader = twoScreens();
    KeloScreens screens{reader};
    ScreenIdentity identity{reader};
    // No connection is opened under this name in this file.
    DesktopEvents events{QDBusConnection("kelo-no-bus")};
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    FullScreenMonitor fullScreen{events, frontmost, std::make_shared<FakeFullScreenWindows>()};
    MissionControlMonitor missionControl{events, std::make_shared<FakeMissionControlWindows>()};
    std::unique_ptr<ShellCoordinator> coordinator;
    std::unique_ptr<SplitScreenController> split;
    SettingsNavigation navigation;
    SettingsViewState state{SettingsViewState::Sources{}};
    testing::FakeShortcutRecording shortcuts;

    Program() {
        // Registers two fake modules, home and notes, for the coordinator to lay out.
        for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::notes()}) {
            registry.registerModule(std::make_shared<FakeModule>(d));
        }
        ShellCoordinatorEnvironment env{scheduler,
                                        log,
                                        screens,
                                        identity,
                                        events,
                                        fullScreen,
                                        missionControl,
                                        frontmost,
                                        std::make_unique<FakeGlobalPointerMonitor>(),
                                        std::make_unique<FakeGlobalPointerMonitor>()};
        // The fixed pointer at (960, 500) lies on the first screen, whose span is x 0–1920.
        env.mouseLocation = [] { return Point{960, 500}; };
        // Each panel key gets a fake controller, and the activity model is ignored.
        env.makeController = [](const std::string& key, IslandActivityModel*) {
            return std::make_unique<FakePanelController>(key);
        };
        env.felpoAssetsAvailable = [] { return false; };
        env.reduceMotion = [] { return true; };
        coordinator = std::make_unique<ShellCoordinator>(prefs, registry, ui, std::move(env));
        // The coordinator starts before onChange is set, so only preference writes made after
        // setup reach the hook.
        coordinator->start();
        // As the delegate wires it.
        prefs.onChange = [this](const ShellPreferences&) {
            coordinator->updateFullScreenMonitoring();
            coordinator->rebuildScreens();
        };
        SplitScreenEnvironment splitEnv(scheduler, main, defaults, events);
        split = std::make_unique<SplitScreenController>(std::move(splitEnv));
    }

    // Returns a raw new view, and the caller owns it; every caller here wraps it in a unique_ptr
    // at once.
    GeneralSettingsView* page() {
        GeneralPageServices services;
        services.shortcuts = &shortcuts;
        services.version = "1.4.2";
        services.build = "87";
        return new GeneralSettingsView(SettingsPageContext{navigation, state},
                                       GeneralPageInputs{prefs, split.get(), &events, reader, nullptr}, services);
    }
};

// One step of the width slider: write rule, save, onChange, the screens rebuilt.
void BM_WidthSliderStep(benchmark::State& state) {
    Program program;
    std::unique_ptr<GeneralSettingsView> view(program.page());
    QSlider* slider = view->widthSlider();
    // The loop starts from the slider's current value.
    int steps = slider->value();
    for (auto _ : state) {
        // Alternating between 52 and 53 makes each setValue a real change. A QSlider given its
        // current value emits no valueChanged, so the step would measure nothing.
        steps = steps == 52 ? 53 : 52;
        slider->setValue(steps);
    }
    benchmark::DoNotOptimize(program.prefs.prefs().panelWidth);
}
BENCHMARK(BM_WidthSliderStep)->Unit(benchmark::kMicrosecond);

// A drag across the whole range: 38 steps, each saved and applied.
void BM_WidthSliderDrag(benchmark::State& state) {
    Program program;
    std::unique_ptr<GeneralSettingsView> view(program.page());
    QSlider* slider = view->widthSlider();
    // Each iteration moves 38 steps in one direction, and the next iteration moves back, so every
    // two iterations return the slider to where it began.
    bool up = true;
    for (auto _ : state) {
        for (int i = 0; i < 38; ++i) slider->setValue(slider->value() + (up ? 1 : -1));
        up = !up;
    }
    benchmark::DoNotOptimize(program.prefs.prefs().panelWidth);
}
BENCHMARK(BM_WidthSliderDrag)->Unit(benchmark::kMicrosecond);

// Building the page (its cards, the display rows read from the screens) and throwing it away.
void BM_BuildGeneralPage(benchmark::State& state) {
    Program program;
    for (auto _ : state) {
        std::unique_ptr<GeneralSettingsView> view(program.page());
        benchmark::DoNotOptimize(view.get());
        // Deleting the view first and then delivering the DeferredDelete events also frees objects
        // queued with deleteLater. With no event loop running, those would otherwise pile up
        // across iterations.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_BuildGeneralPage)->Unit(benchmark::kMicrosecond);

}  // namespace
