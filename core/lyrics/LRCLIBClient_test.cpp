/*
 * Tests the lyrics client against a scripted transport. It covers address building, error-message
 * and record decoding, the request's headers and limits, how statuses and transport errors map to
 * results, the retry and spacing waits, cancellation, and the step log of lookup(). The Harness
 * injects a fake clock that only sleeps move, a fixed jitter and a hook that records retry events.
 * That way every wait and event can be checked as an exact number.
 */
#include "core/lyrics/LRCLIBClient.hpp"

#include "core/support/ScriptedHTTPLoader.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

const URL base = URL::parse("https://lyrics.test").value();

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The query items an address carries, decoded.
std::vector<URLQueryItem> itemsOf(const std::string& url) {
    // Parses the address back and decodes its query, so tests compare values rather than escaping.
    const URL parsed = URL::parse(url).value();
    return decodeQuery(parsed.query.value_or("")).value();
}

// A client on a scripted transport, with a fake clock that only its sleeps move.
struct Harness {
    // Replies are queued per test and shared by every client the harness builds.
    std::shared_ptr<ScriptedHTTPLoader> http = std::make_shared<ScriptedHTTPLoader>();
    // The uptime the client sees; only the injected sleep or the test itself moves it.
    double clock = 1000;
    // Handed to the retry policy on every failed attempt.
    double jitter = 0.1;
    std::vector<double> sleeps;
    std::vector<LyricsRetryEvent> events;
    // Runs after each recorded sleep, so a test can request a stop in the middle of a wait.
    std::function<void()> duringSleep;
    // Copied into each client when it is built, so a later change affects only clients built
    // afterwards.
    LRCLIBConfiguration config = LRCLIBConfiguration::standard(base, "1.2.3", "https://example.org/kelo");

    LRCLIBClient client() {
        return LRCLIBClient(
            http, config,
            [this](double seconds, std::stop_token) {
                sleeps.push_back(seconds);
                // Sleeping advances the clock by exactly the wait, so the spacing check after a
                // back-off sees at least that much time elapsed.
                clock += seconds;
                if (duringSleep) duringSleep();
            },
            [this] { return jitter; }, [this] { return clock; },
            [this](const LyricsRetryEvent& event) { events.push_back(event); });
    }
};

TEST(LRCLIBClientTest, GetAddressFields) {
    struct Case {
        TrackQuery query;
        std::vector<URLQueryItem> items;
    };
    // In these cases 0.9 is under 1 and 3600.5 is over 3600, so neither sends a duration; 2.5
    // rounds to 3; a blank album is dropped; NaN sends nothing.
    const std::vector<Case> cases = {
        {{"  Song ", "\tBand ", "   ", 0.9}, {{"track_name", "Song"}, {"artist_name", "Band"}}},
        {{"Song", "Band", "Album", 3600.5}, {{"track_name", "Song"}, {"artist_name", "Band"}, {"album_name", "Album"}}},
        {{"Song", "Band", std::nullopt, 1.0}, {{"track_name", "Song"}, {"artist_name", "Band"}, {"duration", "1"}}},
        {{"Song", "Band", std::nullopt, 2.5}, {{"track_name", "Song"}, {"artist_name", "Band"}, {"duration", "3"}}},
        {{"Song", "Band", "", 3600.0}, {{"track_name", "Song"}, {"artist_name", "Band"}, {"duration", "3600"}}},
        {{"Song", "Band", std::nullopt, std::numeric_limits<double>::quiet_NaN()},
         {{"track_name", "Song"}, {"artist_name", "Band"}}},
        // Letter case stays; a line break is not white space here and is sent.
        {{"SONG\n", "bAnd", " Álbum ", std::nullopt},
         {{"track_name", "SONG\n"}, {"artist_name", "bAnd"}, {"album_name", "Álbum"}}},
    };
    for (const Case& c : cases) {
        const std::string url = LRCLIBClient::makeGetURL(base, c.query);
        EXPECT_TRUE(url.starts_with("https://lyrics.test/api/get?")) << url;
        EXPECT_EQ(itemsOf(url), c.items) << url;
    }
}

