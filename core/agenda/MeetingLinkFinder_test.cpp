/*
 * Exercises the finder and the validator together. A table of field lists gives, for each case,
 * the links find must return in order and whether isSafe accepts each one, and it checks that
 * first agrees with find. Further tests check that all six patterns compile, that the Zoom host
 * prefix stops at maxZoomHostPrefix, and that megabyte inputs end with the right result. Others
 * check that broken UTF-8 is repaired, and that a list of addresses is accepted or refused by the
 * validator.
 */
#include "core/agenda/MeetingLinkFinder.hpp"
#include "core/agenda/MeetingLinkValidator.hpp"
#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Fields = std::vector<EventField>;
// Short names keep each table row on one line.
constexpr auto meet = MeetingProvider::googleMeet;
constexpr auto zoom = MeetingProvider::zoom;
constexpr auto teams = MeetingProvider::teams;

// One expected link: the MeetingLink fields plus the verdict isSafe must give on its url.
struct Found {
    MeetingProvider provider;
    std::string url;
    std::string field;
    bool safe;
};

// name labels failures; expected lists links in the order find returns them.
struct FinderCase {
    const char* name;
    Fields fields;
    std::vector<Found> expected;
};

class MeetingLinkFinderTableTest : public ::testing::TestWithParam<FinderCase> {};

// The count is checked with ASSERT first, so the loop never reads past expected. Each link must
// match exactly and carry the expected safety verdict.
TEST_P(MeetingLinkFinderTableTest, FindsInOrderAndJudgesSafety) {
    const FinderCase& c = GetParam();
    const auto links = MeetingLinkFinder::find(c.fields);
    ASSERT_EQ(links.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Found& e = c.expected[i];
        EXPECT_EQ(links[i], (MeetingLink{e.provider, e.url, e.field})) << c.name << " #" << i;
        EXPECT_EQ(MeetingLinkValidator::isSafe(links[i].url), e.safe) << c.name << ": " << links[i].url;
    }
    const auto first = MeetingLinkFinder::first(c.fields);
    // first must be empty exactly when find found nothing, and otherwise equal find's front.
    EXPECT_EQ(first.has_value(), !links.empty()) << c.name;
    if (first) { EXPECT_EQ(*first, links.front()) << c.name; }
}

