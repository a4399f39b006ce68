/*
 * Exercises CursorModel over in-memory settings and sessions, a scripted HTTP loader, a manual
 * scheduler and main executor, and a wall clock the fixture owns. Each case calls refresh or
 * changes settings, then drains the model's IO queue and the main executor before checking. The
 * cases cover settings that start off and are clamped, a published and logged reading, failures
 * that keep the previous reading, a thirty-second spacing counted on the scheduler, sessions that
 * count as missing, one reading at a time, when the timer runs, the diagnostic line, and ending a
 * request when the model is destroyed.
 */
#include "Kelo/cursor/CursorModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/settings/SettingsKeys.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/SerialQueue.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

using namespace std::chrono_literals;

// The stored session value; the failure case checks that it appears in neither the log nor the
// diagnostic line.
constexpr std::string_view cookie = "sess.ABC-123_xyz";
// A reply the model reads as plan "pro", which shows as the first usage line "Plano: pro".
constexpr std::string_view usableBody =
    R"({"membershipType":"pro","individualUsage":{"plan":{"used":312,"limit":500}}})";

// Fields are feature, consent, interval in minutes; 0 minutes means reading only on request, so
// the default gives no timer.
CursorSettings allowed(int refreshMinutes = 0) {
    return {true, 1, refreshMinutes};
}

// The model over an in-memory keyring and settings, a scripted transport, a
// main thread and a monotonic clock the test moves, and a wall clock it sets.
class CursorModelTest : public ::testing::Test {
protected:
    // The session is stored before any model exists, because the model looks it up once when it is
    // built.
    CursorModelTest() { sessions->setValue(cookie); }

    // Each call replaces the model; nullopt keeps whatever the defaults hold, and settle drains
    // the lookup made at construction.
    void make(std::optional<CursorSettings> settings = allowed()) {
        CursorModel::Environment env;
        env.defaults = &defaults;
        env.sessions = sessions;
        env.http = http;
        env.scheduler = &scheduler;
        env.main = &main;
        // The model stamps readings with this clock, so readAt equals `wall` at the moment of the
        // read.
        env.now = [this] { return wall; };
        env.log = &log;
        model = std::make_unique<CursorModel>(std::move(env));
        if (settings) model->setSettings(*settings);
        settle();
    }

    // Until neither the worker nor the main thread has work left.
    void settle() {
        // sync waits for the worker's queued work, and results posted to main can queue more
        // worker work (a found session starts the request), so the loop runs until main had
        // nothing left.
        do {
            model->ioQueue().sync([] {});
        } while (main.runPending() > 0);
    }

    // `manual` true acts as a user request; false acts as the timer's, which the spacing case
    // shows gets no notice.
    void refreshAndSettle(bool manual = true) {
        model->refresh(manual);
        settle();
    }

    std::string allLogText() const {
        std::string text;
        for (const auto& line : log.lines()) text += line + "\n";
        return text;
    }