TEST(LRCLIBClientTest, AddressesCarryEveryValueByteExact) {
    // The base's path, query and fragment are dropped; reserved and non-ASCII characters must come
    // back intact after decoding.
    const URL withPath = URL::parse("http://127.0.0.1:8080/old?x=1#f").value();
    const TrackQuery query{" Rock & Roll + Blues = #1? / ação ", "AC/DC feat. Zé", "Álbum #2 & co", 215.0};

    const std::string get = LRCLIBClient::makeGetURL(withPath, query);
    EXPECT_TRUE(get.starts_with("http://127.0.0.1:8080/api/get?")) << "only scheme, host and port survive: " << get;
    EXPECT_EQ(itemsOf(get), (std::vector<URLQueryItem>{{"track_name", "Rock & Roll + Blues = #1? / ação"},
                                                       {"artist_name", "AC/DC feat. Zé"},
                                                       {"album_name", "Álbum #2 & co"},
                                                       {"duration", "215"}}));

    const std::string search = LRCLIBClient::makeSearchURL(withPath, query);
    EXPECT_TRUE(search.starts_with("http://127.0.0.1:8080/api/search?")) << search;
    EXPECT_EQ(itemsOf(search), (std::vector<URLQueryItem>{{"track_name", "Rock & Roll + Blues = #1? / ação"},
                                                          {"artist_name", "AC/DC feat. Zé"}}));

    const std::string text = LRCLIBClient::makeSearchTextURL(withPath, query);
    // The title's trailing space stays before the joining space, giving two spaces; only the outer
    // ends are trimmed.
    EXPECT_EQ(itemsOf(text), (std::vector<URLQueryItem>{{"q", "Rock & Roll + Blues = #1? / ação  AC/DC feat. Zé"}}));
    EXPECT_EQ(URL::parse(text).value().fragment, std::nullopt);
}

TEST(LRCLIBClientTest, ParseMessage) {
    // A JSON message is taken as it is, spaces and all, and an empty one still counts as a
    // message.
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(R"({"message":" Track not found ","code":404})")), " Track not found ");
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(R"({"message":""})")), "");
    // A message of another type, or none, falls back to the body's start.
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(R"({"message":5})")), R"({"message":5})");
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(R"({"message":null})")), R"({"message":null})");
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes("  \n\t ")), std::nullopt);
    EXPECT_EQ(LRCLIBClient::parseMessage({}), std::nullopt);

    const std::string html = "\n <html>" + std::string(385, 'x') + "</html>";  // 400 bytes
    ASSERT_EQ(html.size(), 400u);
    // The head is the first 300 bytes; trimming the leading newline and space leaves 298.
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(html)), html.substr(2, 298));

    // A two-byte character across byte 300 leaves invalid UTF-8: no message.
    const std::string cut = std::string(299, 'a') + "é tail";
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(cut)), std::nullopt);
    const std::string whole = std::string(298, 'a') + "é tail";
    // 298 bytes plus the 2-byte é end exactly at byte 300, so the é stays whole and " tail" is cut
    // off.
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes(whole)), std::string(298, 'a') + "é");
    EXPECT_EQ(LRCLIBClient::parseMessage(bytes("\xFF\xFE")), std::nullopt);
}

TEST(LRCLIBClientTest, DecodingFailuresCarryTheDecoderText) {
    const auto notJSON = LRCLIBClient::decodeTrack(bytes("<html>"));
    ASSERT_FALSE(notJSON.hasValue());
    EXPECT_EQ(notJSON.error().kind, LRCLIBError::Kind::decoding);
    EXPECT_FALSE(notJSON.error().description.empty());

    // An id given as a string is a type error.
    const auto wrongType = LRCLIBClient::decodeTrack(bytes(R"({"id":"7"})"));
    ASSERT_FALSE(wrongType.hasValue());
    EXPECT_EQ(wrongType.error().kind, LRCLIBError::Kind::decoding);

    // One record without an id fails the whole list.
    const auto list = LRCLIBClient::decodeTracks(bytes(R"([{"id":1,"plainLyrics":"a"},{"plainLyrics":"b"}])"));
    ASSERT_FALSE(list.hasValue());
    EXPECT_EQ(list.error().kind, LRCLIBError::Kind::decoding);
    // The decoder's text names the failing element.
    EXPECT_NE(list.error().description.find("index 1"), std::string::npos) << list.error().description;

    // An empty array is a valid empty list, but an object where a list is expected is not.
    EXPECT_EQ(LRCLIBClient::decodeTracks(bytes("[]")).value(), std::vector<LRCLIBTrack>{});
    EXPECT_FALSE(LRCLIBClient::decodeTracks(bytes(R"({"id":1})")).hasValue());
}