// The cases cover trimming, the characters that end a match, and the order rules (field before
// pattern before position). They also cover deduplication across fields, skipped fields, and links
// that are found yet refused by the validator.
INSTANTIATE_TEST_SUITE_P(
    Table, MeetingLinkFinderTableTest,
    ::testing::Values(
        FinderCase{"capitals are found and kept",
                   {{"notes", "Entrar: HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ"}},
                   {{meet, "HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ", "notes", true}}},
        FinderCase{"trailing punctuation is trimmed",
                   {{"notes", "Link: https://meet.google.com/abc-defg-hij. Ou https://zoom.us/j/123?pwd=x?! Até!"}},
                   {{meet, "https://meet.google.com/abc-defg-hij", "notes", true},
                    {zoom, "https://zoom.us/j/123?pwd=x", "notes", true}}},
        FinderCase{"a closing parenthesis or bracket ends the match",
                   {{"notes", "(https://meet.google.com/abc-defg-hij) [https://teams.live.com/meet/42]."}},
                   {{meet, "https://meet.google.com/abc-defg-hij", "notes", true},
                    {teams, "https://teams.live.com/meet/42", "notes", true}}},
        FinderCase{"quotes and angle brackets end the match",
                   {{"notes", R"(<a href="https://meet.google.com/lookup/Team_a-1">x</a> 'https://zoom.com/my/ana')"}},
                   {{meet, "https://meet.google.com/lookup/Team_a-1", "notes", true},
                    {zoom, "https://zoom.com/my/ana", "notes", true}}},
        FinderCase{"pattern order wins over position in a field",
                   {{"notes", "Teams: https://teams.microsoft.com/l/meetup-join/19%3ameeting_x "
                              "ou Meet: https://meet.google.com/xyz-abcd-efg"}},
                   {{meet, "https://meet.google.com/xyz-abcd-efg", "notes", true},
                    {teams, "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x", "notes", true}}},
        FinderCase{
            "field order wins over pattern order",
            {{"url", "https://teams.microsoft.com/meet/123?p=abc"}, {"notes", "https://acme.zoom.us/j/987654321"}},
            {{teams, "https://teams.microsoft.com/meet/123?p=abc", "url", true},
             {zoom, "https://acme.zoom.us/j/987654321", "notes", true}}},
        FinderCase{
            "a link in two fields is reported once, with the first field",
            {{"location", "https://zoom.us/j/555"}, {"notes", "Sala: https://zoom.us/j/555 (https://zoom.us/j/555)"}},
            {{zoom, "https://zoom.us/j/555", "location", true}}},
        FinderCase{"absent and empty fields are skipped",
                   {{"url", std::nullopt}, {"notes", ""}, {"location", "https://teams.live.com/meet/9"}},
                   {{teams, "https://teams.live.com/meet/9", "location", true}}},
        FinderCase{"an http link is found but not safe",
                   {{"notes", "http://meet.google.com/abc-defg-hij"}},
                   {{meet, "http://meet.google.com/abc-defg-hij", "notes", false}}},
        FinderCase{"a company subdomain is safe, a look-alike suffix is not",
                   {{"notes", "https://empresa.zoom.us/wc/join/123 https://evilzoom.us/s/123"}},
                   {{zoom, "https://empresa.zoom.us/wc/join/123", "notes", true},
                    {zoom, "https://evilzoom.us/s/123", "notes", false}}},
        // Every pattern wants "/" right after the host, so user info, a port or
        // a trailing dot never reaches a found link; the validator refuses them too (below).
        FinderCase{"user info, a port or a trailing dot before the path is not a meeting link",
                   {{"notes", "https://meet.google.com@evil.example/abc-defg-hij https://user:pw@acme.zoom.us/j/1 "
                              "https://zoom.us:443/j/1 https://meet.google.com./abc-defg-hij"}},
                   {}},
        FinderCase{"a backslash in the tail is found but not safe",
                   {{"notes", "https://zoom.us/j/1\\@evil.example"}},
                   {{zoom, "https://zoom.us/j/1\\@evil.example", "notes", false}}},
        FinderCase{"text without a meeting link",
                   {{"notes", "https:// https://meet.google.com/ab-cdef-ghi https://zoom.us/x/1 www.zoom.us/j/1"}},
                   {}},
        FinderCase{"no fields", {}, {}}));

TEST(MeetingLinkFinderTest, EveryPatternCompiles) {
    // Pins the count at six, so adding a pattern without extending the text below fails here.
    ASSERT_EQ(MeetingLinkFinder::patterns().size(), 6u);
    // One link per pattern, so a pattern that failed to compile shows as a missing one.
    const Fields fields = {{"notes", "https://meet.google.com/abc-defg-hij https://meet.google.com/lookup/abc "
                                     "https://zoom.us/j/1 https://teams.microsoft.com/l/meetup-join/x "
                                     "https://teams.microsoft.com/meet/1 https://teams.live.com/meet/1"}};
    std::vector<MeetingProvider> providers;
    for (const auto& link : MeetingLinkFinder::find(fields)) providers.push_back(link.provider);
    // Links come out in pattern order; the sample text lists them in that same order.
    EXPECT_EQ(providers, (std::vector<MeetingProvider>{meet, meet, zoom, teams, teams, teams}));
}

TEST(MeetingLinkFinderTest, ZoomHostPrefixIsBoundedToADNSName) {
    // 253 "a"s placed directly before "zoom.us" put the prefix exactly at its limit, which still
    // matches.
    const std::string host253(MeetingLinkFinder::maxZoomHostPrefix, 'a');
    const std::string longest = "https://" + host253 + "zoom.us/j/1";
    EXPECT_EQ(MeetingLinkFinder::find({{"notes", longest}}).size(), 1u);
    // One more character than any DNS name holds: no match at that "https://".
    EXPECT_TRUE(MeetingLinkFinder::find({{"notes", "https://a" + host253 + "zoom.us/j/1"}}).empty());
}

TEST(MeetingLinkFinderTest, HostileNotesEndWithoutCrashing) {
    // A megabyte of each kind; no assertion on time, only that it ends with the right answer.
    const std::size_t mb = std::size_t{1} << 20;
    std::string schemes;
    while (schemes.size() < mb) schemes += "https://";
    std::string hostRun = "https://" + std::string(mb, 'a');
    std::string markup;
    while (markup.size() < mb) markup += "<\"'>)]https://zoom.us/j/";
    // The three inputs are back-to-back schemes with no host, one scheme before a megabyte run
    // that never reaches a domain, and Zoom paths cut short by markup before any id. None of them
    // holds a link.
    for (const std::string& text : {schemes, hostRun, markup}) {
        EXPECT_TRUE(MeetingLinkFinder::find({{"notes", text}}).empty());
    }
    std::string many;
    while (many.size() < mb) many += "https://zoom.us/j/1 ";
    EXPECT_EQ(MeetingLinkFinder::find({{"notes", many}}).size(), 1u);  // the same text once
}

TEST(MeetingLinkFinderTest, BrokenUTF8IsRepairedAroundTheLink) {
    // The text has \xff\xfe before the link and a lone lead byte \xc3 right after it. Repair turns
    // \xc3 into U+FFFD, which the tail class does not stop at, so it ends up in the url.
    const std::string notes = "\xff\xfe https://meet.google.com/abc-defg-hij\xc3 fim";
    const auto links = MeetingLinkFinder::find({{"notes", notes}});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, "https://meet.google.com/abc-defg-hij\uFFFD");
    EXPECT_TRUE(text::isValidUTF8(links[0].url));
    // The replacement character is non-ASCII, which the strict parser refuses, so the repaired
    // link is found but not safe.
    EXPECT_FALSE(MeetingLinkValidator::isSafe(links[0].url));
}

TEST(MeetingLinkValidatorTest, SafeOnlyByTheRule) {
    struct Case {
        const char* link;
        bool safe;
    };
    // Accepted: https on an allowed host or a subdomain of one, in any case, with a port, query,
    // fragment or no path. Refused: other schemes, hosts that only begin or end like an allowed
    // one, a trailing dot, and user info even when empty. Also refused: percent-encoding in the
    // host, a backslash, a blank, an empty host, a missing scheme and the empty string.
    const Case cases[] = {
        {"https://meet.google.com/abc-defg-hij", true},
        {"HTTPS://Meet.Google.COM/abc-defg-hij", true},
        {"https://zoom.com/j/1", true},
        {"https://us02web.zoom.us:443/j/1?pwd=x#y", true},
        {"https://teams.microsoft.com/l/meetup-join/19%3ameeting", true},
        {"https://teams.live.com/meet/1", true},
        {"https://meet.google.com", true},
        {"http://meet.google.com/abc-defg-hij", false},
        {"ftp://zoom.us/j/1", false},
        {"https://meet.google.com.evil.example/abc", false},
        {"https://meet.google.com./abc-defg-hij", false},
        {"https://evilzoom.us/j/1", false},
        {"https://google.com/abc", false},
        {"https://meet.google.com@evil.example/x", false},
        {"https://user@meet.google.com/x", false},
        {"https://@meet.google.com/x", false},
        {"https://meet%2egoogle.com/x", false},
        {"https://meet.google.com\\@evil.example/", false},
        {"https://meet.google.com/abc def", false},
        {"https:///meet.google.com/x", false},
        {"meet.google.com/abc-defg-hij", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MeetingLinkValidator::isSafe(c.link), c.safe) << c.link;
}

}  // namespace
}  // namespace kelo
