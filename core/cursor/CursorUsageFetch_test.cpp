/*
 * Drives CursorUsageFetch::fetch against a ScriptedHTTPLoader, which records requests and returns
 * scripted replies or URL errors. The tests check the exact request built, that invalid cookie
 * values send nothing, and how each status, body and transport error maps to an outcome and
 * status. They also check how redirects are judged through the request's allowHop callback, and
 * that a stopped token ends the reading before anything is sent.
 */
#include "core/cursor/CursorUsageFetch.hpp"

#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorUsageParser.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Letters, digits, dot, dash and underscore: a value the cookie check accepts.
constexpr std::string_view goodCookie = "abc.DEF-123_x";
// The parser finds planUsed 312 here, which the first test checks.
constexpr std::string_view usableBody = R"({"individualUsage":{"plan":{"used":312,"limit":500}}})";

// The status stays absent unless given, as for readings where no usable reply came.
CursorFetchResult failed(CursorReadFailure failure, std::optional<int> status = std::nullopt) {
    return {failure, status};
}

TEST(CursorUsageFetchTest, SendsOneGetWithTheHeadersInOrderAndTheLimits) {
    ScriptedHTTPLoader http;
    http.reply(200, usableBody);
    const auto result = CursorUsageFetch::fetch(http, goodCookie);
    ASSERT_EQ(http.requestCount(), 1u);
    const HTTPRequest request = http.requests().front();
    EXPECT_EQ(request.url, "https://cursor.com/api/usage-summary");
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.body.empty());
    const HTTPHeaders expected{{"Cookie", "WorkosCursorSessionToken=abc.DEF-123_x"},
                               {"Accept", "application/json"},
                               {"User-Agent", "Kelo/0.1 (Linux)"}};
    // HTTPHeaders is compared as a whole, so the order Cookie, Accept, User-Agent is part of the
    // check.
    EXPECT_EQ(request.headers, expected);
    EXPECT_EQ(request.idleTimeoutSeconds, 15);
    EXPECT_EQ(request.totalTimeoutSeconds, 20);
    EXPECT_EQ(request.maxBodyBytes, CursorUsageParser::maxBytes);
    EXPECT_EQ(request.redirects.maxHops, 5);
    ASSERT_TRUE(request.redirects.allowHop);
    EXPECT_EQ(result.status, 200);
    ASSERT_TRUE(std::holds_alternative<CursorUsage>(result.outcome));
    EXPECT_EQ(std::get<CursorUsage>(result.outcome).planUsed, 312);
}

TEST(CursorUsageFetchTest, AnInvalidCookieValueSendsNothing) {
    // An empty value, a space, a tab, a semicolon, non-ASCII bytes and an 8193-character value are
    // each refused with nothing sent.
    const std::string values[] = {"", "a b", "a\tb", "a;b", "caf\xC3\xA9", std::string(8193, 'a')};
    for (const auto& value : values) {
        ScriptedHTTPLoader http;
        EXPECT_EQ(CursorUsageFetch::fetch(http, value), failed(CursorReadFailure::noSession())) << value.size();
        EXPECT_EQ(http.requestCount(), 0u);
    }
}

