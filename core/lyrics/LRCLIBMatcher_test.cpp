/*
 * Checks LRCLIBMatcher through best and artistKeys, using records built by matchRecord and
 * comparing only the chosen id. The tests trace the score arithmetic, the edges of both passes'
 * tolerances, unknown and non-finite durations, the rules on lyric content and the instrumental
 * flag, whole-word matching, rejection on empty keys, artist lists matched through the primary
 * key, the album bonus, and tie order.
 */
#include "core/lyrics/LRCLIBMatcher.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

// Each record gets a short synced text and no plain text by default, and leaves instrumental and
// album unset, so tests pass nullopt to make a record plain-only or empty.
LRCLIBTrack matchRecord(std::int64_t id, std::string title, std::string artist, std::optional<double> duration,
                   std::optional<std::string> synced = "[00:01.00]la",
                   std::optional<std::string> plain = std::nullopt) {
    LRCLIBTrack track;
    track.id = id;
    track.trackName = std::move(title);
    track.artistName = std::move(artist);
    track.duration = duration;
    track.syncedLyrics = std::move(synced);
    track.plainLyrics = std::move(plain);
    return track;
}

// Reduces the result to its id, so each expectation reads as the id chosen, or nullopt when every
// record is rejected.
std::optional<std::int64_t> chosenID(const std::vector<LRCLIBTrack>& candidates, const TrackQuery& query) {
    const auto chosen = LRCLIBMatcher::best(candidates, query);
    return chosen ? std::optional<std::int64_t>(chosen->id) : std::nullopt;
}

TEST(LRCLIBMatcherTest, WorkedExamplePicksTheSyncedExactMatch) {
    const TrackQuery query{"Song (Remastered)", "A feat. B", std::nullopt, 200.0};
    const std::vector<LRCLIBTrack> candidates = {
        matchRecord(3, "Song Live", "A", 200.0),  // 10 + 5 + 20 + 15 = 50
        matchRecord(2, "Song", "A & B", 200.0, std::nullopt, "la la"),  // 10 + 20 + 20 + 2 = 52
        matchRecord(1, "Song", "A", 201.0),  // 9 + 20 + 20 + 15 = 64
    };
    EXPECT_EQ(chosenID(candidates, query), 1);
    // Without the winner, the plain exact match beats the synced partial title.
    EXPECT_EQ(chosenID({candidates[0], candidates[1]}, query), 2);
}

// 'Beyoncé' yields one key because its primary key equals the whole key; '!!' and '' yield none,
// since empty keys are dropped.
TEST(LRCLIBMatcherTest, ArtistKeys) {
    EXPECT_EQ(LRCLIBMatcher::artistKeys("A, B"), (std::vector<std::string>{"a b", "a"}));
    EXPECT_EQ(LRCLIBMatcher::artistKeys("A feat. B"), (std::vector<std::string>{"a feat b", "a"}));
    EXPECT_EQ(LRCLIBMatcher::artistKeys("Beyoncé"), (std::vector<std::string>{"beyonce"}));
    EXPECT_EQ(LRCLIBMatcher::artistKeys("!!"), (std::vector<std::string>{}));
    EXPECT_EQ(LRCLIBMatcher::artistKeys(""), (std::vector<std::string>{}));
}

// One candidate duration against a 200 s query, the id expected to win (or none), and a message
// printed on failure.
struct DurationCase {
    double candidate;
    std::optional<std::int64_t> chosen;
    const char* why;
};

TEST(LRCLIBMatcherTest, DurationTolerancesOfBothPasses) {
    const TrackQuery query{"Song", "A", std::nullopt, 200.0};
    const std::vector<DurationCase> cases = {
        {203.0, 1, "exactly 3 s passes the first pass"},   {203.5, 1, "3.5 s passes only the strict second pass"},
        {210.0, 1, "exactly 10 s passes the second pass"}, {210.5, std::nullopt, "10.5 s fails both"},
        {189.5, std::nullopt, "10.5 s short fails both"},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", c.candidate)}, query), c.chosen) << c.why;
    }
    // The second pass wants identical keys: a partial title 3.5 s off is never taken.
    EXPECT_EQ(chosenID({matchRecord(1, "Song Live", "A", 203.5)}, query), std::nullopt);
    // The strict pass accepts this because 'a' matches the primary key of 'A & B' exactly.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A & B", 203.5)}, query), 1) << "'a' equals the primary key";
    // 'A B' yields no key equal to 'a'. Its whole-word containment of 'a' is all it has, which the
    // strict pass refuses, and 3.5 s is already too far for the first pass.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A B", 203.5)}, query), std::nullopt);
}

TEST(LRCLIBMatcherTest, ExactDurationBeatsTheRelaxedOneInTheSecondPass) {
    const TrackQuery query{"Song", "A", std::nullopt, 200.0};
    // Both records fail the 3 s first pass, so the second pass ranks them: 2 duration points for 8
    // s off against 6 for 4 s off.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 208.0), matchRecord(2, "Song", "A", 204.0)}, query), 2);
}

TEST(LRCLIBMatcherTest, UnknownDurationsNeverReject) {
    const TrackQuery noDuration{"Song", "A", std::nullopt, std::nullopt};
    // With no query duration, the 5000 s record is never measured against anything.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 5000.0)}, noDuration), 1);
    // No second pass without a duration: a partial title that only the first pass takes still wins there.
    EXPECT_EQ(chosenID({matchRecord(1, "Song Live", "A", std::nullopt)}, noDuration), 1);

    const TrackQuery withDuration{"Song", "A", std::nullopt, 200.0};
    // A record without a duration is accepted against a known query length; it simply gets no
    // duration points.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", std::nullopt)}, withDuration), 1);
}

