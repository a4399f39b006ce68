// A move on the Modules page: the page building its rows again from the
// registry, and the open panel's content (tab strip and tab) that the same
// move rebuilds. Both run on the main thread while the user clicks an arrow.
#include "core/settings/Defaults.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/settings/ModulesSettingsView.hpp"
#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ShellContentView.hpp"
#include "Kelo/shell/ShellUIState.hpp"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QEvent>

namespace {

using namespace kelo;

struct Registry {
    MemoryDefaults defaults;
    ModuleRegistry registry{ModuleSettingsStore(defaults)};
    Registry() {
        for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                              ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
            registry.registerModule(std::make_shared<FakeModule>(d));
        }
    }
};

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Música down and back: each press bumps the revision and the rows are made again.
void BM_ModulesPageRebuildAfterMove(benchmark::State& state) {
    Registry r;
    ModulesSettingsView view(r.registry);
    view.resize(580, 300);
    view.show();
    for (auto _ : state) {
        r.registry.move({0}, 2);
        flushDeletes();
        benchmark::DoNotOptimize(view.rows().data());
    }
}
BENCHMARK(BM_ModulesPageRebuildAfterMove)->Unit(benchmark::kMicrosecond);

// The open panel's content under the same move: the tab strip and the shown tab.
void BM_ShellContentRebuildAfterMove(benchmark::State& state) {
    Registry r;
    ScreenContentState screen;
    ShellUIState ui;
    screen.setStyle(ShellStyle::pill);
    screen.setExpandedSize({540, 340});
    screen.setCollapsedSize({200, 32});
    ShellContentView shell(screen, ui, r.registry);
    shell.resize(540, 340);
    shell.show();
    screen.setContentMounted(true);
    screen.setCompactVisible(false);
    screen.setExpanded(true);
    screen.setContentVisible(true);
    for (auto _ : state) {
        r.registry.move({0}, 2);
        flushDeletes();
        benchmark::DoNotOptimize(shell.tabBar());
    }
}
BENCHMARK(BM_ShellContentRebuildAfterMove)->Unit(benchmark::kMicrosecond);

}  // namespace
