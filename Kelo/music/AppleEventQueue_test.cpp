/*
 * Drives AppleEventQueue against a scripted fake backend and a hand-cranked main executor, then
 * against a fake MPRIS player on a private bus. Each queue gets the fixture's shared backend,
 * executor and log, plus a clock that returns `now` and counts its reads. Tests move time by
 * assigning to `now`, and they learn that a permission question has made its decision when the
 * read count rises. Completions are posted to TestMainExecutor and run only when a test calls
 * runJobs, which shows that nothing answers synchronously and that every completion runs on the
 * test thread. The fake's blockPermissions and release hold permission calls open to exercise
 * timeouts, the back-off window, joined pending calls and late answers.
 */
#include "Kelo/music/AppleEventQueue.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/AppleScriptTimeoutGuard.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/platform/MPRISScriptBackend.hpp"
#include "Kelo/platform/testing/FakeScriptBackend.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

namespace kelo {
namespace {

// Bundle identifiers that the fake backend and the queue key their state by; the fixture marks
// only `spotify` as running.
constexpr const char* spotify = "com.spotify.client";
constexpr const char* music = "com.apple.Music";

// The main thread of these tests: posted jobs wait until the test runs them.
class TestMainExecutor final : public MainExecutor {
public:
    // Queues the job under the lock and notifies after releasing it, so a runJobs waiting on the
    // test thread wakes to a non-empty queue. Nothing runs here, which is how tests show that
    // completions are never synchronous.
    void post(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        posted_.notify_all();
    }
    // The test thread counts as main because owner_ is captured when the fixture builds the
    // executor. Completions run by runJobs report true, and the queue's worker reports false.
    bool isMainThread() const override { return std::this_thread::get_id() == owner_; }

    // Runs posted jobs until `count` have run in all, waiting up to 5 s for them.
    bool runJobs(int count) {
        // `count` is a running total, not a batch size, because ran_ keeps counting across calls.
        // A test that has already run 3 jobs and wants one more passes 4, which is why ask()
        // pre-increments `completions`.
        while (ran_ < count) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                // Each job gets its own 5 s wait; returning false lets ASSERT_TRUE fail the test
                // instead of hanging when a completion never comes.
                if (!posted_.wait_for(lock, std::chrono::seconds(5), [&] { return !jobs_.empty(); })) return false;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so a job that posts again does not deadlock on the
            // non-recursive mutex_.
            job();
            ++ran_;
        }
        return true;
    }
    // Used after the queue is destroyed to show that no completion was left behind.
    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
    int ran_ = 0;
};

class AppleEventQueueTest : public ::testing::Test {
protected:
    // Every test starts with `spotify` running so that permission questions reach the fake; other
    // apps stay closed unless a test opens them, and closed apps read -600.
    AppleEventQueueTest() { backend->setRunning(spotify, true); }

    // The clock lambda is the queue's only view of time: each read bumps clockReads and returns
    // the current `now`. Moving `now` therefore moves the back-off window without sleeping.
    std::unique_ptr<AppleEventQueue> makeQueue(AppleEventQueue::Options options = shortWaits()) {
        return std::make_unique<AppleEventQueue>(
            backend, main, log,
            [this] {
                ++clockReads;
                return now;
            },
            options);
    }
    // Keeps waits well under a second. The first value is the wait the timeout log line reports
    // ("passou de 0.2 s"), while makeQueue({}) uses the defaults, which log 3 s.
    static AppleEventQueue::Options shortWaits() { return {0.2, 0.4}; }

    // Asks once and returns the status the completion received.
    std::int32_t ask(AppleEventQueue& queue, const std::string& bundleID, bool askUser = false) {
        std::optional<std::int32_t> status;
        queue.checkPermission(bundleID, askUser, [&](std::int32_t s) { status = s; });
        EXPECT_TRUE(main.runJobs(++completions));
        // 999 stands apart from every status these tests expect, so a completion that never
        // arrived shows as a mismatch instead of passing as 0.
        return status.value_or(999);
    }

    std::vector<std::string> automationLines() const {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            // Only lines tagged [automacao] count, so other diagnostics the queue writes do not
            // change the sizes the tests compare.
            if (line.find("[automacao]") != std::string::npos) found.push_back(line);
        }
        return found;
    }

