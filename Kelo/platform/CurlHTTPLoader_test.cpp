// The transport against a real server on the loopback address (plain and
// TLS): what goes out, the limits, the cap, redirects, cancellation and how
// each failure is reported.
#include "Kelo/platform/CurlHTTPLoader.hpp"

#include "core/support/URL.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <QTcpServer>
#include <string>
#include <thread>
#include <vector>

namespace kelo {
namespace {

using testing::LoopbackHTTPServer;
using Reply = LoopbackHTTPServer::Reply;
using Clock = std::chrono::steady_clock;

HTTPRequest get(std::string url, double idle = 5, double total = 20) {
    HTTPRequest request;
    request.url = std::move(url);
    request.idleTimeoutSeconds = idle;
    request.totalTimeoutSeconds = total;
    return request;
}

double secondsSinceStart(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::optional<URLErrorCode> errorOf(const Expected<HTTPResponse, URLError>& result) {
    if (result) return std::nullopt;
    return result.error().code;
}

std::string bodyOf(const HTTPResponse& response) {
    return stringFromBytes(response.body);
}

// Skips the test without a TLS backend; fails when the TLS server did not start.
#define KELO_REQUIRE_TLS(server)                                                                                       \
    do {                                                                                                               \
        if (!LoopbackHTTPServer::tlsAvailable()) GTEST_SKIP() << "no Qt TLS";                                          \
        ASSERT_TRUE((server).isListening()) << (server).failure();                                                     \
    } while (false)

class CurlHTTPLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()) << server.failure(); }

    LoopbackHTTPServer server;
    CurlHTTPLoader loader;
};

TEST_F(CurlHTTPLoaderTest, SendsTheCallersRequestAndNothingMore) {
    // Values that would break a hand-made query arrive byte for byte.
    const std::vector<URLQueryItem> items = {
        {"track_name", "Rock & Roll + Blues #1?/x"}, {"artist_name", "Ação = “Olá”"}, {"empty", ""}};
    const URL base = *URL::parse(server.url());
    HTTPRequest request = get(makeURL(base, "/api/get", items));
    request.headers = {{"User-Agent", "Kelo/0.1.0 (https://example.invalid/kelo)"},
                       {"Accept", "application/json"},
                       {"X-Empty", ""},
                       {"X-Twice", "1"},
                       {"X-Twice", "2"}};
    server.enqueue(Reply::text(200, "primeiro", {{"Set-Cookie", "session=1"}, {"X-Many", " a "}, {"x-many", "b"}}));

    const auto first = loader.load(request);
    ASSERT_TRUE(first) << first.error().rawValue();
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(bodyOf(*first), "primeiro");
    EXPECT_EQ(first->header("X-MANY"), "a");
    HTTPHeaders many;
    for (const auto& field : first->headers) {
        if (field.first == "X-Many" || field.first == "x-many") many.push_back(field);
    }
    EXPECT_EQ(many, (HTTPHeaders{{"X-Many", "a"}, {"x-many", "b"}}));

    // No content coding asked for, no cookie kept, no defaults of the library.
    server.enqueue(Reply::text(200, "segundo"));
    HTTPRequest bare = get(server.url("/bare"));
    ASSERT_TRUE(loader.load(bare));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/api/get");
    EXPECT_EQ(requests[0].query, items);
    HTTPHeaders expected = {{"Host", "127.0.0.1:" + std::to_string(server.port())}};
    expected.insert(expected.end(), request.headers.begin(), request.headers.end());
    EXPECT_EQ(requests[0].headers, expected);
    EXPECT_EQ(requests[1].headers, (HTTPHeaders{{"Host", "127.0.0.1:" + std::to_string(server.port())}}));
}

TEST_F(CurlHTTPLoaderTest, SendsABodyWithItsLengthOnly) {
    HTTPRequest request = get(server.url("/submit"));
    request.method = "POST";
    request.body = bytesFromString("{\"a\":1}");
    server.enqueue(Reply::text(201, "criado"));
    const auto result = loader.load(request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 201);
    const auto received = server.requests().at(0);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(stringFromBytes(received.body), "{\"a\":1}");
    EXPECT_EQ(received.header("Content-Length"), "7");
    EXPECT_EQ(received.header("Content-Type"), std::nullopt);
    EXPECT_EQ(received.header("Expect"), std::nullopt);
}

