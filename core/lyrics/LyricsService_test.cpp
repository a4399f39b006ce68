/*
 * Tests LyricsService, starting with the static map from an LRCLIB record to a lyrics result and
 * then running full lookups through a fixture. The fixture builds the service on a scripted HTTP
 * loader, fake wall and uptime clocks and a main executor that the test drains by hand. Each
 * fixture lookup starts the work, waits until the service is idle and then runs the pending
 * main-thread tasks, so every completion arrives on the test thread before the checks. The cases
 * cover memory, disk and network order, first-in-first-out eviction, sixty seconds of remembered
 * transient failures on the uptime clock, ignoreCache, an unusable cache folder, the simpler
 * lyrics operation, and cancellation or destruction while work is in flight.
 */
#include "core/lyrics/LyricsService.hpp"

#include "core/lyrics/LyricsCachePolicy.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

// Builds a record with id 1 whose three lyric fields are set exactly as given, so each map case
// varies only the synced text, the plain text and the instrumental flag.
LRCLIBTrack record(std::optional<std::string> synced, std::optional<std::string> plain,
                   std::optional<bool> instrumental) {
    LRCLIBTrack track;
    track.id = 1;
    track.syncedLyrics = std::move(synced);
    track.plainLyrics = std::move(plain);
    track.instrumental = instrumental;
    return track;
}

TEST(LyricsServiceMapTest, RecordToResult) {
    // A missing record maps to notFound.
    EXPECT_EQ(LyricsService::map(std::nullopt), LyricsResult::notFound());

    // The leading newline does not stop parsing: the single tag [00:01.00] becomes one line at 1.0
    // s with the text 'Oi'.
    const LyricsResult synced = LyricsService::map(record("\n[00:01.00]Oi\n", "Oi", true));
    ASSERT_EQ(synced.kind, LyricsResult::Kind::synced) << "lyrics win over the instrumental flag";
    EXPECT_EQ(synced.document.lines, (std::vector<LyricLine>{{1.0, "Oi"}}));

    // Synced text without a single time tag falls back to the plain text, kept untrimmed.
    EXPECT_EQ(LyricsService::map(record("just words", "  Oi\n", std::nullopt)), LyricsResult::plain("  Oi\n"));
    // Synced text that is only spaces counts as absent, so the plain text is used.
    EXPECT_EQ(LyricsService::map(record("   ", "Oi", std::nullopt)), LyricsResult::plain("Oi"));
    // With no usable text, an instrumental flag of true gives instrumental, and blank strings on
    // the next line count as no text.
    EXPECT_EQ(LyricsService::map(record(std::nullopt, std::nullopt, true)), LyricsResult::instrumental());
    EXPECT_EQ(LyricsService::map(record(" \n", "\t", true)), LyricsResult::instrumental());
    // A false flag, like an unset flag with untagged synced text and no plain text, ends in
    // notFound.
    EXPECT_EQ(LyricsService::map(record(std::nullopt, std::nullopt, false)), LyricsResult::notFound());
    EXPECT_EQ(LyricsService::map(record("just words", std::nullopt, std::nullopt)), LyricsResult::notFound());
}

namespace fs = std::filesystem;

