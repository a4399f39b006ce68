/*
 * Tests the artwork address policy through its public functions. validate is run over a table of
 * texts, and each result's string form is compared with the expected address or with nothing. A
 * second test probes the 512-character limit on both sides. diagnosticHost is checked for what it
 * quotes from accepted, refused and unparsable texts, and for how long its quote may get.
 */
#include "core/artwork/ArtworkURLPolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Pads an accepted image address with 'a' to exactly `length` characters. The prefix is 18
// characters, so callers pass at least that; a smaller length makes the size_t subtraction wrap.
std::string urlOfLength(std::size_t length) {
    std::string url = "https://i.scdn.co/";
    url.append(length - url.size(), 'a');
    return url;
}

TEST(ArtworkURLPolicyTest, AcceptsOnlyHTTPSOnTheImageHosts) {
    struct Case {
        std::string text;
        std::optional<std::string> accepted;  // the address's text, when accepted
    };
    const std::vector<Case> cases = {
        {"https://i.scdn.co/image/ab67616d0000b273", "https://i.scdn.co/image/ab67616d0000b273"},
        {"HTTPS://i.scdn.co/image/a", "https://i.scdn.co/image/a"},  // scheme in capitals
        {"https://I.SCDN.CO/image/a", "https://i.scdn.co/image/a"},  // host in capitals
        {"https://scdn.co/image/a", "https://scdn.co/image/a"},  // the suffix itself
        {"https://mosaic.scdn.co/640/a", "https://mosaic.scdn.co/640/a"},
        {"https://image-cdn-ak.spotifycdn.com/image/a", "https://image-cdn-ak.spotifycdn.com/image/a"},
        {"https://is1-ssl.mzstatic.com/image/thumb/a/100x100bb.jpg",
         "https://is1-ssl.mzstatic.com/image/thumb/a/100x100bb.jpg"},
        {" \t https://i.scdn.co/image/a \n", "https://i.scdn.co/image/a"},  // trimmed first
        {"https://i.scdn.co:8443/image/a?x=1#f", "https://i.scdn.co:8443/image/a?x=1#f"},
        {"http://i.scdn.co/image/a", std::nullopt},  // plain http
        {"ftp://i.scdn.co/image/a", std::nullopt},
        {"i.scdn.co/image/a", std::nullopt},  // no scheme
        {"//i.scdn.co/image/a", std::nullopt},
        {"https://user@i.scdn.co/image/a", std::nullopt},  // a user name
        {"https://user:pw@i.scdn.co/image/a", std::nullopt},  // a user name and a password
        {"https://@i.scdn.co/image/a", std::nullopt},  // an empty user part is still one
        {"https://evilscdn.co/image/a", std::nullopt},  // the suffix's letters without the dot
        {"https://xmzstatic.com/a", std::nullopt},
        {"https://i.scdn.co.example.com/a", std::nullopt},
        {"https://i.scdn.co./a", std::nullopt},  // a trailing dot is another name
        {"https://example.com/a", std::nullopt},
        {"https:///a", std::nullopt},  // no host
        {"https://[::1]/a", std::nullopt},
        {"https://i.scdn.co/caf\xC3\xA9", std::nullopt},  // the strict parser takes ASCII only
        {"https://i.scdn.co/a b", std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto url = ArtworkURLPolicy::validate(c.text);
        // Comparing optional strings reports a wrong acceptance, a wrong refusal and a wrong
        // normalised form as a single failure, with the input text streamed after it to name the
        // case.
        EXPECT_EQ(url ? std::optional(url->string()) : std::nullopt, c.accepted) << c.text;
    }
}

TEST(ArtworkURLPolicyTest, AtMost512CharactersAfterTrimming) {
    // 512 passes and 513 fails, so the limit is inclusive. The padded call shows the count is
    // taken after trimming, since its raw text has 2 + 512 + 1 = 515 characters.
    EXPECT_TRUE(ArtworkURLPolicy::validate(urlOfLength(512)));
    EXPECT_TRUE(ArtworkURLPolicy::validate("  " + urlOfLength(512) + "\n"));
    EXPECT_FALSE(ArtworkURLPolicy::validate(urlOfLength(513)));
}

TEST(ArtworkURLPolicyTest, DiagnosticHostComesFromTheParser) {
    // The quoted host comes from the parser, so it is lower-cased and carries no user part or
    // port. This holds even for addresses validate refuses, such as plain http, foreign hosts and
    // an IP literal. Texts the parser rejects give "?".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://i.scdn.co/image/a", "i.scdn.co"},
        {"https://user@Evil.Example/a", "evil.example"},
        {"https://evil.example:8080/a", "evil.example"},
        {"https://[::1]/a", "[::1]"},
        {"https://evil.example/a b", "?"},  // does not parse
        {"https://ev\x01il.example/", "?"},  // a control character: refused, never quoted
        {"https://ev%0Ail.example/", "?"},
        {"javascript:alert(1)", "?"},
        {"", "?"},
    };
    for (const auto& [text, host] : cases) EXPECT_EQ(ArtworkURLPolicy::diagnosticHost(text), host) << text;
}

TEST(ArtworkURLPolicyTest, DiagnosticHostIsBounded) {
    // Repeats 63-character labels until the host passes 400000 characters; the quote must be its
    // first 253 characters followed by the ellipsis U+2026.
    const std::string label(63, 'a');
    std::string huge;
    while (huge.size() < 400000) huge += label + ".";
    huge += "example";
    const std::string quoted = ArtworkURLPolicy::diagnosticHost("https://" + huge + "/capa.jpg");
    EXPECT_EQ(quoted, huge.substr(0, ArtworkURLPolicy::maxDiagnosticHostCharacters) + "\u2026");
    // Three labels with their dots (3 × 64) plus 61 'b's make exactly 253 characters, which must
    // come back whole; the ASSERT below guards that arithmetic.
    const std::string longest = label + "." + label + "." + label + "." + std::string(61, 'b');
    ASSERT_EQ(longest.size(), ArtworkURLPolicy::maxDiagnosticHostCharacters);
    EXPECT_EQ(ArtworkURLPolicy::diagnosticHost("https://" + longest + "/"), longest);
}

}  // namespace
}  // namespace kelo