    MemoryDefaults defaults;
    std::shared_ptr<MemoryCursorSessionStore> sessions = std::make_shared<MemoryCursorSessionStore>();
    std::shared_ptr<ScriptedHTTPLoader> http = std::make_shared<ScriptedHTTPLoader>();
    ManualScheduler scheduler;
    ManualMainExecutor main;
    Date wall = Date(std::chrono::seconds(1'750'000'000));
    // The log shares the fixture's wall clock, so its timestamps move with `wall`.
    DiagnosticsLog log{200, 30, [this] { return wall; }};
    std::unique_ptr<CursorModel> model;
};

// With nothing stored the settings are all off, yet the session is still looked up once.
TEST_F(CursorModelTest, StartsOffWithoutConsentReadingOnRequestAndLooksForTheSessionOnce) {
    make(std::nullopt);
    EXPECT_EQ(model->settings(), (CursorSettings{false, 0, 0}));
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->moduleActive());
    EXPECT_TRUE(model->hasCookie());
    EXPECT_EQ(sessions->lookups(), 1);
    EXPECT_EQ(model->phase(), CursorUsagePhase::disabled);

    // Off, or without consent, nothing is looked up or sent.
    refreshAndSettle();
    // Feature on without consent is the needsConsent phase and still makes no lookup or request.
    model->setSettings({true, 0, 0});
    refreshAndSettle();
    EXPECT_EQ(sessions->lookups(), 1);
    EXPECT_EQ(http->requestCount(), 0u);
    EXPECT_EQ(model->phase(), CursorUsagePhase::needsConsent);
}

// Clamping happens in setSettings, and the kept value survives a reload from the same defaults.
TEST_F(CursorModelTest, SettingsAreKeptClampedUnderTheirKey) {
    make(std::nullopt);
    // Feature off drops the consent, and 10 minutes, not among the offered intervals, becomes 0.
    model->setSettings({false, 1, 10});
    EXPECT_EQ(model->settings(), (CursorSettings{false, 0, 0}));
    model->setSettings(allowed(15));
    // A second model over the same defaults, with no session store or transport, only reads the
    // stored settings back.
    CursorModel::Environment env;
    env.defaults = &defaults;
    env.scheduler = &scheduler;
    env.main = &main;
    env.log = &log;
    CursorModel reloaded(std::move(env));
    EXPECT_EQ(reloaded.settings(), allowed(15));
    // Drains the reloaded model's construction work before it is destroyed at the end of the
    // scope.
    reloaded.ioQueue().sync([] {});
    main.runPending();

    // An empty JSON object under the key loads as the all-off settings.
    defaults.set(SettingsKeys::cursor, DefaultsValue(Bytes{'{', '}'}));
    make(std::nullopt);
    EXPECT_EQ(model->settings(), (CursorSettings{false, 0, 0}));
}

TEST_F(CursorModelTest, AGoodReadingIsPublishedAndLogged) {
    make();
    http->reply(200, usableBody);
    refreshAndSettle();
    ASSERT_TRUE(model->usage());
    EXPECT_EQ(model->usage()->membership, "pro");
    EXPECT_FALSE(model->failure());
    EXPECT_EQ(model->readAt(), wall);
    EXPECT_EQ(model->lastStatus(), 200);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->phase(), CursorUsagePhase::ready);
    EXPECT_EQ(model->usageLines().front(), "Plano: pro");
    EXPECT_NE(allLogText().find("[cursor] uso lido (HTTP 200)"), std::string::npos) << allLogText();
}

// 30 seconds on the scheduler passes the spacing; the hour on `wall` only makes a later readAt
// tell apart.
TEST_F(CursorModelTest, AFailureKeepsTheLastReadingAndCountsAgainstTheSpacing) {
    make();
    http->reply(200, usableBody);
    refreshAndSettle();
    const auto firstUsage = model->usage();
    const auto firstReadAt = model->readAt();

    wall += 1h;
    scheduler.advance(30);
    http->reply(401);
    refreshAndSettle();
    // A failed read keeps the old usage and its time, while failure, status and lastAttempt follow
    // the new attempt.
    EXPECT_EQ(model->usage(), firstUsage);
    EXPECT_EQ(model->readAt(), firstReadAt);
    EXPECT_EQ(model->failure(), CursorReadFailure::notAuthenticated(401));
    EXPECT_EQ(model->lastStatus(), 401);
    EXPECT_EQ(model->phase(), CursorUsagePhase::unreadable);
    EXPECT_EQ(model->lastAttempt(), scheduler.now());
    EXPECT_NE(allLogText().find("ERRO não consegui ler: a sessão expirou ou foi recusada (HTTP 401); entre de novo"),
              std::string::npos)
        << allLogText();

    // A network failure has no status.
    scheduler.advance(30);
    // A transport error becomes a network failure carrying the error code in its text, and clears
    // lastStatus.
    http->fail(URLErrorCode::timedOut);
    refreshAndSettle();
    EXPECT_EQ(model->failure(), CursorReadFailure::network("erro -1001"));
    EXPECT_EQ(model->lastStatus(), std::nullopt);
    EXPECT_EQ(model->usage(), firstUsage);

    // The cookie shows nowhere.
    EXPECT_EQ(allLogText().find(cookie), std::string::npos);
    EXPECT_EQ(model->diagnosticText().find(cookie), std::string::npos);
}

// The spacing is measured from the last attempt on the scheduler, never on the wall clock.
TEST_F(CursorModelTest, ASecondRequestWaitsThirtySecondsOnTheMonotonicClock) {
    make();
    // A handler answers every request with the usable body, so several reads can succeed.
    http->setHandler([](const HTTPRequest&, std::stop_token) { return ScriptedHTTPLoader::response(200, usableBody); });
    refreshAndSettle();
    ASSERT_EQ(http->requestCount(), 1u);

    // At 10 seconds both refreshes are refused; only the manual one sets a notice.
    scheduler.advance(10);
    refreshAndSettle(false);  // the timer's: silent
    EXPECT_EQ(model->notice(), "");
    refreshAndSettle(true);
    EXPECT_EQ(model->notice(), "Espere alguns segundos antes de atualizar de novo.");
    EXPECT_EQ(http->requestCount(), 1u);
    // The refused refreshes made no lookup, so the spacing is checked before the session is looked
    // up.
    EXPECT_EQ(sessions->lookups(), 2);  // the first at creation, one for the request

    // 10 + 20 = 30 seconds: the gap is enough exactly at thirty, and a sent request clears the
    // notice.
    scheduler.advance(20);
    refreshAndSettle(true);
    EXPECT_EQ(http->requestCount(), 2u);
    EXPECT_EQ(model->notice(), "");

    // A wall clock set back a day holds nothing up.
    wall -= 24h;
    scheduler.advance(30);
    refreshAndSettle(false);
    EXPECT_EQ(http->requestCount(), 3u);
}