TEST(LRCLIBMatcherTest, NonFiniteDurationsCountAsUnknown) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN score would make every later comparison false and the choice arbitrary.
    const TrackQuery nanQuery{"Song", "A", std::nullopt, nan};
    // The NaN query duration becomes unknown, so the records score on lyric kind alone: 20 + 20 +
    // 2 = 42 for the plain record and 57 for the synced one.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 200.0, std::nullopt, "plain"), matchRecord(2, "Song", "A", 200.0)}, nanQuery),
              2);
    const TrackQuery query{"Song", "A", std::nullopt, 200.0};
    // A NaN record duration earns no points: 0 + 20 + 20 + 15 = 55 still beats the plain record's
    // 10 + 20 + 20 + 2 = 52.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 200.0, std::nullopt, "plain"), matchRecord(2, "Song", "A", nan)}, query), 2);
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 200.0, std::nullopt, "plain"), matchRecord(2, "Song", "A", inf)}, query), 2);
}

TEST(LRCLIBMatcherTest, ContentAndInstrumentalRules) {
    const TrackQuery query{"Song", "A", "Album", 200.0};
    LRCLIBTrack empty = matchRecord(1, "Song", "A", 200.0, " \n ", "\t");
    EXPECT_EQ(chosenID({empty}, query), std::nullopt) << "blank texts and no flag";

    LRCLIBTrack instrumental = matchRecord(2, "Song", "A", 200.0, std::nullopt, std::nullopt);
    instrumental.instrumental = true;
    // No lyrics, but the flag keeps the record: 10 + 20 + 20 - 1 = 49. The unset album adds
    // nothing.
    EXPECT_EQ(chosenID({instrumental}, query), 2);

    // The flag costs one point, so the same record without it wins.
    LRCLIBTrack flagged = matchRecord(3, "Song", "A", 200.0);
    flagged.instrumental = true;
    const LRCLIBTrack plainFlagless = matchRecord(4, "Song", "A", 200.0);
    // 64 for the flagged record against 65 for the unflagged one.
    EXPECT_EQ(chosenID({flagged, plainFlagless}, query), 4);
}

TEST(LRCLIBMatcherTest, WholeWordsOnly) {
    EXPECT_EQ(chosenID({matchRecord(1, "Lovely", "A", 200.0)}, {"Love", "A", std::nullopt, 200.0}), std::nullopt);
    EXPECT_EQ(chosenID({matchRecord(1, "Song Reprise 2", "A", 200.0)}, {"Song", "A", std::nullopt, 200.0}), 1);
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 200.0)}, {"Song Reprise 2", "A", std::nullopt, 200.0}), 1);
    // 'ann' is not a whole word of 'annie', so the artist matches in neither direction and the
    // only record is rejected.
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "Annie", 200.0)}, {"Song", "Ann", std::nullopt, 200.0}), std::nullopt);
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "The Band", 200.0)}, {"Song", "Band", std::nullopt, 200.0}), 1);
}

TEST(LRCLIBMatcherTest, EmptyKeysRejectEverything) {
    const std::vector<LRCLIBTrack> candidates = {matchRecord(1, "Song", "A", 200.0), matchRecord(2, "!!!", "A", 200.0)};
    // '!!!' gives an empty wanted title key, so even the 'Song' record is rejected.
    EXPECT_EQ(chosenID(candidates, {"!!!", "A", std::nullopt, 200.0}), std::nullopt);
    EXPECT_EQ(chosenID(candidates, {"Song", "", std::nullopt, 200.0}), std::nullopt);
    EXPECT_EQ(chosenID({}, {"Song", "A", std::nullopt, 200.0}), std::nullopt);
    LRCLIBTrack noArtist = matchRecord(3, "Song", "A", 200.0);
    noArtist.artistName.reset();
    // A missing artist name is read as empty, which yields no keys and so no artist points.
    EXPECT_EQ(chosenID({noArtist}, {"Song", "A", std::nullopt, 200.0}), std::nullopt);
}

TEST(LRCLIBMatcherTest, ArtistListsMatchThroughThePrimaryKey) {
    EXPECT_EQ(chosenID({matchRecord(1, "Song", "A", 200.0)}, {"Song", "A, B", std::nullopt, 200.0}), 1);
    // Expects cleanTitle and comparisonKey to fold case and accents and drop '(Ao Vivo)', and 'Zé
    // Neto' to be the primary artist of the list.
    EXPECT_EQ(chosenID({matchRecord(1, "Canção", "Zé Neto", 200.0)},
                       {"CANCAO (Ao Vivo)", "Zé Neto & Cristiano", std::nullopt, 200.0}),
              1);
}

TEST(LRCLIBMatcherTest, AlbumAndTies) {
    const TrackQuery query{"Song", "A", "Greatest Hits", 200.0};
    LRCLIBTrack single = matchRecord(1, "Song", "A", 200.0);
    single.albumName = "Single";
    LRCLIBTrack album = matchRecord(2, "Song", "A", 200.0);
    album.albumName = "GREATEST HITS!";
    // 'GREATEST HITS!' is expected to give the same key as 'Greatest Hits', which scores 65 + 3 =
    // 68 against 65.
    EXPECT_EQ(chosenID({single, album}, query), 2) << "an equal album adds 3";
    EXPECT_EQ(chosenID({single}, query), 1) << "a different album never rejects";

    const TrackQuery noAlbum{"Song", "A", std::nullopt, 200.0};
    // Without an album in the query, both records score 65.
    EXPECT_EQ(chosenID({single, album}, noAlbum), 1) << "a tie goes to the earlier record";
}

}  // namespace
}  // namespace kelo
