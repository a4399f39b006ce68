/*
 * Tests for URL parsing and its helpers. They check how the parts are split and case-folded, which
 * error each refused text gives, and how paths are split and percent-decoded. They also cover
 * percent encoding and decoding, query decoding, building addresses with makeURL, and matching
 * hosts against domains.
 */
#include "core/support/URL.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(URLTest, ParsesTheParts) {
    // The scheme and host are lower-cased, while userInfo, path and query keep their case and
    // their escapes.
    const auto url = URL::parse("HTTPS://User:pw@LrcLib.Net:8443/api/Get?x=1&y=%20#top");
    ASSERT_TRUE(url.hasValue());
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->userInfo, "User:pw");
    EXPECT_EQ(url->host, "lrclib.net");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, "/api/Get");
    EXPECT_EQ(url->query, "x=1&y=%20");
    EXPECT_EQ(url->fragment, "top");
    // string() writes the lower-cased parts back, so the text differs from the input only in the
    // scheme and host.
    EXPECT_EQ(url->string(), "https://User:pw@lrclib.net:8443/api/Get?x=1&y=%20#top");

    // Without a path the path is empty, not "/", and the query is absent rather than empty.
    const auto bare = URL::parse("http://127.0.0.1:40123");
    ASSERT_TRUE(bare.hasValue());
    EXPECT_EQ(bare->host, "127.0.0.1");
    EXPECT_EQ(bare->port, 40123);
    EXPECT_EQ(bare->path, "");
    EXPECT_EQ(bare->query, std::nullopt);

    // The brackets stay in the host, and the port is read only after the closing "]".
    const auto v6 = URL::parse("http://[::1]:8080/");
    ASSERT_TRUE(v6.hasValue());
    EXPECT_EQ(v6->host, "[::1]");
    EXPECT_EQ(v6->port, 8080);

    // An empty query and an empty fragment are kept apart from absent ones.
    const auto empties = URL::parse("https://h/?#");
    ASSERT_TRUE(empties.hasValue());
    EXPECT_EQ(empties->query, "");
    EXPECT_EQ(empties->fragment, "");
    EXPECT_EQ(empties->string(), "https://h/?#");
}

TEST(URLTest, RefusesWhatItCannotTakeApart) {
    const std::vector<std::pair<std::string, URLParseError>> cases = {
        {"", URLParseError::empty},
        {"lrclib.net/api/get", URLParseError::badScheme},
        {"://host", URLParseError::badScheme},
        {"1http://host", URLParseError::badScheme},
        {"ht tp://host", URLParseError::badScheme},
        {"mailto:someone@host", URLParseError::missingAuthority},
        {"https:/host/path", URLParseError::missingAuthority},
        {"https://", URLParseError::badHost},
        {"https:///path", URLParseError::badHost},
        {"https://ho st/", URLParseError::badHost},
        {"https://h\xC3\xA1st/", URLParseError::badHost},
        {"https://h%41st/", URLParseError::badHost},
        {"https://[::1/", URLParseError::badHost},
        {"https://[zz]/", URLParseError::badHost},
        {"https://[::1]x/", URLParseError::badHost},
        {"https://us er@host/", URLParseError::badUserInfo},
        {"https://a@b@host/", URLParseError::badUserInfo},
        {"https://host:/", URLParseError::badPort},
        {"https://host:0/", URLParseError::badPort},
        {"https://host:65536/", URLParseError::badPort},
        {"https://host:123456/", URLParseError::badPort},
        {"https://host:8x/", URLParseError::badPort},
        {"https://host:-1/", URLParseError::badPort},
        {"https://host/a b", URLParseError::badPath},
        {"https://host/%zz", URLParseError::badPath},
        {"https://host/%4", URLParseError::badPath},
        {"https://host/caf\xC3\xA9", URLParseError::badPath},
        {"https://host/a\nb", URLParseError::badPath},
        {"https://host/\\", URLParseError::badPath},
        {"https://host/?a b", URLParseError::badQuery},
        {"https://host/?a=%", URLParseError::badQuery},
        {"https://host/?a=\x7f", URLParseError::badQuery},
        {"https://host/#a#b", URLParseError::badFragment},
        {" https://host/", URLParseError::badScheme},
        {"https://host/ ", URLParseError::badPath},
    };
    // The streamed text names the failing case, and toString shows the error actually returned.
    for (const auto& [text, error] : cases) {
        const auto url = URL::parse(text);
        ASSERT_FALSE(url.hasValue()) << text;
        EXPECT_EQ(url.error(), error) << text << " gave " << toString(url.error());
    }
    // 65535 is the largest port accepted; 65536 is refused above.
    EXPECT_TRUE(URL::parse("https://host:65535/").hasValue());
    // Sub-delimiters, ":" and "@" are allowed in the path, the query may hold "/", "?", ":" and
    // "@", and the fragment may hold "/" and "?".
    EXPECT_TRUE(URL::parse("https://host/a:b@c!$&'()*+,;=~/?q=/?:@#f/?").hasValue());
}

