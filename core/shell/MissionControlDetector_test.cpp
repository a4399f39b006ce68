/*
 * Tests the Mission Control pipeline: coverage math and evaluate's ranking of signals, owner
 * recognition, the hysteresis counter, snapshot signatures and the bounded snapshot log. It also
 * covers the tracker that ties these together, the diagnostics texts built from them, and the hide
 * and expand gates. The helpers build Dock and window-manager windows against a single 1000x800
 * screen, so each expected ratio and reason string can be checked by hand.
 */
#include "core/shell/KeloMissionControl.hpp"
#include "core/shell/MissionControlDetector.hpp"
#include "core/shell/MissionControlDiagnostics.hpp"
#include "core/shell/MissionControlSnapshotLog.hpp"
#include "core/shell/MissionControlTracker.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// With the origin at zero, coverage shares are simply window width over 1000 and window height
// over 800.
const Rect kDetectorScreen{0, 0, 1000, 800};

// Dock windows carry the real bundle ID, so isDock matches on both the bundle and the name.
MissionControlWindow dock(int layer, Rect bounds, bool onScreen = true) {
    return {"Dock", std::string(KeloMissionControl::dockBundleID), layer, bounds, onScreen};
}
// Window-manager windows have no bundle ID and are recognized by owner name alone; their
// diagnostics lines show "bundle=?".
MissionControlWindow manager(int layer, Rect bounds, bool onScreen = true) {
    return {"WindowManager", std::nullopt, layer, bounds, onScreen};
}
// Covers `share` of the screen's width and all of its height.
Rect widthShare(double share) {
    return {0, 0, 1000 * share, 800};
}
// Far outside the test screen, so its coverage is 0 while it still counts as an on-screen window.
Rect nothing() {
    return {5000, 5000, 10, 10};
}

TEST(MissionControlDetectorTest, CoverageIsTheSmallerOfTheTwoShares) {
    using MissionControlDetector::coverage;
    EXPECT_DOUBLE_EQ(coverage({0, 0, 1000, 800}, kDetectorScreen), 1);
    // The width share is 0.96 and the height share 0.94; the smaller one is the result.
    EXPECT_DOUBLE_EQ(coverage({0, 0, 960, 752}, kDetectorScreen), 0.94);
    // The overlap is clipped to the screen first, so an oversized window covers exactly 1.
    EXPECT_DOUBLE_EQ(coverage({-100, -100, 2000, 2000}, kDetectorScreen), 1);
    EXPECT_EQ(coverage(nothing(), kDetectorScreen), 0);
    EXPECT_EQ(coverage({1000, 0, 10, 800}, kDetectorScreen), 0);  // touches the edge only
    EXPECT_EQ(coverage(kDetectorScreen, {0, 0, 0, 800}), 0);  // a screen without width
    EXPECT_EQ(coverage(kDetectorScreen, Rect::null()), 0);
    // The half-width screen is fully covered, so the best over both screens is 1 even though the
    // larger screen is only half covered.
    EXPECT_DOUBLE_EQ(MissionControlDetector::bestCoverage({0, 0, 500, 800}, {kDetectorScreen, {0, 0, 500, 800}}), 1);
    EXPECT_EQ(MissionControlDetector::bestCoverage(kDetectorScreen, {}), 0);
}