// Fixed starting wall-clock time for the fixture's now_ and for the direct disk-cache read in
// NotFoundGoesToMemoryAndDisk.
const Date kServiceNoon = dateFromSecondsSince1970(1'750'000'000).value();

// JSON body with only an id and plainLyrics; the lyrics are pasted in without escaping, so they
// must not contain quotes or backslashes.
std::string plainRecord(int id, std::string_view lyrics = "Letra") {
    return "{\"id\":" + std::to_string(id) + ",\"plainLyrics\":\"" + std::string(lyrics) + "\"}";
}

// A service on a scripted transport, fake clocks and the test's own main thread.
class LyricsServiceTest : public ::testing::Test {
protected:
    // A folder per process and per test name keeps tests apart, and removing it first clears
    // anything left by an earlier run.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelo-lyrics-service-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The service is destroyed before the folder is deleted, so its lookups are stopped before
        // their cache files go away.
        service_.reset();
        fs::remove_all(dir_);
    }

    LRCLIBConfiguration configuration() const {
        LRCLIBConfiguration config =
            LRCLIBConfiguration::standard(URL::parse("https://lyrics.test").value(), "1.0", "https://example.org");
        // A zero interval, together with the no-op sleep that make() uses by default, lets the
        // retries in these tests run one after another without waiting.
        config.minRequestInterval = 0;
        return config;
    }

    // Each call replaces any earlier service, which acts as a fresh launch with empty memory while
    // the disk folder stays. capacity is the memory size, and 200 entries fit in
    // MemoryIsFirstInFirstOut.
    LyricsService& make(
        bool withDisk = true, int capacity = 200, LRCLIBClient::Sleep sleep = [](double, std::stop_token) {}) {
        // The old service is released before the new one is built, so two services never hold the
        // same folder at once.
        service_.reset();
        auto client = std::make_unique<LRCLIBClient>(
            http_, configuration(), std::move(sleep), [] { return 0.0; }, [] { return 0.0; });
        std::optional<LyricsDiskCache> disk;
        // With withDisk false the optional stays empty and the service keeps answers only in
        // memory.
        if (withDisk) disk = LyricsDiskCache(dir_ / "lyrics");
        // The clock lambdas read the atomics on every call, so a test can move now_ and uptime_
        // between lookups.
        service_ = std::make_unique<LyricsService>(
            std::move(client), capacity, LyricsRetryPolicy(), disk, main_, [this] { return now_.load(); },
            [this] { return uptime_.load(); });
        return *service_;
    }

    // Runs one lookup to the end. waitUntilIdle lets the service finish and post its completion,
    // and runPending then delivers it here. If no answer came, the expectation fails and a default
    // result is returned.
    LyricsLookupResult lookup(const TrackQuery& query, bool ignoreCache = false) {
        std::optional<LyricsLookupResult> answer;
        service_->lookup(query, ignoreCache, [&answer](LyricsLookupResult result) { answer = std::move(result); });
        service_->waitUntilIdle();
        main_.runPending();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(LyricsLookupResult{});
    }

    // Counts the entries in the cache folder. If the folder is missing, the error overload yields
    // the end iterator, so the count is 0.
    std::size_t diskFiles() const {
        std::error_code error;
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_ / "lyrics", error), fs::directory_iterator()));
    }

    // Keeps posted completions until runPending runs them on the test thread.
    ManualMainExecutor main_;
    std::shared_ptr<ScriptedHTTPLoader> http_ = std::make_shared<ScriptedHTTPLoader>();
    // Atomic because the service's clock lambdas may read these values off the test thread.
    std::atomic<Date> now_{kServiceNoon};
    // Uptime in seconds. Remembered failures expire on this clock, not on now_, as
    // TransientFailuresAreRememberedForSixtySeconds shows.
    std::atomic<double> uptime_{500};
    fs::path dir_;
    std::unique_ptr<LyricsService> service_;
};

// Title, artist, album and a 200 s duration: the full query that exactGet describes.
const TrackQuery song{"Canção", "Banda", "Álbum", 200.0};
const std::string exactGet = "/api/get [título, artista, álbum, duração=200s]";

// One network reply fills both caches. The repeat is answered from memory with no second request.
TEST_F(LyricsServiceTest, NetworkThenMemory) {
    make();
    http_->reply(200, plainRecord(1));
    const LyricsLookupResult first = lookup(song);
    EXPECT_EQ(first.result, LyricsResult::plain("Letra"));
    EXPECT_EQ(first.failure, std::nullopt);
    // A single step: the exact get, with 200 and record id 1, noted as 'usado'.
    EXPECT_EQ(first.steps, (std::vector<LookupStep>{{exactGet, 200, 1, "usado"}}));
    EXPECT_FALSE(first.fromCache);
    // The network answer was also written to disk as one file.
    EXPECT_EQ(diskFiles(), 1u);

    const LyricsLookupResult second = lookup(song);
    EXPECT_EQ(second.result, first.result);
    EXPECT_EQ(second.steps, first.steps) << "a memory hit filled from the network keeps that run's steps";
    EXPECT_TRUE(second.fromCache);
    EXPECT_FALSE(second.fromDisk);
    EXPECT_EQ(http_->requestCount(), 1u);
}

