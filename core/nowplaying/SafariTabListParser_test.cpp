/*
 * Exercises SafariTabListParser on hand-built replies, checking both the collected tab references
 * and the diagnosis counts. Replies are assembled with record, which joins three fields by U+001F
 * and ends them with U+001E, as the tab-list script does. Most malformed cases put a bad record
 * before a good one, so one good reference and counts of one show the scan moved past the bad
 * record.
 */
#include "core/nowplaying/SafariTabListParser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo {
namespace {

constexpr char US = '\x1F';
constexpr char RS = '\x1E';

std::string record(const std::string& window, const std::string& index, const std::string& url) {
    return window + US + index + US + url + RS;
}

// The standard policy admits the hosts these tests expect to see and refuses example.org.
const SafariHostPolicy kPolicy = SafariHostPolicy::standard();

TEST(SafariTabListParserTest, ReadsAllowedTabsInReplyOrder) {
    // In order: an allowed tab, a refused host, a local file, then an address with user info and a
    // port, and one in upper case.
    const std::string reply = record("10", "1", "https://www.youtube.com/watch?v=abc") +
                              record("10", "2", "https://example.org/") + record("10", "3", "file:///Users/a/x.html") +
                              record("20", "1", "https://user:pw@open.spotify.com:443/track/1") +
                              record("20", "2", "HTTP://SoundCloud.com/artist");
    const auto refs = SafariTabListParser::parse(reply, kPolicy, 12);
    const std::vector<SafariTabRef> expected{
        {10, 1, "https://www.youtube.com/watch?v=abc", "www.youtube.com"},
        {20, 1, "https://user:pw@open.spotify.com:443/track/1", "open.spotify.com"},
        {20, 2, "HTTP://SoundCloud.com/artist", "soundcloud.com"},
    };
    // Hosts come back lower case and without user info or port, while the address stays exactly as
    // given.
    EXPECT_EQ(refs, expected);
    // The local file counts as a tab, not as an http tab.
    EXPECT_EQ(SafariTabListParser::stats(reply, kPolicy), (SafariTabListStats{2, 5, 4, 3}));
}

TEST(SafariTabListParserTest, SkipsMalformedRecords) {
    struct Case {
        std::string name;
        std::string reply;
        std::vector<SafariTabRef> refs;
        SafariTabListStats stats;
    };
    const std::string good = record("1", "1", "https://youtube.com/a");
    const SafariTabRef goodRef{1, 1, "https://youtube.com/a", "youtube.com"};
    // Counts read as windows, tabs, http tabs and allowed tabs; the good record alone gives {1, 1,
    // 1, 1}.
    const Case cases[] = {
        {"empty", "", {}, {}},
        {"only separators", std::string(3, RS), {}, {}},
        {"missing value window", record("missing value", "1", "https://youtube.com/b") + good, {goodRef}, {1, 1, 1, 1}},
        {"two fields", std::string("1") + US + "https://youtube.com/" + RS + good, {goodRef}, {1, 1, 1, 1}},
        {"one field", "https://youtube.com/" + std::string(1, RS) + good, {goodRef}, {1, 1, 1, 1}},
        {"letters in index", record("1", "2a", "https://youtube.com/") + good, {goodRef}, {1, 1, 1, 1}},
        {"empty index", record("1", "", "https://youtube.com/") + good, {goodRef}, {1, 1, 1, 1}},
        {"sign alone", record("-", "1", "https://youtube.com/") + good, {goodRef}, {1, 1, 1, 1}},
        {"overflow", record("9223372036854775808", "1", "https://youtube.com/") + good, {goodRef}, {1, 1, 1, 1}},
        {"decimal", record("1.0", "1", "https://youtube.com/") + good, {goodRef}, {1, 1, 1, 1}},
        {"line break around the id", record("\n1", "1", "https://youtube.com/") + good, {goodRef}, {1, 1, 1, 1}},
        {"no trailing separator",
         good + std::string("2") + US + "1" + US + "https://youtube.com/c",
         {goodRef, {2, 1, "https://youtube.com/c", "youtube.com"}},
         {2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafariTabListParser::parse(c.reply, kPolicy, 12), c.refs) << c.name;
        EXPECT_EQ(SafariTabListParser::stats(c.reply, kPolicy), c.stats) << c.name;
    }
}

TEST(SafariTabListParserTest, ReadsSignedAndPaddedIntegers) {
    // A plus sign, tabs, blanks and a no-break space around a number are trimmed, and both the
    // most negative int64 and a negative index are accepted.
    const std::string reply = record(" +7\t", "\u00A03 ", "https://youtube.com/") +
                              record("-9223372036854775808", "-1", "https://bandcamp.com/");
    EXPECT_EQ(SafariTabListParser::parse(reply, kPolicy, 12),
              (std::vector<SafariTabRef>{{7, 3, "https://youtube.com/", "youtube.com"},
                                         {INT64_MIN, -1, "https://bandcamp.com/", "bandcamp.com"}}));
}

TEST(SafariTabListParserTest, FourthFieldStaysInTheAddress) {
    // A field separator inside the address does not start a fourth field; readRecord keeps
    // everything after the second one.
    const std::string url = std::string("https://youtube.com/watch") + US + "extra";
    const auto refs = SafariTabListParser::parse(record("3", "4", url), kPolicy, 12);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].url, url);
    EXPECT_EQ(refs[0].host, "youtube.com");
}

TEST(SafariTabListParserTest, LimitCapsReferencesButNotCounts) {
    std::string reply;
    for (int i = 1; i <= 13; ++i)
        reply += record("5", std::to_string(i), "https://music.youtube.com/" + std::to_string(i));
    reply += record("6", "1", "https://example.org/");
    // Thirteen allowed tabs in window 5 plus one refused tab in window 6; parse stops at 12 while
    // stats sees all 14.
    const auto refs = SafariTabListParser::parse(reply, kPolicy, 12);
    ASSERT_EQ(refs.size(), 12u);
    EXPECT_EQ(refs.front().tabIndex, 1);
    EXPECT_EQ(refs.back().tabIndex, 12);
    EXPECT_EQ(SafariTabListParser::stats(reply, kPolicy), (SafariTabListStats{2, 14, 14, 13}));
    EXPECT_TRUE(SafariTabListParser::parse(reply, kPolicy, 0).empty());
    EXPECT_TRUE(SafariTabListParser::parse(reply, kPolicy, -3).empty());
    EXPECT_EQ(SafariTabListParser::parse(reply, kPolicy, 1).size(), 1u);
}

TEST(SafariTabListParserTest, EmptyPolicyAdmitsNothing) {
    const std::string reply = record("1", "1", "https://youtube.com/");
    // An empty policy text admits no host, yet the tab still counts as an http tab.
    const SafariHostPolicy none = SafariHostPolicy::parse("");
    EXPECT_TRUE(SafariTabListParser::parse(reply, none, 12).empty());
    EXPECT_EQ(SafariTabListParser::stats(reply, none), (SafariTabListStats{1, 1, 1, 0}));
}

}  // namespace
}  // namespace kelo