    std::shared_ptr<FakeScriptBackend> backend = std::make_shared<FakeScriptBackend>();
    TestMainExecutor main;
    DiagnosticsLog log{200, 30};
    // A fixed instant fifty years of days past Date{}, which tests advance by hand; retryAt values
    // are compared against it exactly.
    Date now = Date{} + std::chrono::hours(24 * 365 * 50);
    // Atomic because the queue reads the clock on its own threads while the test polls the count
    // in clockReadsPass.
    std::atomic<int> clockReads{0};
    // Completions run so far, kept in step with the executor's running total for runJobs.
    int completions = 0;
};

// Waits until the queue has read the clock more than `count` times: a question
// past that point has made its decision.
bool clockReadsPass(const std::atomic<int>& reads, int count) {
    // Gives up after about 5000 one-millisecond sleeps, so a queue that never reads the clock
    // fails the assertion instead of hanging.
    for (int i = 0; i < 5000 && reads <= count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return reads > count;
}

TEST_F(AppleEventQueueTest, ScriptsRunOneAtATimeInOrderInsideTheirTimeOutAndAnswerOnTheMainThread) {
    // Only the first script fails, with -1728 and the message "sem faixa". Sources without a reply
    // get the fake's default success with empty text, hence {"sem faixa", "", ""}.
    backend->setReply("tell application id \"com.spotify.client\" to play",
                      AppleScriptRunner::Outcome::failure(-1728, "sem faixa"));
    auto queue = makeQueue();
    std::vector<std::string> results;
    std::vector<bool> onMain;
    std::string workerName;
    for (const char* verb : {"play", "pause", "next track"}) {
        queue->runScript(std::string("tell application id \"com.spotify.client\" to ") + verb,
                         [&](AppleScriptRunner::Outcome outcome) {
                             onMain.push_back(main.isMainThread());
                             results.push_back(outcome.failed() ? *outcome.errorMessage : *outcome.text);
                         });
    }
    // perform runs its closure on the worker with the session and posts the result to the
    // completion, so the thread name read here is the worker's.
    queue->perform(
        [](AppleEventSession&) {
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            return std::string(name);
        },
        [&](std::string name) { workerName = std::move(name); });
    // Never synchronously: nothing has run before the main thread turns.
    EXPECT_TRUE(results.empty());
    // Three script completions plus the perform completion. They arrive in submission order, which
    // the results vector relies on.
    ASSERT_TRUE(main.runJobs(4));
    EXPECT_EQ(results, (std::vector<std::string>{"sem faixa", "", ""}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(workerName, "elo.appleevents");  // "app.kelo.appleevents" as a thread name holds it
    // Each source reaches the backend wrapped in a 6-second AppleScript timeout block, in the
    // order it was queued.
    EXPECT_EQ(backend->scripts(),
              (std::vector<std::string>{"with timeout of 6 seconds\ntell application id \"com.spotify.client\" to "
                                        "play\nend timeout",
                                        "with timeout of 6 seconds\ntell application id \"com.spotify.client\" to "
                                        "pause\nend timeout",
                                        "with timeout of 6 seconds\ntell application id \"com.spotify.client\" to "
                                        "next track\nend timeout"}));
}

TEST_F(AppleEventQueueTest, DataScriptsAndMoveOnlyResults) {
    // Only the "bytes" source has a data reply; "nada" falls through to the fake's default, which
    // has no data and no failure.
    backend->setDataReply("bytes", {Bytes{1, 2, 3}, std::nullopt, std::nullopt});
    auto queue = makeQueue();
    std::optional<AppleScriptRunner::DataOutcome> data, empty;
    queue->runScriptData("bytes", [&](AppleScriptRunner::DataOutcome o) { data = std::move(o); });
    queue->runScriptData("nada", [&](AppleScriptRunner::DataOutcome o) { empty = std::move(o); });
    std::unique_ptr<int> moved;
    // A move-only result shows that perform hands the value from the worker to the completion
    // without needing a copy.
    queue->perform([](AppleEventSession&) { return std::make_unique<int>(7); },
                   [&](std::unique_ptr<int> value) { moved = std::move(value); });
    ASSERT_TRUE(main.runJobs(3));
    EXPECT_EQ(data->data, (Bytes{1, 2, 3}));
    EXPECT_FALSE(empty->data.has_value());
    EXPECT_FALSE(empty->failed());
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, 7);
}

TEST_F(AppleEventQueueTest, NothingStartsUntilTheFirstJobAndTheBackendIsMadeOnTheWorker) {
    int made = 0;
    bool madeOnMain = true;
    // This constructor takes a factory instead of a backend, and the queue calls it lazily on the
    // worker.
    AppleEventQueue queue(
        [&] {
            ++made;
            madeOnMain = main.isMainThread();
            return backend;
        },
        main, log);
    EXPECT_EQ(made, 0);
    // Reading the cache must not start the worker or build the backend.
    EXPECT_EQ(queue.cachedStatus(spotify), std::nullopt);
    EXPECT_EQ(made, 0);
    queue.runScript("x", [](AppleScriptRunner::Outcome) {});
    queue.runScript("y", [](AppleScriptRunner::Outcome) {});
    // Two jobs share one factory call: the backend is made for the first job and kept for the
    // second.
    ASSERT_TRUE(main.runJobs(2));
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(madeOnMain);
}

TEST_F(AppleEventQueueTest, AnswersAreCachedAndAClosedAppIsNeverAsked) {
    backend->setRunning(music, true);
    backend->setPermission(music, AutomationStatusCode::errAEEventNotPermitted);
    backend->setRunning("org.example", true);
    // -50 has no named state in the queue, so its cached label carries the raw number.
    backend->setPermission("org.example", AutomationStatusCode::paramErr);
    auto queue = makeQueue();
    // Nothing has been asked yet, so there is no cached state at all rather than a default.
    EXPECT_EQ(queue->cachedState(spotify), std::nullopt);

    EXPECT_EQ(ask(*queue, spotify), 0);
    EXPECT_EQ(ask(*queue, music), -1743);
    EXPECT_EQ(ask(*queue, "org.example"), -50);
    // This app was never marked running, so the queue answers -600 without asking the backend,
    // which the permissionCalls check below confirms.
    EXPECT_EQ(ask(*queue, "com.apple.Safari"), -600);
    EXPECT_EQ(queue->cachedState(spotify), AutomationState::allowed());
    EXPECT_EQ(queue->cachedState(music), AutomationState::denied());
    EXPECT_EQ(queue->cachedState("org.example")->label(), "desconhecida (código -50)");
    EXPECT_EQ(queue->cachedState("com.apple.Safari"), AutomationState::appNotRunning());
    EXPECT_EQ(backend->permissionCalls("com.apple.Safari"), 0);
    // Answers, denials included, write no automation line; in these tests only timeouts do.
    EXPECT_TRUE(automationLines().empty());
}

TEST_F(AppleEventQueueTest, AnUnansweredQuestionTimesOutLogsOnceAndBacksOff) {
    // Every permission call now hangs in the fake until release(), which this test never calls, so
    // each question can only time out.
    backend->blockPermissions();
    // The real waits, for the exact log line.
    auto queue = makeQueue({});
    // With the default options the wait is a real 3 s. The completion gets probeTimedOut (-1712),
    // and the cached state is "not determined".
    EXPECT_EQ(ask(*queue, spotify), AutomationStatusCode::probeTimedOut);
    EXPECT_EQ(automationLines().size(), 1u);
    EXPECT_NE(automationLines().front().find("[automacao] checagem de Automação de com.spotify.client passou de 3 s; "
                                             "não determinada, nova tentativa em 30 s"),
              std::string::npos)
        << automationLines().front();
    EXPECT_EQ(queue->cachedState(spotify)->label(), "não determinada (tempo esgotado, -1712)");

    // Inside the window: -1712 at once, no question, no line.
    now += std::chrono::seconds(29);
    EXPECT_EQ(ask(*queue, spotify), AutomationStatusCode::probeTimedOut);
    EXPECT_EQ(automationLines().size(), 1u);
    EXPECT_EQ(backend->permissionCalls(spotify), 1);

    // A closed player reads -600 even inside the window.
    backend->setRunning(spotify, false);
    EXPECT_EQ(ask(*queue, spotify), AutomationStatusCode::procNotFound);
    EXPECT_EQ(queue->cachedState(spotify), AutomationState::appNotRunning());
    EXPECT_EQ(backend->permissionCalls(spotify), 1);
    EXPECT_EQ(queue->backoff().entries.at(spotify).consecutiveTimeouts, 1);
}

TEST_F(AppleEventQueueTest, ALaterQuestionJoinsThePendingCallAndAnAnswerClearsTheBackOff) {
    backend->blockPermissions();
    auto queue = makeQueue();
    // Three windows in a row, each one after the last ended: one system call in all.
    for (int failures = 1; failures <= 3; ++failures) {
        EXPECT_EQ(ask(*queue, spotify), AutomationStatusCode::probeTimedOut);
        const auto entry = queue->backoff().entries.at(spotify);
        EXPECT_EQ(entry.consecutiveTimeouts, failures);
        // retryAt is the clock at the timeout plus delay(failures); for example, the first timeout
        // at `now` gives now + 30 s.
        EXPECT_EQ(entry.retryAt, now + std::chrono::seconds(static_cast<int>(AutomationProbeBackoff::delay(failures))));
        now = entry.retryAt;
    }
    EXPECT_EQ(backend->permissionCalls(spotify), 1);
    const auto lines = automationLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("passou de 0.2 s; não determinada, nova tentativa em 30 s"), std::string::npos);
    EXPECT_NE(lines[1].find("nova tentativa em 60 s"), std::string::npos);
    EXPECT_NE(lines[2].find("nova tentativa em 120 s"), std::string::npos);

    // The fourth question joins the same pending call, which answers while it waits.
    backend->setPermission(spotify, AutomationStatusCode::errAEEventWouldRequireUserConsent);
    std::optional<std::int32_t> status;
    // Snapshot of the clock reads, so clockReadsPass can tell when the fourth question has joined
    // the pending call, before release lets it answer.
    const int reads = clockReads;
    // askUser is true here, yet permissionCalls stays at 1: joining the pending call wins over
    // making a new one.
    queue->checkPermission(spotify, true, [&](std::int32_t s) { status = s; });
    ASSERT_TRUE(clockReadsPass(clockReads, reads));
    backend->release();
    ASSERT_TRUE(main.runJobs(++completions));
    EXPECT_EQ(status, -1744);
    EXPECT_EQ(backend->permissionCalls(spotify), 1);
    // -1744 maps to notAsked, and the answer removes the back-off entry even though it is not
    // "allowed".
    EXPECT_EQ(queue->cachedState(spotify), AutomationState::notAsked());
    EXPECT_TRUE(queue->backoff().entries.empty());
    EXPECT_EQ(automationLines().size(), 3u);

    // With nothing pending the next question asks again.
    EXPECT_EQ(ask(*queue, spotify), -1744);
    EXPECT_EQ(backend->permissionCalls(spotify), 2);
}

TEST_F(AppleEventQueueTest, ALateAnswerLandsInTheCacheAfterEveryWaiterGaveUp) {
    backend->blockPermissions();
    auto queue = makeQueue();
    // The waiter gives up at 0.2 s; release then lets the one hanging call finish, with the fake's
    // reply for this app, 0.
    EXPECT_EQ(ask(*queue, spotify), AutomationStatusCode::probeTimedOut);
    backend->release();
    // The probe thread stores it on its own; nobody is waiting.
    for (int i = 0; i < 500 && queue->cachedStatus(spotify) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(queue->cachedStatus(spotify), 0);
    // The late answer clears the back-off just as an on-time answer does.
    EXPECT_TRUE(queue->backoff().entries.empty());
}

TEST_F(AppleEventQueueTest, BackToBackChecksEachGetTheirOwnCompletion) {
    backend->setRunning(music, true);
    backend->blockPermissions();
    auto queue = makeQueue();
    std::vector<std::pair<std::string, std::int32_t>> answers;
    queue->checkPermission(spotify, false, [&](std::int32_t s) { answers.emplace_back("primeiro", s); });
    // Issued before any job runs, while the first question is still pending. It still gets its own
    // completion and the same -1712, with no second backend call.
    queue->checkPermission(spotify, false, [&](std::int32_t s) { answers.emplace_back("segundo", s); });
    // A hanging question for one player holds only its own thread.
    queue->checkPermission(music, false, [&](std::int32_t s) { answers.emplace_back("música", s); });
    ASSERT_TRUE(main.runJobs(3));
    // The second came after the first had timed out, inside its window.
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, std::int32_t>>{
                           {"primeiro", -1712}, {"segundo", -1712}, {"música", -1712}}));
    EXPECT_EQ(backend->permissionCalls(spotify), 1);
    EXPECT_EQ(backend->permissionCalls(music), 1);
    // Lets the hanging calls return so that no probe thread is left blocked in the fake when the
    // test ends.
    backend->release();
}