TEST(LRCLIBClientTest, RequestShape) {
    Harness h;
    h.config.appID = "kelo-test";
    // A get tolerates 404, so the single reply yields no record and no retry.
    h.http->reply(404);
    auto client = h.client();
    EXPECT_EQ(client.get({"Song", "Band", std::nullopt, std::nullopt}).value(), std::nullopt);

    const auto requests = h.http->requests();
    ASSERT_EQ(requests.size(), 1u);
    const HTTPRequest& request = requests[0];
    EXPECT_EQ(request.method, "GET");
    // Order matters: the two standard headers come first, then the app id when one is configured.
    EXPECT_EQ(request.headers, (HTTPHeaders{{"User-Agent", "Kelo/1.2.3 (https://example.org/kelo)"},
                                            {"Accept", "application/json"},
                                            {"Lrclib-App-Id", "kelo-test"}}));
    EXPECT_EQ(request.idleTimeoutSeconds, 8);
    EXPECT_EQ(request.totalTimeoutSeconds, 20);
    EXPECT_EQ(request.maxBodyBytes, 2u * 1024 * 1024);
    EXPECT_EQ(request.redirects.maxHops, 3);
    EXPECT_TRUE(h.sleeps.empty()) << "the first request is never delayed";
}

TEST(LRCLIBClientTest, GetAndSearchStatuses) {
    Harness h;
    auto client = h.client();
    h.http->reply(200, R"({"id":7,"trackName":"Song"})");
    const auto found = client.get({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_TRUE(found.hasValue());
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->id, 7);

    h.http->reply(200, "not json");
    const auto garbled = client.get({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(garbled.hasValue());
    // A 200 whose body does not decode is a decoding error and is not retried.
    EXPECT_EQ(std::get<LRCLIBError>(garbled.error()).kind, LRCLIBError::Kind::decoding);

    // A search answered 404 is a bad status at once.
    h.http->reply(404, R"({"message":"nope"})");
    // A search does not tolerate 404: it becomes a bad status carrying the body's message.
    const auto missing = client.search({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(missing.hasValue());
    EXPECT_EQ(std::get<LRCLIBError>(missing.error()), LRCLIBError::badStatus(404, "nope"));

    // Redirects the transport did not follow reach the client and fail at the first attempt.
    h.http->reply(302, "", {{"Location", "http://elsewhere.test/"}});
    const auto moved = client.get({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(moved.hasValue());
    EXPECT_EQ(std::get<LRCLIBError>(moved.error()), LRCLIBError::badStatus(302, std::nullopt));
    // One request per call so far, so none of these replies was retried.
    EXPECT_EQ(h.http->requestCount(), 4u);

    // Something that is not an HTTP status: no retry, no hook.
    h.events.clear();
    // Status 0 lies outside 100…599.
    h.http->reply(0);
    const auto odd = client.get({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(odd.hasValue());
    EXPECT_EQ(std::get<LRCLIBError>(odd.error()), LRCLIBError::invalidResponse());
    EXPECT_TRUE(h.events.empty());
}

TEST(LRCLIBClientTest, OversizedReplyIsUnreadable) {
    Harness h;
    auto client = h.client();
    HTTPResponse cut = ScriptedHTTPLoader::response(200);
    // One byte over the 2 MiB limit, which is 2097153.
    cut.oversizedBodyBytes = 2 * 1024 * 1024 + 1;
    h.http->enqueue(cut);
    const auto result = client.search({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(result.hasValue());
    const LRCLIBError& error = std::get<LRCLIBError>(result.error());
    EXPECT_EQ(error.kind, LRCLIBError::Kind::decoding);
    EXPECT_NE(error.description.find("2097153"), std::string::npos) << error.description;
    EXPECT_EQ(h.http->requestCount(), 1u) << "not retried";
}

TEST(LRCLIBClientTest, FourServerBusyRepliesGiveUpWithServerBusy) {
    Harness h;
    // Four replies match the policy's attempt count, which the events report as maxAttempts.
    for (int i = 0; i < 4; ++i) h.http->reply(503, "busy");
    auto client = h.client();
    const auto result = client.search({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(std::get<LRCLIBError>(result.error()), LRCLIBError::serverBusy(std::nullopt));
    EXPECT_EQ(h.http->requestCount(), 4u);

    // Back-off waits, then the spacing waits before each retry find 0 s to go.
    ASSERT_EQ(h.sleeps.size(), 3u);
    // Each wait is the policy's delay with jitter 0.1. Because each sleep moves the clock past the
    // 0.3 s interval, spacing adds no sleeps of its own.
    EXPECT_NEAR(h.sleeps[0], 0.55, 1e-9);
    EXPECT_NEAR(h.sleeps[1], 1.65, 1e-9);
    EXPECT_NEAR(h.sleeps[2], 4.4, 1e-9);

    ASSERT_EQ(h.events.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.events[i].failedAttempt, i + 1);
        EXPECT_EQ(h.events[i].maxAttempts, 4);
        EXPECT_EQ(h.events[i].outcome, LyricsRetryOutcome::http(503));
    }
    // The fourth failure reports no wait and ends the call.
    EXPECT_EQ(h.events[3].wait, std::nullopt);
    EXPECT_EQ(h.events[0].logText(), "tentativa 1/4 falhou (HTTP 503); nova tentativa em 0,5 s");
    EXPECT_EQ(h.events[3].logText(), "tentativa 4/4 falhou (HTTP 503); sem nova tentativa");
}

TEST(LRCLIBClientTest, FourServerErrorsGiveUpWithTheMessage) {
    Harness h;
    for (int i = 0; i < 4; ++i) h.http->reply(500, R"({"message":"boom"})");
    auto client = h.client();
    const auto result = client.get({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(std::get<LRCLIBError>(result.error()), LRCLIBError::badStatus(500, "boom"));
    EXPECT_EQ(h.http->requestCount(), 4u);
    EXPECT_EQ(h.events.size(), 4u);
}

TEST(LRCLIBClientTest, RateLimitHonoursRetryAfterUpToTheCap) {
    Harness h;
    h.jitter = 0.3;
    // Retry-After is read despite the spaces around it; with jitter 0.3 the wait comes to 2.6 s.
    h.http->reply(429, "", {{"Retry-After", " 2 "}});
    h.http->reply(200, "[]");
    auto client = h.client();
    EXPECT_EQ(client.search({"Song", "Band", std::nullopt, std::nullopt}).value(), std::vector<LRCLIBTrack>{});
    ASSERT_EQ(h.sleeps.size(), 1u);
    EXPECT_NEAR(h.sleeps[0], 2.6, 1e-9);
    EXPECT_EQ(h.http->requestCount(), 2u);

    Harness late;
    // 30 s is beyond what the policy will wait, so there is no retry and the value is kept in the
    // error.
    late.http->reply(429, "", {{"Retry-After", "30"}});
    auto lateClient = late.client();
    const auto result = lateClient.search({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(std::get<LRCLIBError>(result.error()), LRCLIBError::rateLimited(30.0));
    EXPECT_EQ(late.http->requestCount(), 1u);
    ASSERT_EQ(late.events.size(), 1u);
    EXPECT_EQ(late.events[0].wait, std::nullopt);

    // A Retry-After in date form is no number: the back-off table applies.
    Harness dated;
    dated.jitter = 0;
    dated.http->reply(503, "", {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}});
    dated.http->reply(200, "[]");
    auto datedClient = dated.client();
    EXPECT_TRUE(datedClient.search({"Song", "Band", std::nullopt, std::nullopt}).hasValue());
    // With jitter 0, the first back-off is exactly 0.5 s.
    EXPECT_EQ(dated.sleeps, std::vector<double>{0.5});
}

TEST(LRCLIBClientTest, TransportFailures) {
    Harness h;
    // A lost connection is retried until the attempts run out, then returned as the URLError.
    for (int i = 0; i < 4; ++i) h.http->fail(URLErrorCode::networkConnectionLost);
    auto client = h.client();
    const auto lost = client.get({"Song", "Band", std::nullopt, std::nullopt});
    ASSERT_FALSE(lost.hasValue());
    EXPECT_EQ(std::get<URLError>(lost.error()), URLError{URLErrorCode::networkConnectionLost});
    EXPECT_EQ(h.http->requestCount(), 4u);
    ASSERT_EQ(h.events.size(), 4u);
    EXPECT_EQ(h.events[0].logText(), "tentativa 1/4 falhou (rede (-1005)); nova tentativa em 0,5 s");

    // Not connected is not transient: one request, one hook call, the error as it is.
    h.events.clear();
    h.http->fail(URLErrorCode::notConnectedToInternet);
    const auto offline = client.get({"Song", "Band", std::nullopt, std::nullopt});
    EXPECT_EQ(std::get<URLError>(offline.error()), URLError{URLErrorCode::notConnectedToInternet});
    EXPECT_EQ(h.events.size(), 1u);

    // A transport cancellation is the caller's cancellation: no hook.
    h.events.clear();
    h.http->fail(URLErrorCode::cancelled);
    const auto cancelled = client.get({"Song", "Band", std::nullopt, std::nullopt});
    EXPECT_TRUE(std::holds_alternative<LyricsCancellation>(cancelled.error()));
    EXPECT_TRUE(h.events.empty());

    // A timeout then a reply.
    h.http->fail(URLErrorCode::timedOut);
    // The timeout is retried, and the 404 on the second attempt is the get's clean miss.
    h.http->reply(404);
    EXPECT_EQ(client.get({"Song", "Band", std::nullopt, std::nullopt}).value(), std::nullopt);
}

TEST(LRCLIBClientTest, SpacingUsesTheMonotonicClockAndIsClamped) {
    Harness h;
    // Every request gets a 404, so each get succeeds with no record.
    h.http->setHandler([&h](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        return ScriptedHTTPLoader::response(404);
    });
    auto client = h.client();
    const TrackQuery query{"Song", "Band", std::nullopt, std::nullopt};
    ASSERT_TRUE(client.get(query).hasValue());
    // 0.1 s after the last exchange, the next get waits 0.3 − 0.1 = 0.2.
    h.clock += 0.1;
    ASSERT_TRUE(client.get(query).hasValue());
    ASSERT_EQ(h.sleeps.size(), 1u);
    EXPECT_NEAR(h.sleeps[0], 0.2, 1e-9);

    // A clock that went back never stretches the wait past the interval.
    h.clock -= 3600;
    ASSERT_TRUE(client.get(query).hasValue());
    ASSERT_EQ(h.sleeps.size(), 2u);
    EXPECT_NEAR(h.sleeps[1], 0.3, 1e-9);

    // Long after the last exchange: no wait.
    h.clock += 10;
    ASSERT_TRUE(client.get(query).hasValue());
    EXPECT_EQ(h.sleeps.size(), 2u);

    Harness unspaced;
    // An interval of 0 turns spacing off entirely.
    unspaced.config.minRequestInterval = 0;
    unspaced.http->setHandler([](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        return ScriptedHTTPLoader::response(404);
    });
    auto fast = unspaced.client();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fast.get(query).hasValue());
    EXPECT_TRUE(unspaced.sleeps.empty());
}

TEST(LRCLIBClientTest, StopTokenCancels) {
    Harness h;
    auto client = h.client();
    std::stop_source stopped;
    // Stopped before the call, so no request is sent.
    stopped.request_stop();
    const auto result = client.get({"Song", "Band", std::nullopt, std::nullopt}, stopped.get_token());
    EXPECT_TRUE(std::holds_alternative<LyricsCancellation>(result.error()));
    EXPECT_EQ(h.http->requestCount(), 0u);

    // A stop during a retry wait ends the call after the wait.
    std::stop_source source;
    // The stop lands inside the 503 back-off. The check after the sleep ends the call and leaves
    // the queued 200 unsent.
    h.duringSleep = [&source] { source.request_stop(); };
    h.http->reply(503);
    h.http->reply(200, "[]");
    const auto midway = client.search({"Song", "Band", std::nullopt, std::nullopt}, source.get_token());
    EXPECT_TRUE(std::holds_alternative<LyricsCancellation>(midway.error()));
    EXPECT_EQ(h.http->requestCount(), 1u);

    // The already-stopped token ends lookup before its first attempt: no steps and no new request.
    const LyricsLookup lookup = client.lookup({"Song", "Band", std::nullopt, std::nullopt}, stopped.get_token());
    EXPECT_EQ(lookup, (LyricsLookup{std::nullopt, LyricsFailure::other("cancelada"), {}}));
    EXPECT_EQ(h.http->requestCount(), 1u);
}

TEST(LRCLIBClientTest, DefaultSleepEndsOnStop) {
    std::stop_source source;
    source.request_stop();
    LRCLIBClient::defaultSleep(3600, source.get_token());  // returns at once
    // Negative and NaN durations return at once through the negated comparison.
    LRCLIBClient::defaultSleep(-1, {});
    LRCLIBClient::defaultSleep(std::numeric_limits<double>::quiet_NaN(), {});
    // A sample of draws stays within the closed range 0…0.3.
    for (int i = 0; i < 1000; ++i) {
        const double jitter = LRCLIBClient::defaultJitter();
        ASSERT_GE(jitter, 0.0);
        ASSERT_LE(jitter, 0.3);
    }
}

// Builds a JSON record; the duration is truncated to whole seconds and `extra` is appended as raw
// fields.
std::string record(int id, std::string_view title, std::string_view artist, double duration,
                   std::string_view extra = R"("plainLyrics":"Letra")") {
    return "{\"id\":" + std::to_string(id) + ",\"trackName\":\"" + std::string(title) + "\",\"artistName\":\"" +
           std::string(artist) + "\",\"duration\":" + std::to_string(static_cast<int>(duration)) +
           (extra.empty() ? "" : ",") + std::string(extra) + "}";
}

TEST(LRCLIBClientTest, LookupStepsWithoutANormalisedQuery) {
    Harness h;
    // For a query with nothing to normalise, the plan has three attempts: a get, a field search
    // and a free-text search.
    h.http->reply(404);
    h.http->reply(200, "[]");
    // Neither record matches the title or artist, so the free-text search has two candidates and
    // chooses none.
    h.http->reply(200, "[" + record(1, "Other", "Someone", 100) + "," + record(2, "Else", "Nobody", 200) + "]");
    auto client = h.client();
    const LyricsLookup lookup = client.lookup({"Song", "Band", std::nullopt, 200.0});
    EXPECT_EQ(lookup.track, std::nullopt);
    EXPECT_EQ(lookup.failure, std::nullopt);
    EXPECT_EQ(lookup.steps,
              (std::vector<LookupStep>{
                  {"/api/get [título, artista, duração=200s]", 404, std::nullopt, std::nullopt},
                  {"/api/search [track_name, artist_name]", 200, 0, "vazio"},
                  {"/api/search [q]", 200, 2,
                   "nenhum serviu (título/artista; duração ±3 s, ou ±10 s se título e artista idênticos)"},
              }));
    const auto requests = h.http->requests();
    ASSERT_EQ(requests.size(), 3u);
    // The free-text query is the title and the artist joined by one space.
    EXPECT_EQ(itemsOf(requests[2].url), (std::vector<URLQueryItem>{{"q", "Song Band"}}));
}

TEST(LRCLIBClientTest, LookupStepsTakeTheFirstUsableRecord) {
    struct Case {
        std::string name;
        std::vector<ScriptedHTTPLoader::Reply> replies;
        std::optional<std::int64_t> trackID;
        std::optional<LyricsFailure> failure;
        std::vector<LookupStep> steps;
    };
    const std::string get = "/api/get [título, artista, duração=200s]";
    const std::string search = "/api/search [track_name, artist_name]";
    // Each case stops where the run ends: at a used record, a chosen match, or the first failure.
    const std::vector<Case> cases = {
        {"exact record",
         {ScriptedHTTPLoader::response(200, record(5, "Song", "Band", 200))},
         5,
         std::nullopt,
         {{get, 200, 1, "usado"}}},
        {"blank record, then a search match",
         {ScriptedHTTPLoader::response(200, R"({"id":5,"plainLyrics":"  ","instrumental":false})"),
          ScriptedHTTPLoader::response(200, "[" + record(6, "Song", "Band", 201) + "]")},
         6,
         std::nullopt,
         {{get, 200, 1, "registro sem letra"}, {search, 200, 1, "candidato escolhido"}}},
        {"instrumental record",
         {ScriptedHTTPLoader::response(200, R"({"id":5,"plainLyrics":"  ","instrumental":true})")},
         5,
         std::nullopt,
         {{get, 200, 1, "usado"}}},
        {"undecodable get",
         {ScriptedHTTPLoader::response(200, "<html>")},
         std::nullopt,
         LyricsFailure::decoding(),
         {{get, std::nullopt, std::nullopt, "erro: resposta ilegível"}}},
        {"search with one bad record",
         {ScriptedHTTPLoader::response(404),
          ScriptedHTTPLoader::response(200, "[" + record(6, "Song", "Band", 200) + R"(,{"trackName":"x"}])")},
         std::nullopt,
         LyricsFailure::decoding(),
         {{get, 404, std::nullopt, std::nullopt}, {search, std::nullopt, std::nullopt, "erro: resposta ilegível"}}},
        {"bad status",
         {ScriptedHTTPLoader::response(400, "bad")},
         std::nullopt,
         LyricsFailure::serverError(400),
         {{get, 400, std::nullopt, "erro: erro do servidor (HTTP 400)"}}},
        {"offline",
         {Unexpected{URLError{URLErrorCode::notConnectedToInternet}}},
         std::nullopt,
         LyricsFailure::offline(),
         {{get, std::nullopt, std::nullopt, "erro: sem conexão"}}},
    };
    for (const Case& c : cases) {
        // A fresh harness for each case, so the reply queue and the spacing start empty.
        Harness h;
        for (const auto& reply : c.replies) h.http->enqueue(reply);
        auto client = h.client();
        const LyricsLookup lookup = client.lookup({"Song", "Band", std::nullopt, 200.0});
        EXPECT_EQ(lookup.track ? std::optional<std::int64_t>(lookup.track->id) : std::nullopt, c.trackID) << c.name;
        EXPECT_EQ(lookup.failure, c.failure) << c.name;
        EXPECT_EQ(lookup.steps, c.steps) << c.name;
        EXPECT_EQ(h.http->requestCount(), c.replies.size()) << c.name << ": the run stops where it ends";
    }
}

TEST(LRCLIBClientTest, LookupWithANormalisedQueryRunsFiveAttempts) {
    Harness h;
    h.http->reply(404);
    h.http->reply(200, "[]");
    h.http->reply(404);
    h.http->reply(200, "[]");
    h.http->reply(200, "[" + record(9, "Song", "Band", 200) + "]");
    auto client = h.client();
    // The remaster tag and the guest artist give a normalised query, so the plan grows to five
    // attempts.
    const LyricsLookup lookup = client.lookup({"Song (Remastered 2011)", "Band, Guest", "Album", 200.0});
    ASSERT_TRUE(lookup.track.has_value());
    EXPECT_EQ(lookup.track->id, 9);
    ASSERT_EQ(lookup.steps.size(), 5u);
    EXPECT_EQ(lookup.steps[2].label, "/api/get [título, artista, duração=200s, título normalizado]");
    EXPECT_EQ(lookup.steps[4], (LookupStep{"/api/search [q, título normalizado]", 200, 1, "candidato escolhido"}));
    const auto requests = h.http->requests();
    // The normalised get sends "Song" and "Band" with the duration, and no album.
    EXPECT_EQ(itemsOf(requests[2].url),
              (std::vector<URLQueryItem>{{"track_name", "Song"}, {"artist_name", "Band"}, {"duration", "200"}}));
    EXPECT_EQ(itemsOf(requests[4].url), (std::vector<URLQueryItem>{{"q", "Song Band"}}));
}

TEST(LRCLIBClientTest, FetchBest) {
    Harness h;
    h.http->reply(200, R"({"id":3})");
    auto client = h.client();
    const TrackQuery query{"Song", "Band", std::nullopt, 200.0};
    // The get's record has no lyrics and is still returned, since fetchBest does not check for
    // lyrics.
    EXPECT_EQ(client.fetchBest(query).value()->id, 3) << "the exact record as it is, lyrics or not";
    h.http->reply(404);
    // 199 s is one second off the query's 200.
    h.http->reply(200, "[" + record(4, "Song", "Band", 199) + "]");
    EXPECT_EQ(client.fetchBest(query).value()->id, 4);
    // Only the client built after this change has one attempt; `client` keeps its own copy of the
    // configuration.
    h.config.retryPolicy.maxAttempts = 1;
    auto single = h.client();
    h.http->reply(404);
    // With one attempt the 503 is not retried and comes back as serverBusy.
    h.http->reply(503);
    EXPECT_EQ(std::get<LRCLIBError>(single.fetchBest(query).error()), LRCLIBError::serverBusy(std::nullopt));
}

}  // namespace
}  // namespace kelo
