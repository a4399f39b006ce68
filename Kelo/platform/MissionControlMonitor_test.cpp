/*
 * Drives a MissionControlMonitor with a fake source whose windows can be set and whose reads are
 * counted, firing the DesktopEvents signals by hand. The first test covers idempotent start, a
 * flip after two equal readings from either signals or timer polls, the log lines, and a stop that
 * reports nothing and ends reading. The second uses the default source and checks that the monitor
 * stays inactive, never calls onChange, and puts the reason into its diagnostics.
 */
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/platform/testing/FakeMissionControlWindows.hpp"

#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace kelo {
namespace {

const Rect kScreen{0, 0, 1512, 982};

// A Dock window on layer 18 spanning all of kScreen; the log line checked below shows the detector
// reading it as open.
MissionControlWindow dockCovering() {
    return {"Dock", std::string("com.apple.dock"), 18, kScreen, true};
}

bool logHas(const std::string& text) {
    const auto lines = KeloLog::shared().lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

struct MonitorFixture {
    DesktopEvents events{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    std::shared_ptr<FakeMissionControlWindows> source = std::make_shared<FakeMissionControlWindows>();
    MissionControlMonitor monitor{events, source};
    std::vector<bool> changes;
    MonitorFixture() {
        monitor.onChange = [this](bool active) { changes.push_back(active); };
        // A single screen, which dockCovering() covers completely.
        monitor.screenFramesProvider = [] { return std::vector<Rect>{kScreen}; };
    }
};

TEST(MissionControlMonitorTest, FlipsAfterTwoEqualReadingsFromPollsAndDesktopEvents) {
    MonitorFixture f;
    f.monitor.start();
    EXPECT_EQ(f.source->reads, 1);  // one reading at start
    f.monitor.start();
    EXPECT_EQ(f.source->reads, 1);

    f.source->windows = {dockCovering()};
    // The reading is already active, but the tracker needs two equal readings before it reports a
    // flip.
    emit f.events.workspaceChanged();  // first active reading: not yet
    EXPECT_TRUE(f.changes.empty());
    EXPECT_TRUE(f.monitor.lastReading().active);
    emit f.events.screensChanged();  // second: flips
    EXPECT_EQ(f.changes, std::vector<bool>{true});
    EXPECT_TRUE(f.monitor.isActive());
    EXPECT_TRUE(logHas("[casca] Mission Control aberto: janela do Dock na camada 18 cobrindo a tela (1)"));

    // The 0.25 s poll sees it close.
    f.source->windows.clear();
    // At 250 ms per poll, 800 ms gives about three samples, enough for two equal empty readings.
    testing::processEventsFor(800);
    EXPECT_EQ(f.changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(logHas("[casca] Mission Control fechado: nenhum sinal do Mission Control"));

    // A stop forgets the stable state without reporting it, and stops polling.
    f.source->windows = {dockCovering()};
    // Two equal active readings flip it back, so changes becomes {true, false, true}.
    emit f.events.activeWindowChanged();
    emit f.events.activeWindowChanged();
    ASSERT_TRUE(f.monitor.isActive());
    f.monitor.stop();
    f.monitor.stop();
    EXPECT_FALSE(f.monitor.isActive());
    // Still three entries: stop() cleared the active state without calling onChange.
    EXPECT_EQ(f.changes.size(), 3u);
    const int reads = f.source->reads;
    emit f.events.workspaceChanged();
    // If the timer were still alive, 400 ms would contain at least one poll.
    testing::processEventsFor(400);
    EXPECT_EQ(f.source->reads, reads);
    // The report still has the moment it was seen.
    EXPECT_EQ(f.monitor.diagnosticSections()[3].lines.size(), 2u);
}

TEST(MissionControlMonitorTest, LinuxStandInStaysInactiveAndIdleAndSaysWhy) {
    DesktopEvents events{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    // The default source is the unavailable one, so no signals are connected and no timer is
    // created.
    MissionControlMonitor monitor(events);
    int changes = 0;
    monitor.onChange = [&](bool) { ++changes; };
    monitor.start();
    EXPECT_TRUE(monitor.isRunning());
    emit events.workspaceChanged();
    testing::processEventsFor(300);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(monitor.isActive());
    EXPECT_EQ(monitor.lastReading().reason, "este sistema não tem Mission Control; o monitor fica inativo");

    const auto sections = monitor.diagnosticSections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].lines[0],
              "MissionControl=inativo, janelas Dock=0, motivo: este sistema não tem Mission Control; o monitor fica "
              "inativo");
    // rfind(prefix, 0) == 0 tests whether the line starts with the prefix.
    EXPECT_EQ(sections[0].lines[1].rfind("monitor rodando;", 0), 0u);
    // Empty because this monitor has no screenFramesProvider.
    EXPECT_EQ(sections[0].lines[3], "telas (CG): ");
    monitor.stop();
    EXPECT_EQ(monitor.diagnosticSections()[0].lines[1].rfind("monitor parado", 0), 0u);
}

}  // namespace
}  // namespace kelo
