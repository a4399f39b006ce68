// The lyrics service over the real transport: curl against a lyrics service
// played by the loopback server, with a real disk cache.
#include "core/lyrics/LRCLIBClient.hpp"
#include "core/lyrics/LRCParser.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/URL.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <QTemporaryDir>
#include <vector>

namespace kelo {
namespace {

using testing::LoopbackHTTPServer;
using Reply = LoopbackHTTPServer::Reply;
namespace fs = std::filesystem;

// Ampersand, plus, hash and accented letters in the fields put query encoding to the test, as the
// exact query checks below show.
const TrackQuery song{"Canção & Cia", "Banda + Amigos", "Álbum #2", 200.0};
const std::string synced = "[00:01.00]Olá\n[00:03.50]mundo";

class LyricsOverCurlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening()) << server.failure();
        ASSERT_TRUE(folder.isValid());
        // /api/get always fails with 404, so every lookup falls back to /api/search, which returns
        // one record matching `song`.
        server.setHandler([](const LoopbackHTTPServer::Request& request) {
            if (request.path == "/api/get") {
                return Reply::json(404,
                                   R"({"code":404,"name":"TrackNotFound","message":"Failed to find specified track"})");
            }
            if (request.path == "/api/search") {
                nlohmann::json record = {{"id", 7},
                                         {"trackName", song.title},
                                         {"artistName", song.artist},
                                         {"albumName", *song.album},
                                         {"duration", 200},
                                         {"instrumental", false},
                                         {"plainLyrics", "Olá\nmundo"},
                                         {"syncedLyrics", synced}};
                return Reply::json(200, nlohmann::json::array({record}).dump());
            }
            // Any other path answers 404.
            return Reply::text(404, "?");
        });
    }

    // A service as the program makes one, pointed at the loopback server.
    std::unique_ptr<LyricsService> makeService(LRCLIBClient::Sleep sleep = LRCLIBClient::defaultSleep) {
        // The version and address given here make up the User-Agent checked below.
        LRCLIBConfiguration config =
            LRCLIBConfiguration::standard(URL::parse(server.url()).value(), "0.1.0", "https://example.invalid/kelo");
        // The real CurlHTTPLoader is used; retry events are recorded under `mutex`, which the test
        // body also takes to read them.
        auto client = std::make_unique<LRCLIBClient>(std::make_shared<CurlHTTPLoader>(), config, std::move(sleep),
                                                     LRCLIBClient::defaultJitter, systemUptime,
                                                     [this](const LyricsRetryEvent& event) {
                                                         std::lock_guard lock(mutex);
                                                         events.push_back(event);
                                                     });
        // The disk cache lives in the temporary folder, so a second service made by this fixture
        // finds the first one's files.
        return std::make_unique<LyricsService>(std::move(client), 200, config.retryPolicy,
                                               LyricsDiskCache(cacheFolder()), main);
    }

    LyricsLookupResult lookup(LyricsService& service, const TrackQuery& query) {
        std::optional<LyricsLookupResult> answer;
        // The answer is posted through the manual main executor, so it arrives only once
        // runPending runs after the service is idle.
        service.lookup(query, false, [&answer](LyricsLookupResult result) { answer = std::move(result); });
        service.waitUntilIdle();
        main.runPending();
        EXPECT_TRUE(answer.has_value());
        // A missing answer fails the test through the check above instead of throwing.
        return answer.value_or(LyricsLookupResult{});
    }

    fs::path cacheFolder() const { return fs::path(folder.path().toStdString()) / "lyrics"; }

    LoopbackHTTPServer server;
    QTemporaryDir folder;
    ManualMainExecutor main;
    std::mutex mutex;
    std::vector<LyricsRetryEvent> events;
};

TEST_F(LyricsOverCurlTest, NetworkThenMemoryThenDisk) {
    auto service = makeService();
    const LyricsLookupResult first = lookup(*service, song);
    EXPECT_EQ(first.failure, std::nullopt);
    EXPECT_EQ(first.result, LyricsResult::synced(LRCParser::parse(synced)));
    // One step per request: the failed /api/get, then the search that found one candidate.
    ASSERT_EQ(first.steps.size(), 2u);
    EXPECT_TRUE(first.steps[0].label.starts_with("/api/get"));
    EXPECT_EQ(first.steps[0].status, 404);
    EXPECT_EQ(first.steps[0].note, std::nullopt);
    EXPECT_TRUE(first.steps[1].label.starts_with("/api/search"));
    EXPECT_EQ(first.steps[1].status, 200);
    EXPECT_EQ(first.steps[1].resultCount, 1);
    EXPECT_EQ(first.steps[1].note, "candidato escolhido");
    EXPECT_FALSE(first.fromCache);

    // What the service received, byte for byte.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The exact lookup sends album and duration, with 200.0 written as "200"; the search sends
    // only title and artist.
    EXPECT_EQ(requests[0].query, (std::vector<URLQueryItem>{{"track_name", song.title},
                                                            {"artist_name", song.artist},
                                                            {"album_name", *song.album},
                                                            {"duration", "200"}}));
    EXPECT_EQ(requests[1].query, (std::vector<URLQueryItem>{{"track_name", song.title}, {"artist_name", song.artist}}));
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("User-Agent"), "Kelo/0.1.0 (https://example.invalid/kelo)");
        EXPECT_EQ(request.header("Accept"), "application/json");
    }

    // The second lookup is answered from memory, so the request count stays at 2.
    const LyricsLookupResult again = lookup(*service, song);
    EXPECT_TRUE(again.fromCache);
    EXPECT_FALSE(again.fromDisk);
    EXPECT_EQ(again.result, first.result);
    EXPECT_EQ(server.requestCount(), 2u);

    // A new launch answers from its disk file, without a request.
    service = makeService();
    const LyricsLookupResult fromDisk = lookup(*service, song);
    EXPECT_TRUE(fromDisk.fromDisk);
    EXPECT_EQ(fromDisk.result, first.result);
    EXPECT_EQ(server.requestCount(), 2u);
    // The cache folder is readable, writable and searchable by its owner alone.
    EXPECT_EQ(fs::status(cacheFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(LyricsOverCurlTest, ABusyServiceIsAskedFourTimes) {
    // Every request gets 503, so each attempt fails the same way.
    server.setHandler([](const auto&) { return Reply::json(503, R"({"message":"ocupado"})"); });
    std::vector<double> waits;
    // The sleep records each wait instead of sleeping, so the retries cost no real time.
    auto service = makeService([&waits](double seconds, std::stop_token) { waits.push_back(seconds); });
    const LyricsLookupResult failed = lookup(*service, song);
    EXPECT_EQ(failed.failure, LyricsFailure::serverError(503));
    // One first attempt and three retries.
    EXPECT_EQ(server.requestCount(), 4u);

    std::lock_guard lock(mutex);
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].failedAttempt, i + 1);
        EXPECT_EQ(events[i].outcome, LyricsRetryOutcome::http(503));
        // Only the first three failures are followed by a wait; the fourth ends the lookup.
        EXPECT_EQ(events[i].wait.has_value(), i < 3);
    }
    EXPECT_TRUE(events[3].logText().ends_with("sem nova tentativa")) << events[3].logText();
}

}  // namespace
}  // namespace kelo