TEST_F(CurlHTTPLoaderTest, RefusesWhatCannotBeSentSafelyBeforeConnecting) {
    const std::string url = server.url("/x");
    const struct {
        const char* what;
        std::string url;
        std::string method;
        HTTPHeaders headers;
        URLErrorCode code;
    } cases[] = {
        {"CR LF in a value", url, "GET", {{"X-A", "1\r\nX-Injected: 2"}}, URLErrorCode::unknown},
        {"LF in a value", url, "GET", {{"X-A", "1\nX-Injected: 2"}}, URLErrorCode::unknown},
        {"CR in a value", url, "GET", {{"X-A", "1\r"}}, URLErrorCode::unknown},
        {"NUL in a value", url, "GET", {{"X-A", std::string("1\0 2", 4)}}, URLErrorCode::unknown},
        {"CR LF in a name", url, "GET", {{"X-A\r\nX-B", "1"}}, URLErrorCode::unknown},
        {"colon in a name", url, "GET", {{"X-A: 1\r\nX", "1"}}, URLErrorCode::unknown},
        {"blank in a name", url, "GET", {{"X A", "1"}}, URLErrorCode::unknown},
        {"empty name", url, "GET", {{"", "1"}}, URLErrorCode::unknown},
        {"method with a blank", url, "GET / HTTP/1.0\r\n", {}, URLErrorCode::unknown},
        {"not an address", "nada", "GET", {}, URLErrorCode::badURL},
        {"blank in the address", server.url("/a b"), "GET", {}, URLErrorCode::badURL},
        {"user name in the address",
         "http://eu:senha@127.0.0.1:" + std::to_string(server.port()) + "/",
         "GET",
         {},
         URLErrorCode::badURL},
        {"other scheme",
         "ftp://127.0.0.1:" + std::to_string(server.port()) + "/",
         "GET",
         {},
         URLErrorCode::unsupportedURL},
    };
    for (const auto& c : cases) {
        HTTPRequest request = get(c.url);
        request.method = c.method;
        request.headers = c.headers;
        EXPECT_EQ(errorOf(loader.load(request)), c.code) << c.what;
    }
    // A load whose token is already stopped sends nothing either.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(errorOf(loader.load(get(url), stopped.get_token())), URLErrorCode::cancelled);
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(CurlHTTPLoaderTest, IdleLimitCoversTheWaitForHeadersAndAStalledBody) {
    Reply late = Reply::text(200, "tarde");
    late.delayBeforeHeaders = 4;
    server.enqueue(late);
    auto start = Clock::now();
    EXPECT_EQ(errorOf(loader.load(get(server.url("/late"), 1))), URLErrorCode::timedOut);
    EXPECT_LT(secondsSinceStart(start), 3.5);

    // One byte every three seconds: less than a byte a second for longer than the limit.
    Reply drip = Reply::text(200, "abcdef");
    drip.dripBytes = 1;
    drip.dripInterval = 3;
    server.enqueue(drip);
    start = Clock::now();
    EXPECT_EQ(errorOf(loader.load(get(server.url("/drip"), 1))), URLErrorCode::timedOut);
    EXPECT_LT(secondsSinceStart(start), 10);
}

TEST_F(CurlHTTPLoaderTest, TotalLimitEndsABodyThatKeepsComing) {
    // Fast enough for the idle limit, too long for the total one.
    Reply drip = Reply::sized(4000);
    drip.dripBytes = 100;
    drip.dripInterval = 0.1;
    server.enqueue(drip);
    const auto start = Clock::now();
    EXPECT_EQ(errorOf(loader.load(get(server.url("/long"), 5, 1))), URLErrorCode::timedOut);
    EXPECT_LT(secondsSinceStart(start), 3);

    // The same drip within its limits arrives whole.
    Reply shortDrip = Reply::sized(500);
    shortDrip.dripBytes = 100;
    shortDrip.dripInterval = 0.05;
    server.enqueue(shortDrip);
    const auto whole = loader.load(get(server.url("/short"), 1, 5));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->body.size(), 500u);
}