// Capacity 200 with no disk. After queries 0 to 199, query 0 still hits because reads do not
// reorder. Query 200 then evicts 0 as the oldest stored, and fetching 0 again evicts 1.
TEST_F(LyricsServiceTest, MemoryIsFirstInFirstOut) {
    make(/*withDisk=*/false);
    http_->setHandler([](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        return ScriptedHTTPLoader::response(200, plainRecord(1));
    });
    // Each i gives a distinct title, so each query is a separate cache entry.
    const auto query = [](int i) { return TrackQuery{"Song " + std::to_string(i), "Band", std::nullopt, 100.0}; };
    for (int i = 0; i < 200; ++i) lookup(query(i));
    EXPECT_TRUE(lookup(query(0)).fromCache) << "reading does not refresh";
    lookup(query(200));
    // 200 first fetches plus query 200 make 201 requests.
    EXPECT_EQ(http_->requestCount(), 201u);
    EXPECT_TRUE(lookup(query(1)).fromCache);
    const LyricsLookupResult evicted = lookup(query(0));
    EXPECT_FALSE(evicted.fromCache) << "the first key stored went, read or not";
    EXPECT_EQ(http_->requestCount(), 202u);
    EXPECT_FALSE(lookup(query(1)).fromCache) << "bringing the first back evicted the next oldest";
}

TEST_F(LyricsServiceTest, DiskAnswersANewInstanceWithoutARequest) {
    make();
    http_->reply(200, plainRecord(1));
    lookup(song);
    ASSERT_EQ(diskFiles(), 1u);

    make();  // a new launch: empty memory, same folder
    TrackQuery otherAlbum = song;
    // A different album still hits the disk on the next line, so the disk lookup matches these
    // queries without the album.
    otherAlbum.album = "Outro";
    const LyricsLookupResult fromDisk = lookup(otherAlbum);
    EXPECT_EQ(fromDisk.result, LyricsResult::plain("Letra"));
    EXPECT_TRUE(fromDisk.fromCache);
    EXPECT_TRUE(fromDisk.fromDisk);
    // Answers read from disk carry no steps.
    EXPECT_TRUE(fromDisk.steps.empty());

    const LyricsLookupResult fromMemory = lookup(otherAlbum);
    EXPECT_TRUE(fromMemory.fromCache);
    EXPECT_FALSE(fromMemory.fromDisk);
    EXPECT_TRUE(fromMemory.steps.empty()) << "filled from disk: no steps";
    EXPECT_EQ(http_->requestCount(), 1u);

    // Stale by the wall clock: deleted and looked up again.
    make();
    // 31 days after the write, the disk entry counts as stale: it is deleted and the network is
    // asked again.
    now_ = addingSeconds(kServiceNoon, 31.0 * 86400);
    // One lookup consumes four 503 replies, as the transient-failure test also shows.
    http_->reply(503);
    http_->reply(503);
    http_->reply(503);
    http_->reply(503);
    EXPECT_FALSE(lookup(song).fromCache);
    EXPECT_EQ(diskFiles(), 0u);
}

// The first record has blank plain lyrics and is not instrumental, so it is skipped, and two empty
// search lists follow. The three steps end in notFound, which goes to memory and to disk.
TEST_F(LyricsServiceTest, NotFoundGoesToMemoryAndDisk) {
    make();
    http_->reply(200, R"({"id":1,"plainLyrics":" ","instrumental":false})");
    http_->reply(200, "[]");
    http_->reply(200, "[]");
    const LyricsLookupResult result = lookup(song);
    EXPECT_EQ(result.result, LyricsResult::notFound());
    EXPECT_EQ(result.failure, std::nullopt);
    EXPECT_EQ(result.steps.size(), 3u);
    EXPECT_EQ(result.steps[0].note, "registro sem letra");
    EXPECT_TRUE(lookup(song).fromCache);
    // Reads the file directly with the policy's key at the write time to check the stored kind.
    const auto entry = LyricsDiskCache(dir_ / "lyrics").read(LyricsCachePolicy::key(song), kServiceNoon);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, LyricsDiskEntry::Kind::notFound);
}

