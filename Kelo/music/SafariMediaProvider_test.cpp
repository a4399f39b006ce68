/*
 * Tests SafariMediaProvider against a FakeSafari through a real AppleEventQueue, with a manual
 * scheduler, a manual main-thread executor and a clock that moves only when a test moves it. Each
 * test scripts the fake (running, tabs, page readings, failures, permission answers) before
 * starting the provider, because the first scan is sent during start. Replies come back from the
 * queue's thread as jobs on the main executor. settle runs those jobs until nothing is in flight,
 * and advance moves the clock and the timers together. The assertions read status, diagnosis,
 * sources, notices, log lines and the scripts the fake received.
 */
#include "Kelo/music/SafariMediaProvider.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/AutomationState.hpp"
#include "core/nowplaying/SafariTabTracker.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/testing/FakeSafari.hpp"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

using SourceKind = SafariSourceStatus::Kind;
using testing::FakeSafari;

// kVideo is on the video site, kSound on another allowed host, and kElsewhere on a host outside
// the allowed list, as the "no tab on an allowed host" case shows.
constexpr const char* kVideo = "https://youtube.com/watch?v=1";
constexpr const char* kSound = "https://soundcloud.com/artist/track";
constexpr const char* kElsewhere = "https://example.org/video";
// Failures in these tests carry this text with error code 8, and the provider reports them as
// JavaScript being blocked.
constexpr const char* kJSBlocked =
    "You must enable 'Allow JavaScript from Apple Events' in the Developer section of Safari Settings to use "
    "'do JavaScript'.";

// Builds the same source ID the provider gives a tab, so commands can address tabs without the
// tests knowing the ID format.
std::string idOf(std::int64_t window, std::int64_t index, const std::string& host) {
    return SafariTabKey{window, index, host}.sourceID();
}

class SafariMediaProviderTest : public ::testing::Test {
protected:
    // The source is switched on and Safari is running by default, so started() scans at once. The
    // closed-Safari and fresh-install tests undo this before calling make.
    SafariMediaProviderTest() {
        defaults.set(SafariMediaProvider::enabledKey, true);
        safari.setRunning(true);
    }
    // Stops the provider before destroying it, then releases the fake backend so a script held by
    // blockScripts can return before the queue is torn down.
    ~SafariMediaProviderTest() override {
        if (provider) provider->stop();
        provider.reset();
        safari.backend->release();
    }

    // Replaces any earlier provider but does not start it. The clock lambda reads the fixture's
    // now, so advance also moves the provider's time.
    SafariMediaProvider& make() {
        provider = std::make_unique<SafariMediaProvider>(defaults, queue, safari.players, scheduler, log,
                                                         SafariMediaProvider::Options{"io.kelo.Kelo", "UTC"},
                                                         [this] { return now; });
        return *provider;
    }
    // Settles after start so the first scan's replies are applied before the test asserts on them.
    SafariMediaProvider& started() {
        make().start();
        settle();
        return *provider;
    }