// Every kind of unusable session ends as needsLogin with no request, no logged line and no attempt
// recorded.
TEST_F(CursorModelTest, NoUsableSessionSendsNothingAndLeavesTheSpacingAlone) {
    struct Case {
        const char* name;
        std::optional<Bytes> secret;
        MemoryCursorSessionStore::State state = MemoryCursorSessionStore::State::open;
    };
    const auto text = [](std::string_view value) { return Bytes(value.begin(), value.end()); };
    // Rejected values: a missing item, a space, a control byte, invalid UTF-8, 8193 bytes, and a
    // keyring that is locked or absent.
    const Case cases[] = {
        {"no item", std::nullopt},
        {"a space", text("abc def")},
        {"a control character", text("abc\x01"
                                     "def")},
        {"invalid UTF-8", Bytes{'a', 0xFF, 'b'}},
        {"over 8192 bytes", text(std::string(8193, 'a'))},
        {"locked keyring", text(cookie), MemoryCursorSessionStore::State::locked},
        {"no keyring", text(cookie), MemoryCursorSessionStore::State::unavailable},
    };
    for (const Case& c : cases) {
        // The store is set before make so the construction lookup already sees it.
        sessions->setSecret(c.secret);
        sessions->setState(c.state);
        make();
        refreshAndSettle();
        EXPECT_FALSE(model->hasCookie()) << c.name;
        EXPECT_EQ(model->failure(), CursorReadFailure::noSession()) << c.name;
        EXPECT_EQ(model->lastAttempt(), std::nullopt) << c.name;
        EXPECT_EQ(model->phase(), CursorUsagePhase::needsLogin) << c.name;
        EXPECT_EQ(http->requestCount(), 0u) << c.name;
    }
    EXPECT_TRUE(log.lines().empty());

    // The session stored later is used at once: a missing one did not count.
    sessions->setState(MemoryCursorSessionStore::State::open);
    sessions->setValue(cookie);
    http->reply(200, usableBody);
    refreshAndSettle();
    EXPECT_TRUE(model->hasCookie());
    EXPECT_EQ(model->lastAttempt(), scheduler.now());
    EXPECT_EQ(http->requestCount(), 1u);
}

// A refresh while another is under way is dropped before it looks anything up.
TEST_F(CursorModelTest, OneReadingAtATime) {
    make();
    http->setHandler([](const HTTPRequest&, std::stop_token) { return ScriptedHTTPLoader::response(200, usableBody); });
    model->refresh(true);
    model->refresh(true);  // the session lookup is under way
    settle();
    // Two lookups: one at construction and one for the first refresh; the second refresh added
    // none.
    EXPECT_EQ(sessions->lookups(), 2);
    EXPECT_EQ(http->requestCount(), 1u);
}

