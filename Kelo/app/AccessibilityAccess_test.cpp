/*
 * Checks SystemPermissions' status wording and its privacy-pane calls. It then checks that
 * AccessibilityAccessQueue runs its reader and probe off the calling thread, delivers completions
 * only through the main executor, and drops answers once the queue is destroyed.
 * ManualMainExecutor runs posted jobs only on runPending, so drainUntil pumps it while the queue's
 * thread works.
 */
#include "Kelo/app/AccessibilityAccess.hpp"

#include "core/support/MainExecutor.hpp"
#include "Kelo/app/SystemPermissions.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

TEST(SystemPermissionsTest, AutomationStatusWords) {
    struct Case {
        std::int32_t status;
        const char* text;
    };
    const Case cases[] = {
        {0, "permitido (0)"},
        {-1743, "NEGADO pelo usuário (-1743)"},
        {-1744, "ainda não perguntado (-1744)"},
        {-1712, "não determinado: a checagem passou do tempo limite (-1712)"},
        {-600, "app de destino não está rodando (-600)"},
        {1, "código 1"},
        {-1700, "código -1700"},
        {INT32_MIN, "código -2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemPermissions::describe(c.status), c.text);
    EXPECT_FALSE(SystemPermissions::canOpenPrivacyPanes());
    SystemPermissions::openPrivacyPane("");  // nothing to open, nothing happens
}

// Runs main-thread jobs until `done` or two seconds pass.
bool drainUntil(ManualMainExecutor& main, const std::function<bool()>& done) {
    // There are at most 200 rounds with a 10 ms sleep, about two seconds in all. The sleep is
    // skipped once done holds.
    for (int i = 0; i < 200 && !done(); ++i) {
        main.runPending();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(AccessibilityAccessQueueTest, AnswersOffTheMainThreadAndPublishesTrust) {
    ManualMainExecutor main;
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> ranOnMain{false};
    AccessibilityAccessQueue queue(
        main,
        [&] {
            // Both callbacks run on the queue's thread, so the flag is atomic and only ever turns
            // true.
            ranOnMain = ranOnMain || std::this_thread::get_id() == mainThread;
            return false;
        },
        [&] {
            ranOnMain = ranOnMain || std::this_thread::get_id() == mainThread;
            return AXProbeResult::success();
        });
    std::optional<std::pair<bool, AXProbeResult>> answer;
    queue.evaluateAccessOffMain([&](bool trusted, AXProbeResult probe) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        answer = {trusted, probe};
    });
    ASSERT_TRUE(drainUntil(main, [&] { return answer.has_value(); }));
    EXPECT_FALSE(ranOnMain);
    EXPECT_EQ(answer->first, false);
    EXPECT_EQ(answer->second, AXProbeResult::success());
    // The reader said false, but the probe's success still makes the published trust true.
    EXPECT_TRUE(queue.isTrusted());  // the probe's success counts

    std::optional<bool> trust;
    queue.checkTrustOffMain(true, [&](bool t) { trust = t; });
    ASSERT_TRUE(drainUntil(main, [&] { return trust.has_value(); }));
    EXPECT_FALSE(*trust);
    // checkTrustOffMain consults only the reader, so its false overwrites the earlier true.
    EXPECT_FALSE(queue.isTrusted());
}

TEST(AccessibilityAccessQueueTest, AnswersForAGoneOwnerAreDropped) {
    ManualMainExecutor main;
    bool called = false;
    {
        AccessibilityAccessQueue queue(
            main, [] { return true; }, [] { return AXProbeResult::noTarget(); });
        queue.evaluateAccessOffMain([&](bool, AXProbeResult) { called = true; });
    }  // the queue finishes its job, which posts to the main thread
    // Exactly one post was pending. Running it finds the owner cleared and skips the completion.
    EXPECT_EQ(main.runPending(), 1);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace kelo