TEST(MissionControlDetectorTest, EvaluateDecidesByLayerCoverageAndCount) {
    const std::string none = "nenhum sinal do Mission Control";
    struct Case {
        const char* name;
        std::vector<MissionControlWindow> windows;
        std::vector<Rect> screens;
        MissionControlReading expected;
    };
    const std::vector<Rect> one{kDetectorScreen};
    // The expectations follow the thresholds printed by the diagnostics report: Dock layer 18,
    // window-manager layer 19, coverage of at least 95%, and a loose signal from 2 windows.
    // dockWindowCount counts every on-screen Dock window of any layer, so "two covering docks"
    // reports 3. "one such dock" has only one window in layers 18/19, short of the two the loose
    // signal needs.
    const Case cases[] = {
        {"no windows", {}, one, {false, 0, none}},
        {"dock 18 covering 96% both ways",
         {dock(18, {0, 0, 960, 768})},
         one,
         {true, 1, "janela do Dock na camada 18 cobrindo a tela (1)"}},
        {"dock 18 covering 94% in height", {dock(18, {0, 0, 1000, 752})}, one, {false, 1, none}},
        {"exactly 95%",
         {dock(18, widthShare(0.95))},
         one,
         {true, 1, "janela do Dock na camada 18 cobrindo a tela (1)"}},
        {"two covering docks",
         {dock(18, kDetectorScreen), dock(18, kDetectorScreen), dock(0, kDetectorScreen)},
         one,
         {true, 3, "janela do Dock na camada 18 cobrindo a tela (2)"}},
        {"dock 19 covering counts only toward the loose signal", {dock(19, kDetectorScreen)}, one, {false, 1, none}},
        {"window manager 19 covering",
         {manager(19, kDetectorScreen), dock(20, nothing())},
         one,
         {true, 1, "janela do WindowManager na camada 19 cobrindo a tela (1)"}},
        {"window manager 18 never counts", {manager(18, kDetectorScreen)}, one, {false, 0, none}},
        {"two docks in 18/19 covering nothing",
         {dock(18, nothing()), dock(19, nothing())},
         one,
         {true, 2, "2 janelas do Dock nas camadas 18/19 (sinal frouxo)"}},
        {"one such dock", {dock(18, nothing()), dock(20, nothing())}, one, {false, 2, none}},
        {"off-screen windows ignored", {dock(18, kDetectorScreen, false), dock(19, nothing(), false)}, one, {false, 0, none}},
        {"no screen frames: only the loose signal", {dock(18, kDetectorScreen)}, {}, {false, 1, none}},
        {"no screen frames, loose signal",
         {dock(18, kDetectorScreen), dock(19, kDetectorScreen)},
         {},
         {true, 2, "2 janelas do Dock nas camadas 18/19 (sinal frouxo)"}},
        {"covering dock wins over covering manager",
         {manager(19, kDetectorScreen), dock(18, kDetectorScreen)},
         one,
         {true, 1, "janela do Dock na camada 18 cobrindo a tela (1)"}},
    };
    // The case name in the failure message shows which table row broke.
    for (const Case& c : cases) {
        EXPECT_EQ(MissionControlDetector::evaluate(c.windows, c.screens), c.expected) << c.name;
    }
}

TEST(MissionControlDetectorTest, OwnersAreKnownByBundleOrName) {
    // An empty owner name is still enough when the bundle ID matches.
    EXPECT_TRUE((MissionControlWindow{"", std::string("com.apple.dock"), 0, {}, true}).isDock());
    EXPECT_TRUE((MissionControlWindow{"Dock", std::nullopt, 0, {}, true}).isDock());
    EXPECT_TRUE((MissionControlWindow{"", std::string("com.apple.WindowManager"), 0, {}, true}).isWindowManager());
    EXPECT_FALSE((MissionControlWindow{"Finder", std::nullopt, 0, {}, true}).isDock());
    EXPECT_FALSE((MissionControlWindow{"Finder", std::nullopt, 0, {}, true}).isWindowManager());
}

TEST(MissionControlHysteresisTest, FlipsAfterTheConfirmingReads) {
    // Two disagreeing readings in a row are needed before the stable state flips.
    MissionControlHysteresis h(false, 2);
    EXPECT_EQ(h.feed(true), std::nullopt);
    EXPECT_EQ(h.feed(false), std::nullopt);  // one active reading, then inactive: still inactive
    EXPECT_FALSE(h.stable);
    EXPECT_EQ(h.streak, 0);
    EXPECT_EQ(h.feed(true), std::nullopt);
    EXPECT_EQ(h.feed(true), std::optional<bool>(true));
    EXPECT_TRUE(h.stable);
    EXPECT_EQ(h.streak, 0);
    // A true reading while the state is already true only clears the streak; the following false
    // starts a streak of one, short of two.
    EXPECT_EQ(h.feed(true), std::nullopt);
    EXPECT_EQ(h.feed(false), std::nullopt);
    // reset drops the pending streak along with the stable value.
    h.reset(false);
    EXPECT_FALSE(h.stable);
    EXPECT_EQ(h.streak, 0);

    MissionControlHysteresis immediate(true, 0);  // raised to one read
    EXPECT_EQ(immediate.confirmReads, 1);
    EXPECT_EQ(immediate.feed(false), std::optional<bool>(false));
}