TEST_F(CurlHTTPLoaderTest, ConnectionLostBeforeTheResponseIsWhole) {
    Reply cut = Reply::sized(1000);
    cut.closeAfterBodyBytes = 100;
    Reply cutChunks = Reply::sized(1000, Reply::Framing::chunked);
    cutChunks.dripBytes = 100;
    cutChunks.dripInterval = 0.01;
    cutChunks.closeAfterBodyBytes = 300;
    Reply nothing;
    nothing.raw = "";
    Reply halfHead;
    halfHead.raw = "HTTP/1.1 200 OK\r\nContent-Le";
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {{"body cut", cut}, {"chunks cut", cutChunks}, {"nothing", nothing}, {"half a head", halfHead}};
    for (const auto& c : cases) {
        server.enqueue(c.reply);
        EXPECT_EQ(errorOf(loader.load(get(server.url("/cut")))), URLErrorCode::networkConnectionLost) << c.what;
    }
}

TEST_F(CurlHTTPLoaderTest, ReportsAClosedPortAndAReplyThatIsNotHTTP) {
    std::uint16_t closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_EQ(errorOf(loader.load(get("http://127.0.0.1:" + std::to_string(closedPort) + "/"))),
              URLErrorCode::cannotConnectToHost);

    Reply notHTTP;
    notHTTP.raw = "SSH-2.0-OpenSSH_9.2\r\n\r\n";
    server.enqueue(notHTTP);
    EXPECT_EQ(errorOf(loader.load(get(server.url("/")))), URLErrorCode::badServerResponse);
}

