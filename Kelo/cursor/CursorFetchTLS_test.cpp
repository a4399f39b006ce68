// The Cursor reading over the real transport: curl, over TLS, against the
// service's domain played by the loopback server.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace kelo {
namespace {

using testing::LoopbackHTTPServer;
using Reply = LoopbackHTTPServer::Reply;

constexpr std::string_view tlsCookie = "tls.Session-42";
const std::string tlsBody = R"({"individualUsage":{"plan":{"used":312,"limit":500}}})";

class CursorOverTLSTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without TLS support in Qt the loopback servers cannot serve HTTPS, so the suite is
        // skipped rather than failed.
        if (!LoopbackHTTPServer::tlsAvailable()) GTEST_SKIP() << "Qt sem TLS";
        ASSERT_TRUE(service.isListening()) << service.failure();
        ASSERT_TRUE(outside.isListening()) << outside.failure();
        ASSERT_TRUE(folder.isValid());
        // One loader reaches both servers and trusts both throw-away authorities.
        const auto authorities = folder.filePath("authorities.pem").toStdString();
        // Both servers' authorities are written into one file, so the same loader verifies
        // whichever host it reaches.
        std::ofstream(authorities) << service.caCertificatePEM() << outside.caCertificatePEM();
        CurlHTTPLoader::TestOptions options = service.loaderOptions();
        // The outside server's host mappings are added to the service's, so "evil.example" is
        // reachable too and a leak to it would show up as a connection.
        for (const auto& mapping : outside.loaderOptions().connectTo) options.connectTo.push_back(mapping);
        options.caFile = authorities;
        http = std::make_shared<CurlHTTPLoader>(options);
    }

    // Each test fetches through the shared loader with the test cookie; `SetUp` must have built
    // `http` first.
    CursorFetchResult fetch() { return CursorModel::fetch(*http, tlsCookie); }

    // Answers for both the bare domain and its www host.
    LoopbackHTTPServer service{LoopbackHTTPServer::Scheme::https, {"cursor.com", "www.cursor.com"}};
    // Stands for a host outside the domain; tests only check that it is never contacted.
    LoopbackHTTPServer outside{LoopbackHTTPServer::Scheme::https, {"evil.example"}};
    QTemporaryDir folder;
    std::shared_ptr<CurlHTTPLoader> http;
};

TEST_F(CursorOverTLSTest, SendsTheCookieOnlyToTheServiceAndReadsItsReply) {
    service.enqueue(Reply::json(200, tlsBody));
    const auto result = fetch();
    ASSERT_TRUE(std::holds_alternative<CursorUsage>(result.outcome));
    EXPECT_EQ(std::get<CursorUsage>(result.outcome).planPercent, 62.4);
    EXPECT_EQ(result.status, 200);

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].secure);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/api/usage-summary");
    EXPECT_EQ(requests[0].header("Cookie"), "WorkosCursorSessionToken=" + std::string(tlsCookie));
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("User-Agent"), "Kelo/0.1 (Linux)");
    // No Accept-Encoding is sent, so a compressed body is never asked for; the gzip case below
    // shows one is not decoded either.
    EXPECT_EQ(requests[0].header("Accept-Encoding"), std::nullopt);
}

TEST_F(CursorOverTLSTest, ARedirectInsideTheDomainIsFollowedWithTheCookie) {
    // A relative redirect stays on the same host; the second request must keep both the query and
    // the cookie.
    service.enqueue(Reply::redirect(302, "/api/usage-summary?v=2"));
    service.enqueue(Reply::json(200, tlsBody));
    const auto result = fetch();
    EXPECT_TRUE(std::holds_alternative<CursorUsage>(result.outcome));
    EXPECT_EQ(result.status, 200);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].rawQuery, "v=2");
    EXPECT_EQ(requests[1].header("Cookie"), "WorkosCursorSessionToken=" + std::string(tlsCookie));
}

TEST_F(CursorOverTLSTest, ARedirectAwayIsRefusedAndTheOtherHostHearsNothing) {
    // Two ways out of the domain: a different host, and the same host over plain http. Both must
    // be refused.
    const char* locations[] = {"https://evil.example/collect", "http://cursor.com/api/usage-summary"};
    for (const char* location : locations) {
        service.enqueue(Reply::redirect(302, location));
        EXPECT_EQ(fetch(), (CursorFetchResult{CursorReadFailure::redirectBlocked(), std::nullopt})) << location;
    }
    // One request for each fetch: neither redirect was followed.
    EXPECT_EQ(service.requestCount(), 2u);
    EXPECT_EQ(outside.connectionCount(), 0u);
}

TEST_F(CursorOverTLSTest, ALoopInsideTheDomainEndsAtTheHopLimit) {
    // Every request is answered with a redirect to itself, so the loop only ends at the hop limit.
    service.setHandler([](const LoopbackHTTPServer::Request&) { return Reply::redirect(302, "/api/usage-summary"); });
    // The last 302 is reported as an HTTP failure with that status.
    EXPECT_EQ(fetch(), (CursorFetchResult{CursorReadFailure::http(302), 302}));
    // The first request plus five followed redirects.
    EXPECT_EQ(service.requestCount(), 6u);
}