// Only on-screen Dock and window-manager windows appear; Finder and the off-screen layer-20 Dock
// are left out.
TEST(MissionControlSnapshotTest, SignatureListsOnScreenDockAndManagerWindowsRounded) {
    const std::vector<MissionControlWindow> windows{
        dock(18, {0.5, -0.5, 1511.4, 981.6}),
        {"Finder", std::nullopt, 0, kDetectorScreen, true},
        manager(19, {10, 20, 30, 40}),
        dock(20, kDetectorScreen, false),
    };
    // 0.5 rounds to 1, -0.5 to -1, 1511.4 to 1511 and 981.6 to 982; the parts keep input order and
    // are joined with ";".
    EXPECT_EQ(MissionControlSnapshot::signatureOf(windows), "Dock|18|1,-1,1511,982;WindowManager|19|10,20,30,40");
    // An empty window list joins to an empty signature.
    EXPECT_EQ(MissionControlSnapshot::signatureOf({}), "");
}

TEST(MissionControlSnapshotTest, LogKeepsDistinctSetsNewestFirstUpToCapacity) {
    MissionControlSnapshotLog log(4);
    const Date t0 = *dateFromSecondsSince1970(1'700'000'000);
    // Each n gives a distinct width and therefore a distinct signature.
    const auto set = [](int n) { return std::vector<MissionControlWindow>{dock(18, {0, 0, double(n), 10})}; };
    EXPECT_TRUE(log.record(set(1), t0));
    EXPECT_FALSE(log.record(set(1), addingSeconds(t0, 1)));  // same set twice: one entry
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries.front().time, t0);
    // Sets 2 through 5 are new, which makes five distinct entries for a capacity of four.
    for (int n = 2; n <= 5; ++n) EXPECT_TRUE(log.record(set(n), addingSeconds(t0, n)));
    ASSERT_EQ(log.entries.size(), 4u);  // the fifth distinct set pushed the oldest out
    // Newest first: set 5 is at the front, set 2 at the back, and set 1 has been dropped.
    EXPECT_EQ(log.entries.front().signature, "Dock|18|0,0,5,10");
    EXPECT_EQ(log.entries.back().signature, "Dock|18|0,0,2,10");
    // A set seen before, but not the newest, is recorded again.
    EXPECT_TRUE(log.record(set(4), addingSeconds(t0, 9)));

    // A capacity below one is raised to one.
    EXPECT_EQ(MissionControlSnapshotLog(0).capacity, 1);
}