TEST_F(CurlHTTPLoaderTest, BodyCapStopsReadingAtCapPlusOne) {
    constexpr std::size_t cap = 1000;
    Reply hugeAnnounced = Reply::text(200, "pouco");
    hugeAnnounced.announcedLength = 10'000'000'000ULL;  // never sent: not even waited for
    Reply notFound = Reply::sized(cap + 1);
    notFound.status = 404;
    const struct {
        const char* what;
        Reply reply;
        int status;
        std::optional<std::uint64_t> oversized;  // 0: at least cap + 1, the bytes seen
        std::size_t bodySize;
    } cases[] = {
        {"exactly the cap", Reply::sized(cap), 200, std::nullopt, cap},
        {"announced one more", Reply::sized(cap + 1), 200, cap + 1, 0},
        {"announced far more", hugeAnnounced, 200, 10'000'000'000ULL, 0},
        {"unannounced, until close", Reply::sized(cap * 50, Reply::Framing::untilClose), 200, 0, 0},
        {"unannounced, chunked", Reply::sized(cap * 50, Reply::Framing::chunked), 200, 0, 0},
        {"an error page keeps its status", notFound, 404, cap + 1, 0},
    };
    for (const auto& c : cases) {
        server.enqueue(c.reply);
        HTTPRequest request = get(server.url("/big"));
        request.maxBodyBytes = cap;
        const auto result = loader.load(request);
        ASSERT_TRUE(result) << c.what << ": " << result.error().rawValue();
        EXPECT_EQ(result->status, c.status) << c.what;
        EXPECT_EQ(result->body.size(), c.bodySize) << c.what;
        if (!c.oversized) {
            EXPECT_FALSE(result->bodyWasCut()) << c.what;
        } else if (*c.oversized == 0) {
            ASSERT_TRUE(result->bodyWasCut()) << c.what;
            EXPECT_GE(*result->oversizedBodyBytes, cap + 1) << c.what;
            EXPECT_LT(*result->oversizedBodyBytes, cap * 50) << c.what;
        } else {
            EXPECT_EQ(result->oversizedBodyBytes, c.oversized) << c.what;
        }
    }
}

TEST_F(CurlHTTPLoaderTest, RedirectsThatAreNotFollowedComeBackAsTheyAre) {
    std::vector<std::string> asked;
    const struct {
        const char* what;
        Reply reply;
        int maxHops;
    } cases[] = {
        {"no hops allowed", Reply::redirect(302, "https://a.test/"), 0},
        {"to plain http", Reply::redirect(301, server.url("/again")), 3},
        {"not a redirect status", Reply::redirect(300, "https://a.test/"), 3},
        {"to another scheme", Reply::redirect(302, "ftp://a.test/file"), 3},
    };
    for (const auto& c : cases) {
        server.enqueue(c.reply);
        HTTPRequest request = get(server.url("/start"));
        request.redirects.maxHops = c.maxHops;
        request.redirects.allowHop = [&](const std::string& url) {
            asked.push_back(url);
            return true;
        };
        const auto result = loader.load(request);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.reply.status) << c.what;
        EXPECT_EQ(result->header("Location"), c.reply.headers.at(0).second) << c.what;
        EXPECT_EQ(bodyOf(*result), "moved") << c.what;
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(server.requestCount(), 4u);
}

class CurlHTTPLoaderTLSTest : public ::testing::Test {
protected:
    LoopbackHTTPServer plain;
    LoopbackHTTPServer tls{LoopbackHTTPServer::Scheme::https, {"a.test", "b.test"}};
};

TEST_F(CurlHTTPLoaderTLSTest, FollowsHttpsHopsThatTheCheckAllows) {
    KELO_REQUIRE_TLS(tls);
    CurlHTTPLoader loader(tls.loaderOptions());
    tls.setHandler([](const LoopbackHTTPServer::Request& request) {
        if (request.path == "/one") return Reply::redirect(301, "/two");  // relative to the address that answered
        if (request.path == "/two") return Reply::redirect(307, "https://b.test/three");
        return Reply::text(200, "chegou em " + request.path);
    });

    const struct {
        const char* what;
        int maxHops;
        std::optional<std::string> refuse;
        int status;
        std::vector<std::string> checked;
        std::vector<std::string> served;  // by the TLS server
    } cases[] = {
        {"every hop allowed",
         3,
         std::nullopt,
         200,
         {"https://a.test/one", "https://a.test/two", "https://b.test/three"},
         {"/one", "/two", "/three"}},
        {"the second hop refused",
         3,
         "https://a.test/two",
         301,
         {"https://a.test/one", "https://a.test/two"},
         {"/one"}},
        {"out of hops", 2, std::nullopt, 307, {"https://a.test/one", "https://a.test/two"}, {"/one", "/two"}},
    };
    for (const auto& c : cases) {
        const std::size_t servedBefore = tls.requestCount();
        plain.enqueue(Reply::redirect(302, "https://a.test/one"));
        std::vector<std::string> checked;
        HTTPRequest request = get(plain.url("/start"));
        request.redirects.maxHops = c.maxHops;
        request.redirects.allowHop = [&](const std::string& url) {
            checked.push_back(url);
            return url != c.refuse;
        };
        const auto result = loader.load(request);
        ASSERT_TRUE(result) << c.what << ": " << result.error().rawValue();
        EXPECT_EQ(result->status, c.status) << c.what;
        EXPECT_EQ(checked, c.checked) << c.what;
        std::vector<std::string> served;
        const auto requests = tls.requests();
        for (std::size_t i = servedBefore; i < requests.size(); ++i) {
            served.push_back(requests[i].path);
            EXPECT_TRUE(requests[i].secure);
        }
        EXPECT_EQ(served, c.served) << c.what;
    }
    EXPECT_EQ(plain.requestCount(), 3u);
}

TEST_F(CurlHTTPLoaderTLSTest, AHopKeepsOrChangesTheMethodAndDropsCredentialsForAnotherHost) {
    KELO_REQUIRE_TLS(tls);
    CurlHTTPLoader loader(tls.loaderOptions());
    const struct {
        int status;
        std::string location;
        std::string method;
        std::string body;
        bool credentials;
    } cases[] = {
        {307, "https://a.test/next", "POST", "dados", true},
        {308, "https://b.test/next", "POST", "dados", false},
        {303, "https://a.test/next", "GET", "", true},
        {302, "https://b.test/next", "GET", "", false},
    };
    for (const auto& c : cases) {
        tls.enqueue(Reply::redirect(c.status, c.location));
        tls.enqueue(Reply::text(200, "ok"));
        const std::size_t before = tls.requestCount();
        HTTPRequest request = get("https://a.test/start");
        request.method = "POST";
        request.body = bytesFromString("dados");
        request.headers = {{"Authorization", "Bearer x"}, {"Cookie", "c=1"}, {"X-Keep", "sim"}};
        request.redirects.maxHops = 1;
        const auto result = loader.load(request);
        ASSERT_TRUE(result) << c.status;
        EXPECT_EQ(bodyOf(*result), "ok");
        const auto hop = tls.requests().at(before + 1);
        EXPECT_EQ(hop.method, c.method) << c.status;
        EXPECT_EQ(stringFromBytes(hop.body), c.body) << c.status;
        EXPECT_EQ(hop.header("X-Keep"), "sim") << c.status;
        EXPECT_EQ(hop.header("Authorization").has_value(), c.credentials) << c.status;
        EXPECT_EQ(hop.header("Cookie").has_value(), c.credentials) << c.status;
    }
}

TEST_F(CurlHTTPLoaderTLSTest, CertificatesAreAlwaysVerified) {
    KELO_REQUIRE_TLS(tls);
    tls.setHandler([](const auto&) { return Reply::text(200, "seguro"); });

    // Trusted authority, name on the certificate: served.
    CurlHTTPLoader trusting(tls.loaderOptions());
    const auto good = trusting.load(get("https://b.test/ok"));
    ASSERT_TRUE(good) << good.error().rawValue();
    EXPECT_EQ(bodyOf(*good), "seguro");
    const auto byAddress = trusting.load(get(tls.url("/ok")));
    ASSERT_TRUE(byAddress) << byAddress.error().rawValue();

    // The system's authorities do not know this one.
    CurlHTTPLoader system;
    EXPECT_EQ(errorOf(system.load(get(tls.url("/ok")))), URLErrorCode::serverCertificateUntrusted);

    // A trusted authority, but a name the certificate does not carry.
    CurlHTTPLoader::TestOptions otherName = tls.loaderOptions();
    otherName.connectTo.push_back({"c.test", 443, "127.0.0.1", tls.port()});
    CurlHTTPLoader misnamed(otherName);
    EXPECT_EQ(errorOf(misnamed.load(get("https://c.test/ok"))), URLErrorCode::serverCertificateUntrusted);

    // TLS spoken to a server that does not: the handshake fails.
    ASSERT_TRUE(plain.isListening());
    const std::string plainAsTLS = "https://127.0.0.1:" + std::to_string(plain.port()) + "/";
    EXPECT_EQ(errorOf(trusting.load(get(plainAsTLS))), URLErrorCode::secureConnectionFailed);
}

TEST_F(CurlHTTPLoaderTest, StopDuringTheTransferCancelsIt) {
    Reply drip = Reply::sized(100);
    drip.dripBytes = 1;
    drip.dripInterval = 0.5;
    server.enqueue(drip);
    std::stop_source stop;
    Clock::time_point stoppedAt;
    std::jthread stopper([&] {
        server.waitForRequests(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        stoppedAt = Clock::now();
        stop.request_stop();
    });
    EXPECT_EQ(errorOf(loader.load(get(server.url("/drip")), stop.get_token())), URLErrorCode::cancelled);
    EXPECT_LT(secondsSinceStart(stoppedAt), 2.5);
}

// Saves and clears the proxy variables, restoring them at the end.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

private:
    static constexpr const char* names[] = {"http_proxy",  "https_proxy", "all_proxy", "no_proxy",
                                            "HTTPS_PROXY", "ALL_PROXY",   "NO_PROXY"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(CurlHTTPLoaderTest, HonoursTheProxyVariablesButNeverForLoopback) {
    ProxyEnvironment environment;
    LoopbackHTTPServer proxy;
    ASSERT_TRUE(proxy.isListening());
    setenv("http_proxy", proxy.url().c_str(), 1);
    setenv("no_proxy", "example.org", 1);
    CurlHTTPLoader proxied;
    EXPECT_EQ(proxied.noProxyList(), "example.org,localhost,127.0.0.0/8,::1");

    server.enqueue(Reply::text(200, "direto"));
    const auto direct = proxied.load(get(server.url("/direct")));
    ASSERT_TRUE(direct);
    EXPECT_EQ(bodyOf(*direct), "direto");
    EXPECT_EQ(proxy.requestCount(), 0u);

    proxy.enqueue(Reply::text(200, "pelo proxy"));
    const auto viaProxy = proxied.load(get("http://kelo.test/via"));
    ASSERT_TRUE(viaProxy);
    EXPECT_EQ(bodyOf(*viaProxy), "pelo proxy");
    ASSERT_EQ(proxy.requestCount(), 1u);
    EXPECT_EQ(proxy.requests()[0].target, "http://kelo.test/via");
}

}  // namespace
}  // namespace kelo
