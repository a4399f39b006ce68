#include "core/nowplaying/SafariHostPolicy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelo {
namespace {

TEST(SafariHostPolicyTest, NormalizesOneEntry) {
    struct Case {
        std::string entry;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"youtube.com", "youtube.com"},
        // a full address with scheme, capitals, www, user, port, path, query and fragment
        {"  HTTPS://Me:Secret@WWW.YouTube.COM:8443/watch?v=1#t=3 ", "youtube.com"},
        {"user@soundcloud.com", "soundcloud.com"},
        {"a@b@bandcamp.com", "bandcamp.com"},
        {"*.deezer.com", "deezer.com"},
        {"*.*.deezer.com.", "deezer.com"},
        {"..music.youtube.com..", "music.youtube.com"},
        {"www.www.example.org", "www.example.org"},  // one www. only
        {"sub-domain.example.co.uk", "sub-domain.example.co.uk"},
        {"xn--bcher-kva.example", "xn--bcher-kva.example"},
        {"example.123a", "example.123a"},
        // dropped
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"localhost", std::nullopt},
        {"www.com", std::nullopt},
        {"192.168.0.1", std::nullopt},
        {"http://10.0.0.1:8080/", std::nullopt},
        {"my_site.com", std::nullopt},
        {"-bad.com", std::nullopt},
        {"bad-.com", std::nullopt},
        {"a..com", std::nullopt},
        {"bücher.de", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"*", std::nullopt},
        {"https://", std::nullopt},
        {std::string(64, 'a') + ".com", std::nullopt},
        {std::string(63, 'a') + ".com", std::string(63, 'a') + ".com"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafariHostPolicy::normalizeHost(c.entry), c.host) << c.entry;

    // 253 characters at most
    std::string longest;
    while (longest.size() < 249) {
        longest.append(61, 'a');
        longest += '.';
    }
    longest = longest.substr(0, 249) + "b.cd";
    ASSERT_EQ(longest.size(), 253u);
    EXPECT_EQ(SafariHostPolicy::normalizeHost(longest), longest);
    EXPECT_EQ(SafariHostPolicy::normalizeHost("a" + longest), std::nullopt);
}

TEST(SafariHostPolicyTest, ParsesTheUserText) {
    const auto policy =
        SafariHostPolicy::parse("YouTube.com, vimeo.com;\r\nhttps://www.youtube.com/x\tmy_site.com  twitch.tv\r");
    EXPECT_EQ(policy.hosts(), (std::vector<std::string>{"youtube.com", "vimeo.com", "twitch.tv"}));
    EXPECT_EQ(policy.text(), "youtube.com\nvimeo.com\ntwitch.tv");
    EXPECT_TRUE(SafariHostPolicy::parse(" ,;\n").hosts().empty());
    EXPECT_EQ(SafariHostPolicy::parse("").text(), "");
}

TEST(SafariHostPolicyTest, KeepsAtMostFiftyHosts) {
    std::string text;
    std::vector<std::string> first50;
    for (int i = 0; i < 60; ++i) {
        const std::string host = "site" + std::to_string(i) + ".com";
        text += host + "\n";
        if (i < 50) first50.push_back(host);
    }
    EXPECT_EQ(SafariHostPolicy::parse(text).hosts(), first50);
    // Invalid entries and repeats do not use up places.
    EXPECT_EQ(SafariHostPolicy::parse("bad_host.com site0.com\n" + text).hosts(), first50);
}

TEST(SafariHostPolicyTest, StandardListHasSixDistinctValidHosts) {
    const auto policy = SafariHostPolicy::standard();
    ASSERT_EQ(policy.hosts().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(policy.hosts()[i], SafariHostPolicy::defaultHosts[i]);
    // The second is the first's music subdomain.
    EXPECT_EQ(policy.hosts()[1], "music." + policy.hosts()[0]);
    EXPECT_EQ(SafariHostPolicy::parse(policy.text()), policy);
}

TEST(SafariHostPolicyTest, HostOfURL) {
    struct Case {
        std::string url;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=1", "www.youtube.com"},
        {" HTTP://User:pw@Open.Spotify.com:443/x ", "open.spotify.com"},
        {"https://deezer.com./", "deezer.com"},
        {"https://deezer.com?q", "deezer.com"},
        {"https://deezer.com#f", "deezer.com"},
        {"https://192.168.0.1/", "192.168.0.1"},  // not validated here
        {"file:///Users/a/x.html", std::nullopt},
        {"about:blank", std::nullopt},
        {"ftp://example.com/", std::nullopt},
        {"https://", std::nullopt},
        {"https://user@/", std::nullopt},
        {"https://:80/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SafariHostPolicy::hostOfURL(c.url), c.host) << c.url;
}

TEST(SafariHostPolicyTest, Admission) {
    const auto policy = SafariHostPolicy::parse("youtube.com soundcloud.com");
    struct Case {
        std::string host;
        bool allowed;
    };
    const Case cases[] = {
        {"youtube.com", true},     {"www.youtube.com", true},
        {"M.YouTube.com", true},   {"music.youtube.com", true},
        {"notyoutube.com", false}, {"youtube.com.evil.net", false},
        {"youtube.co", false},     {"", false},
        {".youtube.com", true},    {"soundcloud.com", true},
    };
    for (const auto& c : cases) EXPECT_EQ(policy.allows(c.host), c.allowed) << c.host;
    EXPECT_TRUE(policy.allowsURL("https://www.youtube.com/watch"));
    EXPECT_FALSE(policy.allowsURL("file:///youtube.com"));
    EXPECT_FALSE(SafariHostPolicy().allows("youtube.com"));
}

TEST(SafariHostPolicyTest, NextButtonOnlyOnTheVideoSite) {
    for (std::size_t i = 0; i < SafariHostPolicy::defaultHosts.size(); ++i) {
        // the video site and its music subdomain
        EXPECT_EQ(SafariHostPolicy::supportsNext(SafariHostPolicy::defaultHosts[i]), i < 2)
            << SafariHostPolicy::defaultHosts[i];
    }
    EXPECT_TRUE(SafariHostPolicy::supportsNext("WWW.YOUTUBE.COM"));
    EXPECT_FALSE(SafariHostPolicy::supportsNext("notyoutube.com"));
    EXPECT_FALSE(SafariHostPolicy::supportsNext("youtube.com.evil.net"));
}

}  // namespace
}  // namespace kelo