TEST(CursorUsageFetchTest, EachReplyHasItsOutcomeAndStatus) {
    struct Case {
        const char* name;
        ScriptedHTTPLoader::Reply reply;
        CursorFetchResult expected;
    };
    // The body is marked as cut, one byte over the parser's limit, so a 200 reads tooLarge.
    HTTPResponse cut = ScriptedHTTPLoader::response(200);
    cut.oversizedBodyBytes = CursorUsageParser::maxBytes + 1;
    // These raw bytes are sent with Content-Encoding gzip. fetch does not inflate them, so they
    // read as notJSON.
    const std::string gzipLooking("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8);
    // Every reply keeps its status in the result. 304 is not in the redirect list, so it is a
    // plain http failure. Transport errors carry no status and become network failures with their
    // error code.
    const Case cases[] = {
        {"401", ScriptedHTTPLoader::response(401), failed(CursorReadFailure::notAuthenticated(401), 401)},
        {"403", ScriptedHTTPLoader::response(403), failed(CursorReadFailure::notAuthenticated(403), 403)},
        {"429", ScriptedHTTPLoader::response(429), failed(CursorReadFailure::http(429), 429)},
        {"500 with JSON", ScriptedHTTPLoader::response(500, usableBody), failed(CursorReadFailure::http(500), 500)},
        {"HTML", ScriptedHTTPLoader::response(200, "<html>login</html>"), failed(CursorReadFailure::notJSON(), 200)},
        {"gzip bytes are not decoded", ScriptedHTTPLoader::response(200, gzipLooking, {{"Content-Encoding", "gzip"}}),
         failed(CursorReadFailure::notJSON(), 200)},
        {"cut body", cut, failed(CursorReadFailure::tooLarge(), 200)},
        {"empty object", ScriptedHTTPLoader::response(200, "{}"), failed(CursorReadFailure::noKnownFields(), 200)},
        {"304 is no redirect", ScriptedHTTPLoader::response(304), failed(CursorReadFailure::http(304), 304)},
        {"timeout", Unexpected{URLError{URLErrorCode::timedOut}}, failed(CursorReadFailure::network("erro -1001"))},
        {"no host", Unexpected{URLError{URLErrorCode::cannotFindHost}},
         failed(CursorReadFailure::network("erro -1003"))},
        {"untrusted certificate", Unexpected{URLError{URLErrorCode::serverCertificateUntrusted}},
         failed(CursorReadFailure::network("erro -1202"))},
    };
    for (const Case& c : cases) {
        ScriptedHTTPLoader http;
        http.enqueue(c.reply);
        EXPECT_EQ(CursorUsageFetch::fetch(http, goodCookie), c.expected) << c.name;
    }
}

TEST(CursorUsageFetchTest, RedirectsStayOnTheServiceOrEndTheReading) {
    struct Case {
        const char* name;
        std::vector<std::string> hops;  // shown to the hop check, in order
        ScriptedHTTPLoader::Reply reply;
        CursorFetchResult expected;
    };
    // A 302 with only a Location header: a redirect the transport hands back instead of following
    // it.
    const auto redirect = [](std::string location) {
        return ScriptedHTTPLoader::response(302, {}, {{"Location", std::move(location)}});
    };
    // Five allowed hops use up maxRedirectHops, so the final 302 is not counted as handed back
    // early.
    const std::vector<std::string> fiveInside(5, "https://cursor.com/api/usage-summary");
    // Hops are fed to allowHop in order before the reply, and the first refusal stops the loop.
    const Case cases[] = {
        {"followed inside the domain",
         {"https://www.cursor.com/api/usage-summary"},
         ScriptedHTTPLoader::response(200, usableBody),
         {CursorUsage{}, 200}},
        {"another host refused",
         {"https://evil.example/steal"},
         redirect("https://evil.example/steal"),
         failed(CursorReadFailure::redirectBlocked())},
        {"a look-alike domain refused",
         {"https://evilcursor.com/"},
         redirect("https://evilcursor.com/"),
         failed(CursorReadFailure::redirectBlocked())},
        {"refused, then the transport failed",
         {"https://evil.example/"},
         Unexpected{URLError{URLErrorCode::timedOut}},
         failed(CursorReadFailure::redirectBlocked())},
        // The transport hands plain http back without asking the check.
        {"plain http handed back",
         {},
         redirect("http://cursor.com/api/usage-summary"),
         failed(CursorReadFailure::redirectBlocked())},
        {"a loop ends at the hop limit", fiveInside, redirect("https://cursor.com/api/usage-summary"),
         failed(CursorReadFailure::http(302), 302)},
    };
    for (const Case& c : cases) {
        ScriptedHTTPLoader http;
        http.setHandler([&](const HTTPRequest& request, std::stop_token) {
            for (const auto& hop : c.hops) {
                if (!request.redirects.allowHop(hop)) break;
            }
            return c.reply;
        });
        auto result = CursorUsageFetch::fetch(http, goodCookie);
        // The parsed usage is blanked so that rows compare only the outcome kind and the status.
        if (auto* usage = std::get_if<CursorUsage>(&result.outcome)) *usage = CursorUsage{};
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(CursorUsageFetchTest, AStoppedTokenSendsNothing) {
    ScriptedHTTPLoader http;
    std::stop_source stop;
    // The token is stopped before the call. The scripted loader then fails with code -999 and
    // records no request.
    stop.request_stop();
    EXPECT_EQ(CursorUsageFetch::fetch(http, goodCookie, stop.get_token()),
              failed(CursorReadFailure::network("erro -999")));
    EXPECT_EQ(http.requestCount(), 0u);
}

}  // namespace
}  // namespace kelo
