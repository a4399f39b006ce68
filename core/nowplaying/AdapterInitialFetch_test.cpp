#include "core/nowplaying/AdapterInitialFetch.hpp"

#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/support/Scheduler.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace kelo {
namespace {

TEST(AdapterInitialFetchTest, StartRetryDelaysAndTheInitialLog) {
    AdapterInitialFetch fetch(5);
    EXPECT_EQ(fetch.nextStartRetryDelay(), 1);
    EXPECT_EQ(fetch.nextStartRetryDelay(), 2);
    EXPECT_EQ(fetch.nextStartRetryDelay(), std::nullopt);
    for (int i = 0; i < 1000; ++i) fetch.nextStartRetryDelay();
    EXPECT_EQ(fetch.nextStartRetryDelay(), std::nullopt);
    EXPECT_TRUE(fetch.takeInitialLog());
    EXPECT_FALSE(fetch.takeInitialLog());
    fetch.noteStreamEvent(3);
    fetch.reset();
    EXPECT_EQ(fetch, AdapterInitialFetch(5));
    EXPECT_EQ(fetch.nextStartRetryDelay(), 1);
    EXPECT_TRUE(fetch.takeInitialLog());
}

TEST(AdapterInitialFetchTest, PanelOpenThrottle) {
    AdapterInitialFetch fetch(5);
    const struct {
        bool stateIsEmpty;
        double now;
        bool fetches;
    } steps[] = {
        {true, 100, true}, {true, 104.9, false}, {false, 106, false},
        {true, 105, true}, {true, 109, false},   {true, 110, true},
    };
    for (const auto& s : steps) EXPECT_EQ(fetch.shouldFetchOnPanelOpen(s.stateIsEmpty, s.now), s.fetches) << s.now;
    // A refused opening does not move the mark.
    EXPECT_EQ(fetch.lastPanelFetchAt, 110);
}

TEST(AdapterInitialFetchTest, ShouldApplyGet) {
    AdapterInitialFetch fetch(5);
    EXPECT_TRUE(fetch.shouldApplyGet(10));
    fetch.noteStreamEvent(10);
    EXPECT_FALSE(fetch.shouldApplyGet(10));  // an event at the moment of the request wins
    EXPECT_FALSE(fetch.shouldApplyGet(9));
    EXPECT_TRUE(fetch.shouldApplyGet(10.001));
}

// The start-up reads as the reader chains them: each read runs for a while,
// an empty answer schedules the next, a state or a newer run ends the chain.
class InitialReads : public ::testing::Test {
protected:
    static constexpr double kReadTime = 0.25;
    const Date wallClock = Date(std::chrono::seconds(1'800'000'000));

    ManualScheduler scheduler;
    AdapterInitialFetch fetch{5};
    int generation = 1;
    bool getInFlight = false;
    std::optional<SystemNowPlayingState> current;
    std::deque<std::string> answers;  // what each read prints; "null" once they run out
    std::vector<double> readsAt;
    int emptyLogs = 0;
    int droppedStates = 0;

    double since(double t) const { return t - 1000; }

    void fetchState(int token, bool retryOnEmpty) {
        if (getInFlight) return;
        getInFlight = true;
        const double requestedAt = scheduler.now();
        readsAt.push_back(since(requestedAt));
        std::string output = answers.empty() ? "null" : answers.front();
        if (!answers.empty()) answers.pop_front();
        scheduler.after(kReadTime, [this, token, retryOnEmpty, requestedAt, output] {
            getInFlight = false;
            if (token != generation) return;
            const auto event = SystemNowPlayingFeed::parseGet(output, wallClock);
            if (!event.isState()) {
                if (!retryOnEmpty) return;
                if (const auto delay = fetch.nextStartRetryDelay()) {
                    scheduler.after(*delay, [this, token] {
                        if (token == generation && !current && !getInFlight) fetchState(token, true);
                    });
                } else if (fetch.takeInitialLog()) {
                    ++emptyLogs;
                }
                return;
            }
            if (!fetch.shouldApplyGet(requestedAt)) {
                ++droppedStates;
                return;
            }
            current = event.state;
            fetch.takeInitialLog();
        });
    }

    void streamState(const std::string& title) {
        fetch.noteStreamEvent(scheduler.now());
        current = SystemNowPlayingState{};
        current->title = title;
    }

    static std::string payload(const std::string& title) {
        return R"({"bundleIdentifier":"a","title":")" + title + R"(","playing":true})";
    }
};

TEST_F(InitialReads, ThreeEmptyReadsThenOneLog) {
    fetchState(generation, true);
    scheduler.advance(60);
    EXPECT_EQ(readsAt, (std::vector<double>{0, 1.25, 3.5}));  // at once, 1 s and 2 s after each answer
    EXPECT_EQ(emptyLogs, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(InitialReads, AStateEndsTheChain) {
    answers = {"null", payload("Song")};
    fetchState(generation, true);
    scheduler.advance(60);
    EXPECT_EQ(readsAt, (std::vector<double>{0, 1.25}));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->title, "Song");
    EXPECT_EQ(emptyLogs, 0);
    EXPECT_FALSE(fetch.takeInitialLog());  // the applied state took the mark
}

TEST_F(InitialReads, AStreamStateStopsTheRetries) {
    fetchState(generation, true);
    scheduler.advance(0.5);  // first answer empty; the retry waits until 1.25
    streamState("From stream");
    scheduler.advance(60);
    EXPECT_EQ(readsAt, (std::vector<double>{0}));
    EXPECT_EQ(current->title, "From stream");
}

TEST_F(InitialReads, AnAnswerOlderThanAStreamEventIsDropped) {
    answers = {payload("Old")};
    fetchState(generation, true);
    scheduler.advance(0.1);
    streamState("New");  // while the read runs
    scheduler.advance(1);
    EXPECT_EQ(current->title, "New");
    EXPECT_EQ(droppedStates, 1);

    // A stream event at the very moment of the request also wins.
    current.reset();
    answers = {payload("Old again")};
    streamState("Same instant");
    current.reset();
    fetchState(generation, false);
    scheduler.advance(1);
    EXPECT_FALSE(current);
    EXPECT_EQ(droppedStates, 2);
}

TEST_F(InitialReads, StaleTokensAreDropped) {
    answers = {payload("From the old run")};
    fetchState(generation, true);
    ++generation;  // stopped or relaunched while the read ran
    fetchState(generation, true);  // refused: the old read is still in flight
    scheduler.advance(60);
    EXPECT_FALSE(current);
    EXPECT_EQ(readsAt.size(), 1u);
    EXPECT_EQ(scheduler.pendingCount(), 0u);  // and no retry was scheduled

    // An empty answer of the old run schedules nothing either, and a pending retry of it does nothing.
    fetchState(generation, true);
    scheduler.advance(kReadTime + 0.1);  // empty answer: retry pending at 1 s
    ++generation;
    scheduler.advance(60);
    EXPECT_EQ(readsAt.size(), 2u);
}

}  // namespace
}  // namespace kelo