    // Runs the main thread until the Apple Event queue has answered everything sent.
    void settle() {
        // A wall-clock bound, so a queue that never answers fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Runs jobs that are already posted even when nothing is in flight, because work that
        // finished before this call still has to be applied.
        main.runPending();
        while (provider && provider->hasWorkInFlight() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            main.runPending();
        }
        // Being in a helper, a fatal failure here returns only from settle, and the calling test
        // keeps running.
        ASSERT_FALSE(provider && provider->hasWorkInFlight()) << "the Apple Event queue did not answer";
    }
    // Moves the fake clock and the scheduler by the same amount, so time stamps and timer firings
    // agree. It then settles so the scans those timers sent are answered.
    void advance(double seconds) {
        now = addingSeconds(now, seconds);
        scheduler.advance(seconds);
        settle();
    }
    // Counts lines that contain the text at least once, so a line with two matches counts as one.
    std::size_t logged(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : log.lines()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Each scan starts by listing tabs, so this count tracks how many scans were sent.
    int tabListsSent() const { return safari.sent(SafariScripts::listTabsScript()); }

    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    // A fixed start instant keeps every time stamp in the tests deterministic.
    Date now = Date{} + std::chrono::seconds(1'800'000'000);
    DiagnosticsLog log{400, 100, [this] { return now; }};
    FakeSafari safari;
    // Declared after safari, main and log because it is built from them. provider comes last, so
    // it is destroyed before the queue it holds.
    AppleEventQueue queue{safari.backend, main, log, [this] { return now; }};
    std::unique_ptr<SafariMediaProvider> provider;
};

// --- Safari absent, as on this desktop ---------------------------------------------------

TEST_F(SafariMediaProviderTest, WithSafariClosedTheSourceWaitsAndAsksTheUserToOpenIt) {
    safari.setRunning(false);
    // Safari is closed before start, so no scan is sent and no timer runs.
    SafariMediaProvider& p = started();
    EXPECT_EQ(p.status(), SafariSourceStatus::of(SourceKind::safariNotRunning));
    EXPECT_EQ(p.status().label(), "Safari fechado");
    EXPECT_FALSE(p.isTimerRunning());
    // The default allowed list holds six hosts, as this summary reports.
    EXPECT_EQ(p.summary(), "fonte Safari: Safari fechado, 6 host(s) permitido(s), 0 aba(s) listada(s)");

    bool completed = false;
    // With Safari closed, the request completes synchronously with no Apple Event and leaves the
    // closed notice and a deferred log line.
    p.requestAutomation([&] { completed = true; });
    EXPECT_TRUE(completed);  // at once, without the queue
    EXPECT_EQ(p.notice(), SafariMediaProvider::closedNotice);
    EXPECT_EQ(logged("pedido de Automação Safari adiado: Safari fechado"), 1u);
    ASSERT_TRUE(p.diagnosis().automation);
    EXPECT_EQ(p.diagnosis().automation->kind(), AutomationState::Kind::appNotRunning);
    EXPECT_EQ(p.diagnosis().problem().kind, SafariDiagnosis::Problem::Kind::safariClosed);
    EXPECT_TRUE(p.diagnosis().musicTabBannerText());
    EXPECT_TRUE(safari.backend->scripts().empty());
    EXPECT_EQ(safari.backend->permissionCalls(FakeSafari::id), 0);

    // The self-test takes the same path and records the closed Safari.
    p.runTest();
    settle();
    EXPECT_FALSE(p.isTesting());
    ASSERT_TRUE(p.testResult());
    // The result is set to something other than the in-progress placeholder text.
    EXPECT_NE(*p.testResult(), SafariMediaProvider::testingText);
    EXPECT_TRUE(p.diagnosis().scannedAtLeastOnce);
    EXPECT_FALSE(p.diagnosis().safariRunning);

    // Commands on tabs never listed are refused without an Apple Event.
    std::optional<MediaControlResult> answer;
    p.perform(MediaCommand::play, idOf(1, 1, "youtube.com"), [&](MediaControlResult r) { answer = r; });
    // The refusal is delivered synchronously, so answer is set before any settle.
    EXPECT_EQ(answer, MediaControlResult::unsupported());
    EXPECT_TRUE(safari.backend->scripts().empty());
}

TEST_F(SafariMediaProviderTest, TheSourcesModelShowsTheSafariNoticeWhileTheSourceIsOn) {
    safari.setRunning(false);
    make();
    // The model takes ownership of the provider, which leaves the fixture's pointer empty, so the
    // fixture destructor skips stop.
    MediaSourcesModel sources(std::move(provider));
    int notices = 0;
    QObject::connect(&sources, &MediaSourcesModel::noticeChanged, [&] { ++notices; });
    // A null completion is accepted. The notice is set synchronously because Safari is closed.
    sources.safari().requestAutomation(nullptr);
    EXPECT_EQ(sources.shownNotice(), SafariMediaProvider::closedNotice);
    EXPECT_EQ(notices, 1);
    // Switching the source off hides its notice and emits the change signal a second time.
    sources.safari().setEnabled(false);
    EXPECT_EQ(sources.shownNotice(), std::nullopt);
    EXPECT_EQ(notices, 2);
}

TEST_F(SafariMediaProviderTest, LaunchAndQuitStartAndStopTheScans) {
    safari.setRunning(false);
    safari.setTabs({{1, 1, kVideo}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    SafariMediaProvider& p = started();
    // No tab list is sent while Safari is closed.
    EXPECT_EQ(tabListsSent(), 0);

    // The launch is seen through the fake's players. It starts the timer and one scan, which lists
    // the single playing tab.
    safari.open();
    settle();
    EXPECT_TRUE(p.isTimerRunning());
    EXPECT_EQ(tabListsSent(), 1);
    EXPECT_EQ(p.status(), SafariSourceStatus::ok(1));
    ASSERT_EQ(p.sources().size(), 1u);
    EXPECT_EQ(p.sources()[0].title, "Clipe");

    // One interval of the timer gives exactly one more scan.
    advance(SafariMediaProvider::scanInterval);
    EXPECT_EQ(tabListsSent(), 2);

    // Quitting stops the timer and empties the sources. Three more intervals send nothing.
    safari.quit();
    settle();
    EXPECT_FALSE(p.isTimerRunning());
    EXPECT_EQ(p.status(), SafariSourceStatus::of(SourceKind::safariNotRunning));
    EXPECT_TRUE(p.sources().empty());
    advance(SafariMediaProvider::scanInterval * 3);
    EXPECT_EQ(tabListsSent(), 2);
}

TEST_F(SafariMediaProviderTest, AFreshInstallIsOffAndScansNothing) {
    // Removing the key stands for a fresh install, where the source defaults to off.
    defaults.remove(SafariMediaProvider::enabledKey);
    safari.setTabs({{1, 1, kVideo}});
    SafariMediaProvider& p = started();
    advance(SafariMediaProvider::scanInterval * 2);
    EXPECT_FALSE(p.isEnabled());
    EXPECT_FALSE(p.isTimerRunning());
    EXPECT_EQ(tabListsSent(), 0);
    EXPECT_EQ(p.summary(), "fonte Safari: desligado, 6 host(s) permitido(s), 0 aba(s) listada(s)");
}

// --- scan outcomes ------------------------------------------------------------------------------

TEST_F(SafariMediaProviderTest, ScanOutcomesGiveTheirStatusAndDiagnosis) {
    // Each row scripts a fresh fake, then gives the expected status, diagnosis problem and current
    // error code after one scan.
    struct Case {
        const char* name;
        std::function<void(FakeSafari&)> script;
        SafariSourceStatus status;
        SafariDiagnosis::Problem::Kind problem;
        std::optional<std::int64_t> currentError;
    };
    using P = SafariDiagnosis::Problem::Kind;
    // Permission answers come from setPermission, and list or read failures from failTabList or
    // failReading. The row names say which outcome each code models.
    const std::vector<Case> cases{
        {"never asked", [](FakeSafari& s) { s.setPermission(-1744); }, SafariSourceStatus::of(SourceKind::needsAutomation),
         P::automationNeverAsked, std::nullopt},
        {"silent check timed out", [](FakeSafari& s) { s.setPermission(-1712); },
         SafariSourceStatus::of(SourceKind::needsAutomation), P::automationUnknown, std::nullopt},
        {"denied", [](FakeSafari& s) { s.setPermission(-1743); }, SafariSourceStatus::of(SourceKind::automationDenied),
         P::automationDenied, std::nullopt},
        {"list denied", [](FakeSafari& s) { s.failTabList(-1743, "Not authorised to send Apple events to Safari."); },
         SafariSourceStatus::of(SourceKind::automationDenied), P::automationDenied, -1743},
        {"list timed out", [](FakeSafari& s) { s.failTabList(-1712, "AppleEvent timed out."); },
         SafariSourceStatus::error(-1712), P::automationUnknown, -1712},
        {"list: Safari gone", [](FakeSafari& s) { s.failTabList(-600, "Application isn't running."); },
         SafariSourceStatus::of(SourceKind::safariNotRunning), P::safariClosed, -600},
        {"list failed otherwise", [](FakeSafari& s) { s.failTabList(-2700, "erro"); }, SafariSourceStatus::error(-2700),
         P::automationUnknown, -2700},
        {"list: JavaScript blocked", [](FakeSafari& s) { s.failTabList(8, kJSBlocked); },
         SafariSourceStatus::of(SourceKind::javascriptDisabled), P::automationUnknown, 8},
        {"read: JavaScript blocked",
         [](FakeSafari& s) {
             s.setTabs({{1, 1, kVideo}});
             s.failReading(1, 1, 8, kJSBlocked);
         },
         SafariSourceStatus::of(SourceKind::javascriptDisabled), P::javascriptBlocked, 8},
        {"read denied",
         [](FakeSafari& s) {
             s.setTabs({{1, 1, kVideo}});
             s.failReading(1, 1, -1743, "Not authorised");
         },
         SafariSourceStatus::of(SourceKind::automationDenied), P::automationDenied, -1743},
        {"no tab on an allowed host",
         [](FakeSafari& s) {
             s.setTabs({{1, 1, kElsewhere}});
         },
         SafariSourceStatus::ok(0), P::noAllowedTabs, std::nullopt},
        {"an allowed tab, silent",
         [](FakeSafari& s) {
             s.setTabs({{1, 1, kSound}});
         },
         SafariSourceStatus::ok(0), P::nothingPlaying, std::nullopt},
        {"a playing tab",
         [](FakeSafari& s) {
             s.setTabs({{1, 1, kVideo}, {1, 2, kElsewhere}});
             s.setReading(1, 1, FakeSafari::media(true, "Clipe", "Canal"));
         },
         SafariSourceStatus::ok(1), P::working, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake and its own queue per case keep tab scripts and any cached permission answer
        // from leaking between cases. The log, main executor and scheduler are still shared.
        FakeSafari fresh;
        fresh.setRunning(true);
        c.script(fresh);
        // q lives only for this iteration, so the provider that holds it is stopped and reset at
        // the end of the same iteration.
        AppleEventQueue q(fresh.backend, main, log, [this] { return now; });
        provider = std::make_unique<SafariMediaProvider>(defaults, q, fresh.players, scheduler, log,
                                                         SafariMediaProvider::Options{"io.kelo.Kelo", "UTC"},
                                                         [this] { return now; });
        provider->start();
        settle();
        EXPECT_EQ(provider->status(), c.status) << provider->status().label();
        EXPECT_EQ(provider->diagnosis().problem().kind, c.problem) << toString(provider->diagnosis().problem().kind);
        EXPECT_EQ(provider->diagnosis().currentErrorCode, c.currentError);
        EXPECT_TRUE(provider->diagnosis().scannedAtLeastOnce);
        // Sources equal the ok count and are zero otherwise. In "a playing tab" two tabs are
        // listed, but only kVideo is on an allowed host, so one source.
        EXPECT_EQ(provider->sources().size(), static_cast<std::size_t>(c.status.kind == SourceKind::ok ? c.status.value : 0));
        provider->stop();
        provider.reset();
    }
}

// Two allowed tabs, one read failing with the timeout code.
TEST_F(SafariMediaProviderTest, OneFailedReadAmongOthersIsTheLastErrorButNotTheCurrentOne) {
    safari.setTabs({{1, 1, kVideo}, {1, 2, kSound}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    safari.failReading(1, 2, -1712, "AppleEvent timed out.");
    SafariMediaProvider& p = started();
    // One successful read is enough for ok(1) and a working JavaScript state. The failure becomes
    // only the last error code.
    EXPECT_EQ(p.status(), SafariSourceStatus::ok(1));
    EXPECT_EQ(p.diagnosis().javascript, SafariJSState::ok());
    EXPECT_EQ(p.diagnosis().lastErrorCode, -1712);
    EXPECT_EQ(p.diagnosis().currentErrorCode, std::nullopt);

    // Every read fails now: the tab listed before stays, unreadable; the error is current.
    safari.failReading(1, 1, -1712, "AppleEvent timed out.");
    // With both reads failing, the kVideo tab keeps its earlier reading, the JavaScript state
    // turns to error and the timeout becomes current.
    advance(SafariMediaProvider::scanInterval);
    ASSERT_EQ(p.sources().size(), 1u);
    EXPECT_EQ(p.sources()[0].title, "Clipe");
    EXPECT_EQ(p.diagnosis().javascript.kind, SafariJSState::Kind::error);
    EXPECT_EQ(p.diagnosis().currentErrorCode, -1712);

    // A clean scan clears the current error.
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    safari.setReading(1, 2, FakeSafari::media(false, "Faixa"));
    // Both reads succeed here, so no error stays current. The last error code is not checked.
    advance(SafariMediaProvider::scanInterval);
    EXPECT_EQ(p.diagnosis().currentErrorCode, std::nullopt);
}

TEST_F(SafariMediaProviderTest, AtMostTwelveTabsAreRead) {
    // Fourteen tabs on an allowed host, each with a playing reading.
    std::vector<FakeSafari::Tab> tabs;
    for (int i = 1; i <= 14; ++i) {
        tabs.push_back({1, i, kSound});
        safari.setReading(1, i, FakeSafari::media(true, "Faixa " + std::to_string(i)));
    }
    safari.setTabs(tabs);
    SafariMediaProvider& p = started();
    // Only twelve are read: the diagnosis still counts all fourteen allowed tabs, and no read
    // script goes to tab 13.
    EXPECT_EQ(p.sources().size(), 12u);
    EXPECT_EQ(p.diagnosis().tabsOnAllowedHosts, 14);
    EXPECT_EQ(p.diagnosis().tabsScanned, 12);
    EXPECT_EQ(safari.sent(FakeSafari::readScript(1, 13)), 0);
    EXPECT_EQ(p.tabCandidates().size(), 12u);
    // Candidates keep tab order, starting with tab 1 and its title.
    EXPECT_EQ(p.tabCandidates()[0], (SafariTabCandidate{1, 1, "Faixa 1"}));
}

TEST_F(SafariMediaProviderTest, TheSameListErrorIsLoggedOnceInARow) {
    safari.failTabList(-2700, "erro <b>");
    SafariMediaProvider& p = started();
    // Two more scans hit the same code, but the log keeps the single line from the first scan.
    advance(SafariMediaProvider::scanInterval);
    advance(SafariMediaProvider::scanInterval);
    EXPECT_EQ(p.status(), SafariSourceStatus::error(-2700));
    EXPECT_EQ(logged("Safari AppleScript falhou (-2700)"), 1u);
    // A scan that reads the list forgets the logged code.
    safari.setTabs({});
    // An empty but successful list resets the dedup, so the same code logs again afterwards. The
    // match text holds only the code, so the changed message does not matter.
    advance(SafariMediaProvider::scanInterval);
    safari.failTabList(-2700, "erro");
    advance(SafariMediaProvider::scanInterval);
    EXPECT_EQ(logged("Safari AppleScript falhou (-2700)"), 2u);
}

TEST_F(SafariMediaProviderTest, ABlockedReadLatchesTheScansUntilTheSelfTest) {
    safari.setTabs({{1, 1, kVideo}});
    // A read blocked on JavaScript latches the provider after the first scan.
    safari.failReading(1, 1, 8, kJSBlocked);
    SafariMediaProvider& p = started();
    EXPECT_TRUE(p.isJavaScriptLatched());
    // One list only, from the first scan. The latch stops later scans while the timer keeps
    // ticking.
    EXPECT_EQ(tabListsSent(), 1);
    advance(SafariMediaProvider::scanInterval * 3);
    EXPECT_EQ(tabListsSent(), 1);  // the timer ticks, but scans nothing
    EXPECT_TRUE(p.isTimerRunning());
    EXPECT_EQ(logged("Safari sem JavaScript de Apple Events (8)"), 1u);

    // Off and on again: still latched, but the permission request scans once.
    p.setEnabled(false);
    p.setEnabled(true);
    settle();
    EXPECT_TRUE(p.isJavaScriptLatched());
    // The permission request after re-enabling sends one scan, which is the second list. The latch
    // and its single log line remain.
    EXPECT_EQ(tabListsSent(), 2);
    EXPECT_EQ(logged("Safari sem JavaScript de Apple Events"), 1u);

    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    // The self-test clears the latch. Its scan is the third list, and the second call adds none
    // because a test is already running.
    p.runTest();
    p.runTest();  // ignored while the first runs
    settle();
    EXPECT_FALSE(p.isJavaScriptLatched());
    EXPECT_FALSE(p.isTesting());
    EXPECT_EQ(tabListsSent(), 3);
    advance(SafariMediaProvider::scanInterval);
    // Once unlatched, the timer scans again.
    EXPECT_EQ(tabListsSent(), 4);
    EXPECT_EQ(p.status(), SafariSourceStatus::ok(1));
}

TEST_F(SafariMediaProviderTest, HostsAreNormalisedStoredAndEmptyStaysEmpty) {
    SafariMediaProvider& p = make();
    // The scheme, user, port and path are stripped and case is lowered. The duplicate vimeo.com is
    // dropped, and commas, semicolons and spaces all split entries, giving "vimeo.com\ntwitch.tv"
    // in display and in storage.
    p.setHostsText("https://user@Vimeo.com:443/x, vimeo.com; twitch.tv");
    EXPECT_EQ(p.hostsText(), "vimeo.com\ntwitch.tv");
    EXPECT_EQ(defaults.string(SafariMediaProvider::hostsKey), "vimeo.com\ntwitch.tv");
    // An empty text is stored as empty, and a new provider reads it as no hosts, not as the
    // default list.
    p.setHostsText("");
    provider.reset();
    EXPECT_TRUE(make().policy().hosts().empty());
}

// --- commands ---------------------------------------------------------------------------------------

TEST_F(SafariMediaProviderTest, CommandsRefusedBeforeAnyAppleEvent) {
    safari.setTabs({{1, 1, kVideo}, {1, 2, kSound}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    safari.setReading(1, 2, FakeSafari::media(true, "Faixa"));
    SafariMediaProvider& p = started();
    ASSERT_EQ(p.sources().size(), 2u);
    // A snapshot of sent scripts, so the test can show that no refusal sends an Apple Event.
    const std::size_t sentBefore = safari.backend->scripts().size();

    struct Case {
        const char* name;
        MediaCommand command;
        std::string id;
        MediaControlResult expected;
    };
    // Next is refused off the video site, and previous is refused for both hosts.
    const std::vector<Case> cases{
        {"unknown id", MediaCommand::play, "safari:9:9:x", MediaControlResult::unsupported()},
        {"next off the video site", MediaCommand::next, idOf(1, 2, "soundcloud.com"),
         MediaControlResult::unsupported()},
        {"previous anywhere", MediaCommand::previous, idOf(1, 1, "youtube.com"), MediaControlResult::unsupported()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MediaControlResult> answer;
        p.perform(c.command, c.id, [&](MediaControlResult r) { answer = r; });
        EXPECT_EQ(answer, c.expected);
    }
    EXPECT_EQ(safari.backend->scripts().size(), sentBefore);

    // Safari quit since the scan: refused at once.
    safari.backend->setRunning(FakeSafari::id, false);
    safari.players.running.erase(FakeSafari::id);
    std::optional<MediaControlResult> answer;
    p.perform(MediaCommand::pause, idOf(1, 1, "youtube.com"), [&](MediaControlResult r) { answer = r; });
    // The provider checks that Safari is running before sending, and answers notRunning
    // synchronously.
    EXPECT_EQ(answer, MediaControlResult::notRunning());
    EXPECT_EQ(safari.backend->scripts().size(), sentBefore);
}

TEST_F(SafariMediaProviderTest, ControlRepliesBecomeResults) {
    // The tab reads as playing, so togglePlayPause sends pause, which is why each case scripts the
    // pause reply.
    const std::string id = idOf(1, 1, "youtube.com");
    struct Case {
        const char* name;
        AppleScriptRunner::Outcome outcome;
        MediaControlResult::Kind expected;
        int code;
    };
    // A denial maps to needsPermission, the Safari-gone code to notRunning, and blocked JavaScript
    // or a "mismatch" reply to blocked. Other failures become failed with their code.
    const std::vector<Case> cases{
        {"denied", AppleScriptRunner::Outcome::failure(-1743, "Not authorised"),
         MediaControlResult::Kind::needsPermission, 0},
        {"timed out", AppleScriptRunner::Outcome::failure(-1712, "timed out"), MediaControlResult::Kind::failed, -1712},
        {"Safari gone", AppleScriptRunner::Outcome::failure(-600, "not running"), MediaControlResult::Kind::notRunning,
         0},
        {"JavaScript blocked", AppleScriptRunner::Outcome::failure(8, kJSBlocked), MediaControlResult::Kind::blocked,
         0},
        {"other error", AppleScriptRunner::Outcome::failure(-2700, "x"), MediaControlResult::Kind::failed, -2700},
        {"moved tab", AppleScriptRunner::Outcome::success("mismatch"), MediaControlResult::Kind::blocked, 0},
        {"accepted", AppleScriptRunner::Outcome::success("ok"), MediaControlResult::Kind::ok, 0},
    };
    safari.setTabs({{1, 1, kVideo}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    SafariMediaProvider& p = started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the scripted pause reply before sending.
        safari.setControl(MediaCommand::pause, "youtube.com", 1, 1, c.outcome);
        std::optional<MediaControlResult> answer;
        p.perform(MediaCommand::togglePlayPause, id, [&](MediaControlResult r) { answer = r; });
        EXPECT_FALSE(answer);  // the script is on its way
        settle();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->kind(), c.expected);
        // Only failed results carry a code, so those rows compare the whole result.
        if (c.code != 0) { EXPECT_EQ(*answer, MediaControlResult::failed(c.code)); }
        // Only an accepted command rescans soon; a pause sets no play check.
        EXPECT_EQ(scheduler.pendingCount(), c.expected == MediaControlResult::Kind::ok ? 2u : 1u);
        EXPECT_FALSE(p.pendingPlayCheck());
        EXPECT_FALSE(p.isJavaScriptLatched());  // a refused control never latches
        // Lets the pending rescan or timer run before the next case, so the pending count starts
        // from the same point.
        advance(SafariMediaProvider::rescanDelay);
    }
}

TEST_F(SafariMediaProviderTest, APlayTheSiteRefusesLeavesTheAutoplayNotice) {
    const std::string id = idOf(1, 1, "youtube.com");
    safari.setTabs({{1, 1, kVideo}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    SafariMediaProvider& p = started();
    // Paused now: listed still, the toggle sends play.
    safari.setReading(1, 1, FakeSafari::media(false, "Clipe"));
    // A paused reading keeps the tab listed, with the paused state.
    advance(SafariMediaProvider::scanInterval);
    ASSERT_EQ(p.sources().size(), 1u);
    ASSERT_EQ(p.sources()[0].state, MediaPlaybackState::paused);

    safari.setControl(MediaCommand::play, "youtube.com", 1, 1, AppleScriptRunner::Outcome::success("ok"));
    std::optional<MediaControlResult> answer;
    p.perform(MediaCommand::togglePlayPause, id, [&](MediaControlResult r) { answer = r; });
    settle();
    EXPECT_EQ(answer, MediaControlResult::ok());
    EXPECT_EQ(safari.sent(FakeSafari::controlScript(MediaCommand::play, "youtube.com", 1, 1)), 1);
    // An accepted play leaves a check pending for that tab until the next rescan.
    EXPECT_EQ(p.pendingPlayCheck(), id);

    // The rescan still reads paused, so the autoplay notice appears and the check is cleared.
    advance(SafariMediaProvider::rescanDelay);  // the page did not start
    EXPECT_EQ(p.notice(), SafariMediaProvider::autoplayNotice);
    EXPECT_FALSE(p.pendingPlayCheck());

    p.perform(MediaCommand::play, id, [&](MediaControlResult r) { answer = r; });
    settle();
    // The page reads as playing only after the second play has been answered, so the rescan that
    // follows clears the notice.
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    advance(SafariMediaProvider::rescanDelay);
    EXPECT_EQ(p.notice(), std::nullopt);
}

TEST_F(SafariMediaProviderTest, PermissionComesFromTheDiagnosisOrTheCache) {
    const std::string id = idOf(1, 1, "youtube.com");
    safari.setTabs({{1, 1, kVideo}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    safari.setControl(MediaCommand::pause, "youtube.com", 1, 1, AppleScriptRunner::Outcome::success("ok"));
    SafariMediaProvider& p = started();

    // The request answers "denied" and the queue caches it: nothing is sent.
    safari.setPermission(AutomationStatusCode::errAEEventNotPermitted);
    // The request gets a denial, and no window count is run for it.
    p.requestAutomation(nullptr);
    settle();
    ASSERT_TRUE(p.diagnosis().automation);
    EXPECT_EQ(p.diagnosis().automation->kind(), AutomationState::Kind::denied);
    EXPECT_EQ(logged("pedido de Automação Safari: "), 1u);
    EXPECT_EQ(logged("count windows"), 0u);
    std::optional<MediaControlResult> answer;
    // The denial emptied the sources, so the command is refused as unsupported before any
    // permission check.
    p.perform(MediaCommand::pause, id, [&](MediaControlResult r) { answer = r; });
    // The denial emptied the list, so the id is gone first.
    EXPECT_EQ(answer, MediaControlResult::unsupported());

    // Allowed again in the system settings: the next scan lists it, the command goes.
    safari.setPermission(AutomationStatusCode::allowed);
    // Once allowed, the next timer scan lists the tab again and the pause goes through.
    advance(SafariMediaProvider::scanInterval);
    ASSERT_EQ(p.sources().size(), 1u);
    p.perform(MediaCommand::pause, id, [&](MediaControlResult r) { answer = r; });
    settle();
    EXPECT_EQ(answer, MediaControlResult::ok());
}

TEST_F(SafariMediaProviderTest, ARequestNeverAskedRunsTheWindowCount) {
    // A permission answer saying consent is needed makes the request run the window-count script,
    // which is scripted to fail with a denial.
    safari.setPermission(AutomationStatusCode::errAEEventWouldRequireUserConsent);
    safari.failWindowCount(-1743, "Not authorised");
    SafariMediaProvider& p = started();
    p.requestAutomation(nullptr);
    settle();
    EXPECT_EQ(safari.sent(SafariScripts::countWindowsScript()), 1);
    // The window count's answer is the request's; the scan after it asks silently again.
    EXPECT_EQ(logged("; count windows: " + AutomationState::denied().label()), 1u);
}

TEST_F(SafariMediaProviderTest, AScanThatAnswersAfterTheSwitchWentOffListsNothing) {
    safari.setTabs({{1, 1, kVideo}});
    safari.setReading(1, 1, FakeSafari::media(true, "Clipe"));
    // Runs once switching the source off and once stopping the provider while the first scan is
    // held.
    for (const bool stopInstead : {false, true}) {
        SCOPED_TRACE(stopInstead ? "stopped" : "switched off");
        int changes = 0;
        SafariMediaProvider& p = make();
        p.setOnChange([&] { ++changes; });
        // Holding scripts keeps the first tab list in flight until release.
        safari.backend->blockScripts();
        p.start();
        ASSERT_TRUE(safari.backend->waitForBlockedCalls(1));
        if (stopInstead) {
            p.stop();
        } else {
            p.setEnabled(false);
        }
        safari.backend->release();
        settle();
        EXPECT_EQ(p.status(), SafariSourceStatus::of(SourceKind::off));
        EXPECT_TRUE(p.sources().empty());
        // The late answer is dropped: the status is off, no sources, and no change callback fires.
        EXPECT_EQ(changes, 0);
        EXPECT_FALSE(p.isScanInFlight());
        provider.reset();
        // setEnabled(false) saved off in the defaults, so the next iteration turns it back on.
        defaults.set(SafariMediaProvider::enabledKey, true);
    }
}

TEST_F(SafariMediaProviderTest, AnAnswerAfterTheProviderIsGoneDoesNothing) {
    safari.setTabs({{1, 1, kVideo}});
    safari.backend->blockScripts();
    make().start();
    ASSERT_TRUE(safari.backend->waitForBlockedCalls(1));
    // The provider is destroyed while its tab list is still blocked in the queue.
    provider.reset();
    safari.backend->release();
    // The queue's answer reaches the main thread with nobody to apply it.
    const auto waitForMain = [this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (main.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return main.pendingCount() > 0;
    };
    ASSERT_TRUE(waitForMain()) << "the blocked answer never came back";
    const std::size_t logLines = log.lines().size();
    const std::size_t sent = safari.backend->scripts().size();
    // Applying the orphaned answer sends nothing and logs nothing, as the counts checked below
    // show.
    main.runPending();
    EXPECT_EQ(main.pendingCount(), 0u);
    // A live provider would scan again on its timer. The queue runs in order,
    // so once a job sent after the timer's time has answered, any scan sent
    // before it has run too.
    scheduler.advance(60);
    bool answered = false;
    // A sentinel script sent after the timer's time. Once it has answered, any earlier scan has
    // run too.
    queue.runScript("sentinela", [&](AppleScriptRunner::Outcome) { answered = true; });
    ASSERT_TRUE(waitForMain());
    main.runPending();
    EXPECT_TRUE(answered);
    // Only the sentinel was sent, so no timer from the destroyed provider scanned.
    EXPECT_EQ(safari.backend->scripts().size(), sent + 1) << "only the sentinel";
    EXPECT_EQ(log.lines().size(), logLines);
}

}  // namespace
}  // namespace kelo