TEST_F(AppleEventQueueTest, StoppingEndsAPendingWaitAndDropsQueuedJobs) {
    backend->blockPermissions();
    // 60 s waits, so reset() returns quickly only if destruction ends the wait.
    auto queue = makeQueue({60, 60});
    bool called = false;
    queue->checkPermission(spotify, true, [&](std::int32_t) { called = true; });
    // Queued behind the permission question; it must never reach the backend.
    queue->runScript("depois", [&](AppleScriptRunner::Outcome) { called = true; });
    // Makes sure the question is inside the hanging backend call before the queue is destroyed.
    ASSERT_TRUE(backend->waitForBlockedCalls(1));
    queue.reset();  // would wait a minute if the wait were not ended
    // No completion was posted, neither the question's nor the script's.
    EXPECT_EQ(main.pending(), 0u);
    EXPECT_FALSE(called);
    EXPECT_TRUE(backend->scripts().empty());
    // The probe thread is still inside the fake's call; releasing it lets that call return after
    // the queue is gone.
    backend->release();
}

// The program's chain: the queue on the Qt main thread, the MPRIS backend made
// (with its own connection) on the worker when the first job comes.
TEST(AppleEventQueueMPRISTest, ScriptsAndQuestionsReachSpotifyOverTheBus) {
    testing::PrivateBus bus;
    // Skips, with the bus's stated reason, where a private session bus cannot be started.
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    testing::FakeMPRISPlayer player(bus);
    ASSERT_TRUE(player.isOnline());
    // Length and position are in microseconds, the MPRIS unit: 176'000'000 becomes the 176.0 s
    // duration checked below.
    player.setTrack({"6vWEAOUSxohKxhp0K1BsxL", "Wave", {"Tom Jobim"}, "Wave", 176'000'000, {}});
    player.setPlaybackStatus("Playing");
    player.setPosition(2'500'000);

    DiagnosticsLog log(200, 30);
    bool madeOnWorker = false;
    const QString address = bus.address();
    AppleEventQueue queue(
        [&, address] {
            madeOnWorker = !QtMainExecutor::shared().isMainThread();
            const auto connection = QDBusConnection::connectToBus(address, "kelo-test-apple-events-worker");
            return std::make_shared<MPRISScriptBackend>(connection, PlayerDirectory());
        },
        QtMainExecutor::shared(), log);

    std::optional<AppleScriptRunner::Outcome> query, play;
    std::vector<std::int32_t> statuses;
    bool onMain = false;
    queue.runScript(PlayerQueryScripts::query(spotify), [&](AppleScriptRunner::Outcome o) {
        onMain = QtMainExecutor::shared().isMainThread();
        query = std::move(o);
    });
    queue.runScript("tell application id \"com.spotify.client\" to pause",
                    [&](AppleScriptRunner::Outcome o) { play = std::move(o); });
    queue.checkPermission(spotify, false, [&](std::int32_t s) { statuses.push_back(s); });
    queue.checkPermission(music, false, [&](std::int32_t s) { statuses.push_back(s); });
    // Runs the Qt event loop for up to 10 s, so completions posted through QtMainExecutor get to
    // run.
    ASSERT_TRUE(testing::processEventsUntil([&] { return statuses.size() == 2; }, 10000));

    EXPECT_TRUE(madeOnWorker);
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(query && query->text);
    // The query script's text is parsed as the player's output; the track ID comes back with the
    // spotify:track: prefix added.
    const auto track = MusicScriptParser::parse(*query->text, spotify, true, Date{}).track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->title, "Wave");
    EXPECT_EQ(track->duration, 176.0);
    EXPECT_EQ(track->trackID, "spotify:track:6vWEAOUSxohKxhp0K1BsxL");
    // `play` holds the pause script's outcome: a success with empty text that leaves the fake
    // player Paused.
    EXPECT_EQ(play, AppleScriptRunner::Outcome::success(""));
    EXPECT_EQ(player.playerProperty("PlaybackStatus").toString(), "Paused");
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{0, -600}));
    EXPECT_EQ(queue.cachedState(spotify), AutomationState::allowed());
    EXPECT_EQ(queue.cachedState(music), AutomationState::appNotRunning());

    // Once the player leaves the bus, the cached "allowed" state does not stick, and the next
    // check reads -600.
    player.quit();
    queue.checkPermission(spotify, false, [&](std::int32_t s) { statuses.push_back(s); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return statuses.size() == 3; }, 10000));
    EXPECT_EQ(statuses.back(), -600);
    // Drops the worker's named connection so that a later test can open the same name afresh.
    QDBusConnection::disconnectFromBus("kelo-test-apple-events-worker");
}

}  // namespace
}  // namespace kelo