TEST(URLTest, PathComponents) {
    using Parts = std::vector<std::string>;
    const auto parts = [](std::string_view text) { return URL::parse(text).value().pathComponents(); };
    // The "/" inside the query does not split the path.
    EXPECT_EQ(parts("https://open.spotify.com/intl-pt/track/4uLU6?si=a/b"), (Parts{"intl-pt", "track", "4uLU6"}));
    EXPECT_EQ(parts("https://h//a///b%20c/"), (Parts{"a", "b c"}));
    // Segments are split before they are decoded, so "%2F" stays one segment holding "/".
    EXPECT_EQ(parts("https://h/%2F"), Parts{"/"});
    EXPECT_EQ(parts("https://h/"), Parts{});
    EXPECT_EQ(parts("https://h"), Parts{});
    // A hand-made path that is not well encoded keeps its text.
    URL made = URL::parse("https://h").value();
    // Assigning the field skips the checks parse makes, which is what lets a bad escape into the
    // path.
    made.path = "/a%zz/b";
    EXPECT_EQ(made.pathComponents(), (Parts{"a%zz", "b"}));
}

TEST(URLTest, PercentEncodingKeepsOnlyTheUnreservedSet) {
    // Exactly the unreserved set passes through unchanged.
    EXPECT_EQ(percentEncoded("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(percentEncoded("a b+c&d=e#f?g/h%i"), "a%20b%2Bc%26d%3De%23f%3Fg%2Fh%25i");
    // Each UTF-8 byte is encoded on its own: "ç" is two bytes, so it gives %C3%A7.
    EXPECT_EQ(percentEncoded("Canção"), "Can%C3%A7%C3%A3o");
    EXPECT_EQ(percentEncoded(std::string("\0\xFF", 2)), "%00%FF");

    // Both lower-case and upper-case hex digits are read.
    EXPECT_EQ(percentDecoded("Can%c3%A7%C3%A3o+x").value(), "Canção+x") << "plus is not a space here";
    EXPECT_EQ(percentDecoded("%00").value(), std::string(1, '\0'));
    // "%%41" fails on its first "%", which is followed by "%4" rather than two hex digits.
    for (const char* bad : {"%", "%4", "%G1", "a%2", "%%41"}) {
        ASSERT_FALSE(percentDecoded(bad).hasValue()) << bad;
        EXPECT_EQ(percentDecoded(bad).error(), URLParseError::badPercentEncoding);
    }
}

TEST(URLTest, QueryDecoding) {
    EXPECT_EQ(decodeQuery("").value(), std::vector<URLQueryItem>{});
    // Repeated names are kept in order, and an empty name is allowed.
    EXPECT_EQ(decodeQuery("a=1&b=&c&=d&a=%26%3D").value(),
              (std::vector<URLQueryItem>{{"a", "1"}, {"b", ""}, {"c", ""}, {"", "d"}, {"a", "&="}}));
    // Only the first "=" splits a piece, so the value may contain "=".
    EXPECT_EQ(decodeQuery("x=1=2").value(), (std::vector<URLQueryItem>{{"x", "1=2"}}));
    // A trailing "&" leaves one empty piece, which gives an empty item, unlike an empty query,
    // which gives none.
    EXPECT_EQ(decodeQuery("a=1&").value(), (std::vector<URLQueryItem>{{"a", "1"}, {"", ""}}));
    EXPECT_FALSE(decodeQuery("a=%zz").hasValue());
    // Names are percent-decoded too, so a bad escape in a name fails the whole query.
    EXPECT_FALSE(decodeQuery("%=1").hasValue());
}

TEST(URLTest, BuildingKeepsOnlySchemeHostAndPort) {
    // Only https, example.org and 444 from this base should reach the built address.
    const URL base = URL::parse("https://user@example.org:444/old/path?old=1#frag").value();
    EXPECT_EQ(makeURL(base, "/api/get", {}), "https://example.org:444/api/get");
    // A path without a leading "/" is given one.
    EXPECT_EQ(makeURL(base, "api/search", {{"q", "x"}}), "https://example.org:444/api/search?q=x");
    // A literal "%" becomes %25, so the path argument is plain text and not already encoded.
    EXPECT_EQ(makeURL(base, "/a b/%", {}), "https://example.org:444/a%20b/%25");

    // Every value comes back byte-exact through the query decoder.
    const std::vector<URLQueryItem> items = {
        {"track_name", "Rock & Roll + Blues = #1?"},
        {"artist_name", "AC/DC feat. Zé Ramalho"},
        {"q", "  100% ação\tnão\n"},
        {"a=b&c", "é"},
    };
    const std::string built = makeURL(base, "/api/search", items);
    const URL parsed = URL::parse(built).value();
    EXPECT_EQ(parsed.path, "/api/search");
    EXPECT_EQ(parsed.fragment, std::nullopt);
    ASSERT_TRUE(parsed.query.has_value());
    // The items decode back equal, in the same order, after a full build, parse and decode.
    EXPECT_EQ(decodeQuery(*parsed.query).value(), items);
}

TEST(URLTest, HostWithinDomain) {
    struct Case {
        const char* host;
        const char* domain;
        bool within;
    };
    const Case cases[] = {
        {"zoom.us", "zoom.us", true},
        {"acme.zoom.us", "zoom.us", true},
        {"a.b.zoom.us", "zoom.us", true},
        {"evilzoom.us", "zoom.us", false},
        {"zoom.us.evil.example", "zoom.us", false},
        {"zoom.us.", "zoom.us", false},
        {"us", "zoom.us", false},
        {"", "zoom.us", false},
        {"zoom.us", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isHostWithin(c.host, c.domain), c.within) << c.host << " in " << c.domain;
}

}  // namespace
}  // namespace kelo