TEST(MissionControlTrackerTest, ReportsAFlipOnlyAfterTwoEqualReadings) {
    MissionControlTracker tracker;
    // begin seeds the hysteresis from isActive, which is false here, with the configured confirm
    // count.
    tracker.begin();
    const Date t0 = *dateFromSecondsSince1970(1'700'000'000);
    const std::vector<MissionControlWindow> open{dock(18, kDetectorScreen)};
    const std::vector<MissionControlWindow> closed{dock(20, nothing())};

    // The raw reading is active and its snapshot is kept at once, while the stable state waits for
    // a second active reading.
    EXPECT_EQ(tracker.sample(open, {kDetectorScreen}, t0), std::nullopt);
    EXPECT_FALSE(tracker.isActive);
    EXPECT_TRUE(tracker.lastReading.active);
    ASSERT_TRUE(tracker.lastActiveSnapshot);
    // The inactive reading resets the streak, so the earlier active reading no longer counts.
    EXPECT_EQ(tracker.sample(closed, {kDetectorScreen}, addingSeconds(t0, 1)), std::nullopt);
    EXPECT_FALSE(tracker.isActive);

    EXPECT_EQ(tracker.sample(open, {kDetectorScreen}, addingSeconds(t0, 2)), std::nullopt);
    // Two active readings in a row flip the stable state, and sample returns the new value.
    EXPECT_EQ(tracker.sample(open, {kDetectorScreen}, addingSeconds(t0, 3)), std::optional<bool>(true));
    EXPECT_TRUE(tracker.isActive);
    EXPECT_EQ(tracker.lastActiveSnapshot->time, addingSeconds(t0, 3));
    // The third open set follows a closed one, so it differs from the newest entry and is recorded
    // again.
    EXPECT_EQ(tracker.snapshotLog.entries.size(), 3u);  // open, closed, open

    // A stop forgets the stable state but keeps what the report shows.
    tracker.end();
    EXPECT_FALSE(tracker.isActive);
    EXPECT_FALSE(tracker.hysteresis.stable);
    EXPECT_TRUE(tracker.lastActiveSnapshot);
    EXPECT_EQ(tracker.snapshotLog.entries.size(), 3u);
    // begin seeds a new hysteresis from the now false isActive, so a closed reading changes
    // nothing.
    tracker.begin();
    EXPECT_EQ(tracker.sample(closed, {kDetectorScreen}, addingSeconds(t0, 4)), std::nullopt);
}

TEST(MissionControlDiagnosticsTest, StatusAndWindowLines) {
    using namespace MissionControlDiagnostics;
    // The status line shows the stable flag passed in, together with the reading's Dock count and
    // reason.
    EXPECT_EQ(statusLine(true, {true, 3, "janela do Dock na camada 18 cobrindo a tela (1)"}, true),
              "MissionControl=ativo, janelas Dock=3, motivo: janela do Dock na camada 18 cobrindo a tela (1)");
    EXPECT_EQ(statusLine(false, MissionControlReading::inactive(), true),
              "MissionControl=inativo, janelas Dock=0, motivo: sem leitura ainda");
    // When the heuristic is disabled, the fixed text is returned whatever the other arguments are.
    EXPECT_EQ(statusLine(true, {}, false),
              "MissionControl=desligado (KeloMissionControl.enabled = false), janelas Dock=—, motivo: constante "
              "desligada");

    // The window covers 500/1000 of the width and all of the height, so coverage rounds to 50%;
    // onScreen false prints as "não".
    const MissionControlWindow half{"Dock", std::nullopt, 18, {0, 0, 500, 800.5}, false};
    EXPECT_EQ(windowLine(half, {kDetectorScreen}),
              "owner=Dock bundle=? layer=18 bounds=x=0 y=0 500x800.5 cobre=50% onScreen=não");
    // With no screens bestCoverage is 0, which prints as 0%.
    EXPECT_EQ(windowLine(dock(19, kDetectorScreen), {}),
              "owner=Dock bundle=com.apple.dock layer=19 bounds=x=0 y=0 1000x800 cobre=0% onScreen=sim");

    // With no Dock window the placeholder line is added, and no window-manager line appears.
    EXPECT_EQ(windowLines({}, {kDetectorScreen}, 8), std::vector<std::string>{"Dock: nenhuma janela na tela agora"});
    const std::vector<MissionControlWindow> mixed{manager(19, kDetectorScreen), dock(18, kDetectorScreen), dock(20, kDetectorScreen),
                                                  dock(21, kDetectorScreen)};
    // Limit 2 keeps the first two Dock windows (layers 18 and 20) in input order and drops layer
    // 21. The window manager is listed after them even though it came first in the input.
    const auto lines = windowLines(mixed, {kDetectorScreen}, 2);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Dock: owner=Dock bundle=com.apple.dock layer=18 ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Dock: owner=Dock bundle=com.apple.dock layer=20 ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("WindowManager: owner=WindowManager bundle=? layer=19 ", 0), 0u);
}

