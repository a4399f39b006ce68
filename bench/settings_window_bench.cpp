// The settings window's first show: built from its factory, laid out, shown
// and painted once (offscreen), with the resident memory the first one added
// to the process (counter rss_first_kib; later windows reuse what Qt loaded).
// A plain window of the same size is the floor.
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "ProcessStats.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <QApplication>
#include <unistd.h>

namespace {

using namespace kelo;

double residentKiB() {
    return static_cast<double>(kelo::bench::residentBytes()) / 1024.0;
}

struct Window {
    MemoryDefaults defaults;
    ShellPreferencesModel prefs{ShellPreferencesStore(defaults)};
    SettingsNavigation navigation;
    ManualScheduler scheduler;
    SettingsWindowController controller{[this] {
        SettingsPages pages;
        for (const SettingsTabInfo& tab : settingsTabs()) {
            pages.tabs[tab.tab] = [tab = tab.tab](const SettingsPageContext&) -> QWidget* {
                return SettingsView::emptyPage(tab);
            };
        }
        return new SettingsView(prefs, navigation, scheduler, SettingsViewServices{}, std::move(pages));
    }};

    void show() {
        controller.show();
        controller.window()->repaint();
        QApplication::processEvents();
    }
    ~Window() { delete controller.window(); }
};

void BM_SettingsWindowFirstShow(benchmark::State& state) {
    // Measured once: the benchmark library calls this function several times.
    static const double firstKiB = [] {
        const double before = residentKiB();
        Window first;
        first.show();
        return residentKiB() - before;
    }();
    for (auto _ : state) {
        auto window = std::make_unique<Window>();
        window->show();
        // The window goes outside the timing.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["rss_first_kib"] = firstKiB;
}

// The floor: a plain top-level window of the same size, shown and painted once.
void BM_PlainWindowFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
        window->resize(820, 560);
        window->show();
        window->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_SettingsWindowFirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWindowFirstShow)->Unit(benchmark::kMillisecond);