// A timer needs the module active, a stored session, feature and consent on, and a nonzero
// interval; its period is minutes × 60 seconds.
TEST_F(CursorModelTest, TheTimerRunsOnlyWhenEverythingAllowsIt) {
    struct Case {
        const char* name;
        bool active;
        CursorSettings settings;
        bool cookieStored;
        std::optional<double> interval;
    };
    const Case cases[] = {
        {"every 5 min", true, allowed(5), true, 300},
        {"every 60 min", true, allowed(60), true, 3600},
        {"only on request", true, allowed(0), true, std::nullopt},
        {"no cookie", true, allowed(5), false, std::nullopt},
        {"module off", false, allowed(5), true, std::nullopt},
        {"no consent", true, {true, 0, 5}, true, std::nullopt},
        {"feature off", true, {false, 0, 5}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Set before make, because hasCookie comes from the lookup at construction.
        sessions->setSecret(c.cookieStored ? std::optional<Bytes>(Bytes(cookie.begin(), cookie.end())) : std::nullopt);
        make(c.settings);
        model->setModuleActive(c.active);
        model->restartTimer();
        EXPECT_EQ(model->timerInterval(), c.interval) << c.name;
    }
}

// The first timed read comes one full interval after the start (300 s for 5 min), not at once.
TEST_F(CursorModelTest, TheTimerReadsOneIntervalAfterItsStartAndStopsOnRestart) {
    make(allowed(5));
    http->setHandler([](const HTTPRequest&, std::stop_token) { return ScriptedHTTPLoader::response(200, usableBody); });
    model->setModuleActive(true);
    model->restartTimer();
    scheduler.advance(299);
    settle();
    EXPECT_EQ(http->requestCount(), 0u);
    scheduler.advance(1);
    settle();
    EXPECT_EQ(http->requestCount(), 1u);
    scheduler.advance(300);
    settle();
    EXPECT_EQ(http->requestCount(), 2u);

    // A restart does not add a second chain.
    model->restartTimer();
    scheduler.advance(300);
    settle();
    EXPECT_EQ(http->requestCount(), 3u);

    // With the module off a restart clears the timer and no reads follow, even after 3000 s.
    model->setModuleActive(false);
    model->restartTimer();
    scheduler.advance(3000);
    settle();
    EXPECT_EQ(http->requestCount(), 3u);
    EXPECT_EQ(model->timerInterval(), std::nullopt);
}

TEST_F(CursorModelTest, TheDiagnosticLineTellsTheState) {
    make(std::nullopt);
    // Cleared after make, yet the line still says "sim": it reports the last lookup, not the store
    // now.
    sessions->setSecret(std::nullopt);
    EXPECT_EQ(model->diagnosticText(),
              "cursor: recurso desligado, consentimento não, sessão no chaveiro sim, atualização manual, "
              "última leitura ok: nunca, último HTTP: -, falha: -");

    struct Step {
        std::optional<std::string_view> session;
        std::optional<ScriptedHTTPLoader::Reply> reply;
        const char* expected;
    };
    // No session gives the no-session failure; a 200 read then stays "ok: sim" even after a later
    // 429.
    const Step steps[] = {
        {std::nullopt, std::nullopt,
         "cursor: recurso ligado, consentimento sim, sessão no chaveiro não, atualização 15 min, "
         "última leitura ok: nunca, último HTTP: -, falha: sem sessão salva; entre no Cursor de novo"},
        {cookie, ScriptedHTTPLoader::response(200, usableBody),
         "cursor: recurso ligado, consentimento sim, sessão no chaveiro sim, atualização 15 min, "
         "última leitura ok: sim, último HTTP: 200, falha: -"},
        {cookie, ScriptedHTTPLoader::response(429),
         "cursor: recurso ligado, consentimento sim, sessão no chaveiro sim, atualização 15 min, "
         "última leitura ok: sim, último HTTP: 429, falha: o Cursor pediu para esperar (HTTP 429); tente mais tarde"},
    };
    model->setSettings(allowed(15));
    for (const Step& step : steps) {
        sessions->setSecret(step.session ? std::optional<Bytes>(Bytes(step.session->begin(), step.session->end()))
                                         : std::nullopt);
        if (step.reply) http->enqueue(*step.reply);
        // 30 seconds per step keeps each refresh clear of the spacing.
        scheduler.advance(30);
        refreshAndSettle();
        EXPECT_EQ(model->diagnosticText(), step.expected);
    }
}

TEST_F(CursorModelTest, ADefaultModelDescribesItselfAsNeverRead) {
    // Cleared before make, so the construction lookup finds nothing and the line says "não".
    sessions->setSecret(std::nullopt);
    make(std::nullopt);
    EXPECT_EQ(model->diagnosticText(),
              "cursor: recurso desligado, consentimento não, sessão no chaveiro não, atualização manual, "
              "última leitura ok: nunca, último HTTP: -, falha: -");
}

TEST_F(CursorModelTest, GoingAwayEndsTheReadingUnderWayAndPublishesNothing) {
    make();
    std::atomic<bool> stopped{false};
    // The handler blocks until its stop token is requested, then reports a cancelled request.
    http->setHandler([&](const HTTPRequest&, std::stop_token stop) -> ScriptedHTTPLoader::Reply {
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        stopped = true;
        return Unexpected{URLError{URLErrorCode::cancelled}};
    });
    model->refresh(true);
    model->ioQueue().sync([] {});
    // The sync ran the lookup; running main delivers it and starts the request on the loader.
    main.runPending();  // the session found: the request starts
    EXPECT_TRUE(model->isLoading());
    while (http->requestCount() == 0) std::this_thread::sleep_for(1ms);
    // `stopped` is already true after reset, so destroying the model requests the stop and waits
    // for the handler to return.
    model.reset();
    EXPECT_TRUE(stopped);
    // One result was still posted to main; running it publishes and logs nothing.
    EXPECT_EQ(main.runPending(), 1);  // the late result, dropped
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace kelo