// One lookup uses all four 503 replies and records a single error step for the exact get.
TEST_F(LyricsServiceTest, TransientFailuresAreRememberedForSixtySeconds) {
    make();
    for (int i = 0; i < 4; ++i) http_->reply(503);
    const LyricsLookupResult failed = lookup(song);
    EXPECT_EQ(failed.result, std::nullopt);
    EXPECT_EQ(failed.failure, LyricsFailure::serverError(503));
    EXPECT_EQ(failed.steps,
              (std::vector<LookupStep>{{exactGet, std::nullopt, std::nullopt, "erro: erro do servidor (HTTP 503)"}}));
    EXPECT_EQ(http_->requestCount(), 4u);

    // Uptime moves from 500 to 559.9, which is still inside the sixty-second window.
    uptime_ = 559.9;
    now_ = addingSeconds(kServiceNoon, -7200);  // the wall clock jumping back changes nothing
    const LyricsLookupResult remembered = lookup(song);
    EXPECT_EQ(remembered.failure, failed.failure);
    EXPECT_EQ(remembered.steps, failed.steps);
    EXPECT_TRUE(remembered.fromCache);
    EXPECT_FALSE(remembered.fromDisk);
    EXPECT_EQ(http_->requestCount(), 4u);

    // ignoreCache reaches the network at once.
    http_->reply(200, plainRecord(2));
    // ignoreCache skips the remembered failure and makes a fifth request.
    EXPECT_EQ(lookup(song, /*ignoreCache=*/true).result, LyricsResult::plain("Letra"));
    EXPECT_EQ(http_->requestCount(), 5u);

    // Expiry at exactly 60 s.
    TrackQuery other = song;
    other.title = "Outra";
    // 429 replies are remembered as well, since the lookup at 1000 is followed by a miss only at
    // 1060.
    for (int i = 0; i < 4; ++i) http_->reply(429);
    uptime_ = 1000;
    lookup(other);
    // 1060 is exactly 60 s after the failure at 1000, and the entry has already expired.
    uptime_ = 1060;
    http_->reply(200, plainRecord(3));
    EXPECT_FALSE(lookup(other).fromCache);
}

// Offline and decoding failures are not remembered, so each of the three lookups makes its own
// request.
TEST_F(LyricsServiceTest, OtherFailuresAreNotRemembered) {
    make();
    http_->fail(URLErrorCode::notConnectedToInternet);
    EXPECT_EQ(lookup(song).failure, LyricsFailure::offline());
    http_->reply(200, "garbage");
    EXPECT_EQ(lookup(song).failure, LyricsFailure::decoding());
    http_->reply(200, plainRecord(1));
    EXPECT_EQ(lookup(song).result, LyricsResult::plain("Letra"));
    EXPECT_EQ(http_->requestCount(), 3u);
}

// An ignoreCache lookup that fails still clears the earlier memory and disk answers, so the next
// plain lookup fetches 'Nova'.
TEST_F(LyricsServiceTest, IgnoreCacheDropsEveryCachedAnswer) {
    make();
    http_->reply(200, plainRecord(1));
    lookup(song);
    ASSERT_EQ(diskFiles(), 1u);
    http_->fail(URLErrorCode::notConnectedToInternet);
    EXPECT_EQ(lookup(song, /*ignoreCache=*/true).failure, LyricsFailure::offline());
    EXPECT_EQ(diskFiles(), 0u) << "a failed re-check leaves nothing cached";
    http_->reply(200, plainRecord(2, "Nova"));
    EXPECT_EQ(lookup(song).result, LyricsResult::plain("Nova"));
}

// A file where the cache folder should be stops the disk writes. The lookup still succeeds, but a
// fresh service finds nothing cached and asks again.
TEST_F(LyricsServiceTest, UnwritableFolderOnlyCostsNetworkLookups) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "lyrics") << "a file where the folder should be";
    make();
    http_->reply(200, plainRecord(1));
    EXPECT_EQ(lookup(song).result, LyricsResult::plain("Letra"));
    make();
    http_->reply(200, plainRecord(1));
    EXPECT_FALSE(lookup(song).fromCache);
}

// lyrics() answers with an Expected. Here a 404 on the exact get is followed by a matching search
// hit, 'Oi'. A 400 for another title comes back as LRCLIBError with its message. Repeating the
// song is answered from memory, so three requests are made and no files are written.
TEST_F(LyricsServiceTest, SimpleLyricsOperation) {
    make();
    std::vector<Expected<LyricsResult, LyricsRequestError>> answers;
    const auto ask = [&](const TrackQuery& query) {
        service_->lyrics(query, [&answers](auto result) { answers.push_back(std::move(result)); });
        service_->waitUntilIdle();
        main_.runPending();
    };
    http_->reply(404);
    http_->reply(200, R"([{"id":4,"trackName":"Canção","artistName":"Banda","duration":201,"plainLyrics":"Oi"}])");
    ask(song);
    http_->reply(400, R"({"message":"bad"})");
    TrackQuery other = song;
    other.title = "Outra";
    ask(other);
    ask(song);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].value(), LyricsResult::plain("Oi"));
    EXPECT_EQ(std::get<LRCLIBError>(answers[1].error()), LRCLIBError::badStatus(400, "bad"));
    EXPECT_EQ(answers[2].value(), LyricsResult::plain("Oi"));
    EXPECT_EQ(http_->requestCount(), 3u);
    EXPECT_EQ(diskFiles(), 0u) << "the simple operation keeps to memory";
}