TEST(MissionControlDiagnosticsTest, SectionsBeforeAndAfterReadings) {
    // A fixed pattern, locale and zone keep the formatted times the same on every machine.
    const text::DateFormatter clock("HH:mm:ss", "en_US_POSIX", "America/Sao_Paulo");
    MissionControlTracker tracker;
    // A fresh tracker has no snapshots and no active moment, so the last two sections show their
    // placeholder lines.
    auto sections = MissionControlDiagnostics::sections(tracker, false, {false, 0, "sem Mission Control aqui"}, {},
                                                        {kDetectorScreen, {1000, -200, 800, 600}}, clock);
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].title, "Mission Control");
    EXPECT_EQ(sections[0].lines,
              (std::vector<std::string>{
                  "MissionControl=inativo, janelas Dock=0, motivo: sem Mission Control aqui",
                  "monitor parado (só roda com painel visível); polling 0.25 s (tolerância 0.08 s); "
                  "histerese 2 leituras iguais; fade 0.12 s",
                  "limiares: camada Dock 18, camada WindowManager 19, cobertura ≥ 95%, sinal frouxo ≥ 2 "
                  "janelas; NÃO validado num Mac",
                  "telas (CG): x=0 y=0 1000x800 | x=1000 y=-200 800x600"}));
    EXPECT_EQ(sections[1], (DiagnosticsSection{"Janelas do Dock", {"Dock: nenhuma janela na tela agora"}}));
    EXPECT_EQ(sections[2], (DiagnosticsSection{"Janelas do Dock: últimas mudanças (mais recente primeiro)",
                                               {"sem retratos ainda (o monitor só roda com painel visível)"}}));
    EXPECT_EQ(sections[3], (DiagnosticsSection{"Janelas do Dock: último momento com Mission Control detectado",
                                               {"a heurística ainda não detectou o Mission Control nesta sessão"}}));

    // 2023-11-14 22:13:20 UTC is 19:13:20 in São Paulo.
    const Date t0 = *dateFromSecondsSince1970(1'700'000'000);
    tracker.begin();
    // The first sample is active and sets lastActiveSnapshot; the second, with no windows, records
    // a second distinct snapshot.
    tracker.sample({dock(18, kDetectorScreen)}, {kDetectorScreen}, t0);
    tracker.sample({}, {kDetectorScreen}, addingSeconds(t0, 1));
    sections = MissionControlDiagnostics::sections(tracker, true, tracker.lastReading, {}, {kDetectorScreen}, clock);
    EXPECT_EQ(sections[0].lines[1].rfind("monitor rodando; polling", 0), 0u);
    // The newer snapshot comes first, and its empty set renders as the Dock placeholder, indented
    // under its time header.
    EXPECT_EQ(sections[2].lines,
              (std::vector<std::string>{"às 19:13:21 (horário local):", "  Dock: nenhuma janela na tela agora",
                                        "às 19:13:20 (horário local):",
                                        "  Dock: owner=Dock bundle=com.apple.dock layer=18 bounds=x=0 y=0 1000x800 "
                                        "cobre=100% onScreen=sim"}));
    EXPECT_EQ(sections[3].lines.front(), "às 19:13:20 (horário local):");
    // A header plus one Dock window line.
    EXPECT_EQ(sections[3].lines.size(), 2u);
}

TEST(KeloMissionControlTest, HidesAndRefusesOpeningsOnlyWhenEnabledAndActive) {
    // Hiding needs both arguments to be true.
    EXPECT_TRUE(KeloMissionControl::shouldHide(true, true));
    EXPECT_FALSE(KeloMissionControl::shouldHide(false, true));
    EXPECT_FALSE(KeloMissionControl::shouldHide(true, false));
    // Expansion is refused when both arguments are true and allowed when the first is false.
    EXPECT_FALSE(KeloMissionControl::allowsExpand(true, true));
    EXPECT_TRUE(KeloMissionControl::allowsExpand(false, true));
}

}  // namespace
}  // namespace kelo