TEST_F(CursorOverTLSTest, RepliesThatAreNotAUsableReading) {
    struct Case {
        const char* name;
        Reply reply;
        CursorFetchResult expected;
    };
    // A body sent with a gzip Content-Encoding. The loader does not decode it, so the model sees
    // bytes that are not JSON.
    Reply gzip = Reply::text(200, std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10));
    gzip.headers.push_back({"Content-Encoding", "gzip"});
    // Each reply is checked on its own against the exact failure and status.
    const Case cases[] = {
        {"401", Reply::json(401, "{}"), {CursorReadFailure::notAuthenticated(401), 401}},
        {"429", Reply::json(429, "{}"), {CursorReadFailure::http(429), 429}},
        {"262145 bytes", Reply::sized(262145), {CursorReadFailure::tooLarge(), 200}},
        {"262145 bytes, chunked", Reply::sized(262145, Reply::Framing::chunked), {CursorReadFailure::tooLarge(), 200}},
        {"HTML",
         Reply::text(200, "<!doctype html><html>Entrar</html>", {{"Content-Type", "text/html"}}),
         {CursorReadFailure::notJSON(), 200}},
        {"gzip, not decoded", gzip, {CursorReadFailure::notJSON(), 200}},
    };
    for (const Case& c : cases) {
        service.enqueue(c.reply);
        EXPECT_EQ(fetch(), c.expected) << c.name;
    }
}

TEST_F(CursorOverTLSTest, ACertificateThatDoesNotVerifyIsANetworkFailure) {
    CurlHTTPLoader::TestOptions options = service.loaderOptions();
    // The service's certificate is checked against the other server's authority, so verification
    // has to fail.
    options.caFile = outside.caFile();  // another authority
    CurlHTTPLoader untrusting(options);
    service.setHandler([](const LoopbackHTTPServer::Request&) { return Reply::json(200, tlsBody); });
    const auto result = CursorModel::fetch(untrusting, tlsCookie);
    EXPECT_EQ(result, (CursorFetchResult{CursorReadFailure::network("erro -1202"), std::nullopt}));
    // The handshake fails before any request is read, so the service records none.
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(CursorOverTLSTest, AStalledServerTimesOut) {
    Reply stalled = Reply::json(200, tlsBody);
    // The reply's headers are held back; the test expects the loader to give up first, with no
    // status.
    stalled.delayBeforeHeaders = 40;
    service.enqueue(stalled);
    EXPECT_EQ(fetch(), (CursorFetchResult{CursorReadFailure::network("erro -1001"), std::nullopt}));
}

// The model over the real transport: what a user sees after each reply.
TEST_F(CursorOverTLSTest, TheModelKeepsItsLastReadingWhenTheSessionIsRefused) {
    MemoryDefaults defaults;
    auto sessions = std::make_shared<MemoryCursorSessionStore>();
    // The session comes from memory, so this test does not depend on a keyring.
    sessions->setValue(tlsCookie);
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log(200, 30);
    CursorModel::Environment env;
    env.defaults = &defaults;
    env.sessions = sessions;
    env.http = http;
    env.scheduler = &scheduler;
    env.main = &main;
    env.log = &log;
    CursorModel model(std::move(env));
    // The model is turned on before the first refresh.
    model.setSettings({true, 1, 0});
    // Waits for the model's queued I/O work, then runs the main-thread posts; it repeats because a
    // main-thread step can queue more I/O.
    const auto settle = [&] {
        do {
            model.ioQueue().sync([] {});
        } while (main.runPending() > 0);
    };

    service.enqueue(Reply::json(200, tlsBody));
    model.refresh(true);
    settle();
    ASSERT_TRUE(model.usage());
    const auto readAt = model.readAt();
    ASSERT_FALSE(log.lines().empty());
    // The latest log line reports the read together with its status.
    EXPECT_NE(log.lines().back().find("uso lido (HTTP 200)"), std::string::npos);

    // The second reply refuses the session.
    service.enqueue(Reply::json(401, R"({"error":"unauthorized"})"));
    // The manual scheduler's clock is moved on before the second refresh.
    scheduler.advance(30);
    model.refresh(true);
    settle();
    EXPECT_TRUE(model.usage());
    // The reading time is still the first one: a refused session leaves the last good reading in
    // place.
    EXPECT_EQ(model.readAt(), readAt);
    EXPECT_EQ(model.failure(), CursorReadFailure::notAuthenticated(401));
    EXPECT_EQ(model.lastStatus(), 401);
    // No log line may contain the session value.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(tlsCookie), std::string::npos) << line;
}

}  // namespace
}  // namespace kelo