// Blocks a load until its stop token is stopped, then answers as the real transport does.
ScriptedHTTPLoader::Reply waitForStop(std::promise<void>& entered, std::stop_token stop) {
    // Tells the test that the request has started, so cancel is not called before the loader is
    // waiting.
    entered.set_value();
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is never true, so the wait ends only when stop is requested.
    wake.wait(lock, stop, [] { return false; });
    return Unexpected{URLError{URLErrorCode::cancelled}};
}

// Cancelling during the transfer stops the blocked request, the completion never runs, and a later
// lookup finds nothing cached.
TEST_F(LyricsServiceTest, CancelStopsTheTransferAndSilencesTheCompletion) {
    make();
    std::promise<void> entered;
    http_->setHandler([&entered](const HTTPRequest&, std::stop_token stop) { return waitForStop(entered, stop); });
    bool called = false;
    const LyricsLookupHandle handle = service_->lookup(song, false, [&called](LyricsLookupResult) { called = true; });
    // Waits until the request is really in the loader before cancelling.
    entered.get_future().wait();
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    service_->waitUntilIdle();
    main_.runPending();
    EXPECT_FALSE(called);
    EXPECT_EQ(http_->requestCount(), 1u);

    http_->setHandler({});
    http_->reply(200, plainRecord(1));
    EXPECT_FALSE(lookup(song).fromCache) << "a cancelled run caches nothing";
}

TEST_F(LyricsServiceTest, CancelStopsTheRetryWait) {
    // The real sleep is used, so the 10 s Retry-After would hold the worker. Cancel has to end
    // that wait, which leaves only the first request.
    make(true, 200, LRCLIBClient::defaultSleep);
    std::promise<void> answered;
    http_->setHandler([&answered](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        answered.set_value();
        return ScriptedHTTPLoader::response(503, "", {{"Retry-After", "10"}});
    });
    // The completion must never run once the handle is cancelled.
    const LyricsLookupHandle handle = service_->lookup(song, false, [](LyricsLookupResult) { FAIL(); });
    answered.get_future().wait();
    handle.cancel();  // the worker is now in (or about to enter) the 10 s wait
    service_->waitUntilIdle();
    main_.runPending();
    EXPECT_EQ(http_->requestCount(), 1u);
}

// Cancellation arrives while a successful reply is on its way. The answer is kept in memory but
// not on disk, and the completion is not called.
TEST_F(LyricsServiceTest, CancelledRunThatSucceededStaysInMemoryOnly) {
    make();
    std::promise<LyricsLookupHandle> handed;
    // A shared future lets the handler reach the handle, which exists only after lookup returns.
    auto handle = handed.get_future().share();
    http_->setHandler([handle](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        handle.get().cancel();  // cancelled while the reply is on its way
        return ScriptedHTTPLoader::response(200, plainRecord(1));
    });
    handed.set_value(service_->lookup(song, false, [](LyricsLookupResult) { FAIL(); }));
    service_->waitUntilIdle();
    main_.runPending();
    EXPECT_EQ(diskFiles(), 0u);
    const LyricsLookupResult again = lookup(song);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.result, LyricsResult::plain("Letra"));
    EXPECT_EQ(http_->requestCount(), 1u);
}

TEST_F(LyricsServiceTest, DestructionStopsWorkInFlight) {
    make();
    std::promise<void> entered;
    http_->setHandler([&entered](const HTTPRequest&, std::stop_token stop) { return waitForStop(entered, stop); });
    // The second lookup queues behind the blocked first one.
    service_->lookup(song, false, [](LyricsLookupResult) { FAIL(); });
    service_->lookup(song, true, [](LyricsLookupResult) { FAIL(); });
    entered.get_future().wait();
    // Destroying the service stops the first request and runs the queued lookup as cancelled.
    // Neither completion runs.
    service_.reset();
    main_.runPending();
    EXPECT_EQ(http_->requestCount(), 1u) << "the queued lookup ran cancelled, without a request";
}

}  // namespace
}  // namespace kelo
