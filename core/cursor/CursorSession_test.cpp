/*
 * Tests the domain constant and the addresses made from it. Also tests the domain, cookie value
 * and URL rules on tables of cases, the acceptance of the session cookie, and the spacing between
 * requests.
 */
#include "core/cursor/CursorSession.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

TEST(CursorSessionTest, AddressesComeFromTheOneDomain) {
    EXPECT_EQ(CursorSession::host, "cursor.com");
    EXPECT_EQ(CursorSession::loginURL(), "https://cursor.com/settings");
    EXPECT_EQ(CursorSession::endpoint(), "https://cursor.com/api/usage-summary");
    // Both built addresses must pass the module's own URL check.
    EXPECT_TRUE(CursorSession::isAllowedURL(CursorSession::loginURL()));
    EXPECT_TRUE(CursorSession::isAllowedURL(CursorSession::endpoint()));
}

TEST(CursorSessionTest, DomainRule) {
    // Any case, leading dots and subdomains pass. A look-alike prefix, a longer suffix, a trailing
    // dot, a path, a port or a leading space fail.
    const std::pair<const char*, bool> rows[] = {
        {"cursor.com", true},
        {"CURSOR.COM", true},
        {"Cursor.Com", true},
        {".cursor.com", true},
        {"...cursor.com", true},
        {"www.cursor.com", true},
        {"a.b.cursor.com", true},
        {".WWW.Cursor.com", true},
        {"", false},
        {".", false},
        {"..", false},
        {"com", false},
        {"evilcursor.com", false},
        {"cursor.com.evil.com", false},
        {"cursor.co", false},
        {"cursor.com.", false},
        {"cursor-com", false},
        {"xcursor.com", false},
        {"cursor.com/", false},
        {"cursor.com:443", false},
        {" cursor.com", false},
    };
    for (const auto& [domain, accepted] : rows) EXPECT_EQ(CursorSession::isCursorDomain(domain), accepted) << domain;
}

TEST(CursorSessionTest, CookieValueRule) {
    // Two values of exactly the maximum length, one of a repeated letter and one cycling letters
    // and digits, are both valid.
    const std::string longest(CursorSession::maxCookieValueLength, 'a');
    std::string mixed;
    for (std::size_t i = 0; i < CursorSession::maxCookieValueLength; ++i) mixed += "aZ09"[i % 4];
    // Every allowed class of characters passes, including percent escapes and punctuation. One
    // byte over the length, any excluded character, control bytes and non-ASCII bytes fail.
    const std::pair<std::string, bool> rows[] = {
        {"", false},
        {"abc", true},
        {"user_01J%3A%3Aeyj.hbGci-OiJ~!#$&'()*+/:<=>?@[]^`{|}", true},
        {longest, true},
        {mixed, true},
        {longest + "a", false},
        {"a b", false},
        {"a;b", false},
        {"a,b", false},
        {"a\"b", false},
        {"a\\b", false},
        {"a\tb", false},
        {std::string("a\0b", 3), false},
        {"a\x7F", false},
        {"a\nb", false},
        {"sessão", false},
        {"caf\xC3\xA9", false},
        {"\xFF", false},
    };
    for (const auto& [value, valid] : rows) {
        EXPECT_EQ(CursorSession::isValidCookieValue(value), valid)
            << value.substr(0, 40) << " (" << value.size() << ")";
        // cookieHeader must agree with the value rule: it gives the name and "=" prefix for a
        // valid value and nothing otherwise.
        EXPECT_EQ(CursorSession::cookieHeader(value),
                  valid ? std::optional("WorkosCursorSessionToken=" + value) : std::nullopt);
    }
}

TEST(CursorSessionTest, AcceptsOnlyTheSessionCookie) {
    struct Row {
        const char* name;
        const char* domain;
        const char* value;
        bool accepted;
    };
    // The name must match exactly, case and trailing space included. A bad domain, or an empty or
    // spaced value, also refuses the cookie.
    const Row rows[] = {
        {"WorkosCursorSessionToken", "cursor.com", "user_01%3A%3Atoken", true},
        {"WorkosCursorSessionToken", ".cursor.com", "token", true},
        {"WorkosCursorSessionToken", "www.cursor.com", "token", true},
        {"workoscursorsessiontoken", "cursor.com", "token", false},
        {"WorkosCursorSessionToken ", "cursor.com", "token", false},
        {"OtherCookie", "cursor.com", "token", false},
        {"WorkosCursorSessionToken", "evilcursor.com", "token", false},
        {"WorkosCursorSessionToken", "", "token", false},
        {"WorkosCursorSessionToken", "cursor.com", "", false},
        {"WorkosCursorSessionToken", "cursor.com", "to ken", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CursorSession::accepts(row.name, row.domain, row.value), row.accepted)
            << row.name << " @ " << row.domain << " = " << row.value;
    }
}

TEST(CursorSessionTest, AllowedAddresses) {
    // The scheme may be in any case, and a port is allowed. Http and other schemes, look-alike
    // hosts, the service host only in the query, and relative or empty addresses fail.
    const std::pair<const char*, bool> rows[] = {
        {"https://cursor.com/api/usage-summary", true},
        {"HTTPS://cursor.com/api/usage-summary", true},
        {"https://CURSOR.COM/settings", true},
        {"https://www.cursor.com/dashboard?tab=usage", true},
        {"https://cursor.com:443/api/usage-summary", true},
        {"http://cursor.com/api/usage-summary", false},
        {"ftp://cursor.com/", false},
        {"wss://cursor.com/", false},
        {"https://evilcursor.com/api/usage-summary", false},
        {"https://cursor.com.evil.com/api/usage-summary", false},
        {"https://authenticator.example/login?next=https://cursor.com", false},
        {"https://", false},
        {"cursor.com/api/usage-summary", false},
        {"//cursor.com/api/usage-summary", false},
        {"/api/usage-summary", false},
        {"", false},
        {"about:blank", false},
    };
    for (const auto& [url, allowed] : rows) EXPECT_EQ(CursorSession::isAllowedURL(url), allowed) << url;
}

TEST(CursorSessionTest, SpacingBetweenRequests) {
    // A fixed instant keeps the test independent of the clock.
    const Date now = *dateFromSecondsSince1970(1714550400);
    struct Row {
        std::optional<double> secondsAgo;
        bool allowed;
    };
    // 29.9 seconds waits and 30 passes. Zero and negative gaps, meaning a last attempt now or in
    // the future, wait.
    const Row rows[] = {
        {std::nullopt, true}, {29.9, false}, {30, true}, {3600, true}, {0, false}, {-1, false}, {-3600, false},
    };
    for (const Row& row : rows) {
        const std::optional<Date> last =
            row.secondsAgo ? std::optional(addingSeconds(now, -*row.secondsAgo)) : std::nullopt;
        EXPECT_EQ(CursorSession::canRequest(last, now), row.allowed) << row.secondsAgo.value_or(-0.5);
    }
}

}  // namespace
}  // namespace kelo
