/*
 * Tests the attempt plan for a clean and a noisy track, the rules for which fields a get label
 * lists, and the formatting of step texts. The noisy case also pins how normalised attempts are
 * labelled. The label table walks the duration bounds and blank albums.
 */
#include "core/lyrics/LyricsLookup.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

using AttemptKind = LyricsAttempt::Kind;

TEST(LyricsLookupPlannerTest, CleanTrackGetsThreeAttemptsWithItsOwnQuery) {
    // A title with nothing to clean yields no normalised query, so the plan stops at three
    // attempts.
    const TrackQuery query{"Song", "Artist", "Album", 215.0};
    const std::vector<LyricsAttempt> plan = LyricsLookupPlanner::plan(query);
    EXPECT_EQ(plan, (std::vector<LyricsAttempt>{
                        {AttemptKind::get, query, false}, {AttemptKind::search, query, false}, {AttemptKind::searchText, query, false}}));
}

TEST(LyricsLookupPlannerTest, NoisyTrackGetsFiveAttemptsEndingWithTheCleanedQuery) {
    const TrackQuery query{"Song (2011 Remaster)", "Artist", "Album", 215.0};
    // The cleaned query drops the remaster suffix and the album but keeps the duration.
    const TrackQuery cleaned{"Song", "Artist", std::nullopt, 215.0};
    const std::vector<LyricsAttempt> plan = LyricsLookupPlanner::plan(query);
    EXPECT_EQ(plan, (std::vector<LyricsAttempt>{{AttemptKind::get, query, false},
                                                {AttemptKind::search, query, false},
                                                {AttemptKind::get, cleaned, true},
                                                {AttemptKind::search, cleaned, true},
                                                {AttemptKind::searchText, cleaned, true}}));

    std::vector<std::string> labels;
    for (const LyricsAttempt& attempt : plan) labels.push_back(attempt.label());
    // The cleaned get lists no album because the cleaned query has none, and every normalised
    // label ends with the marker.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "/api/get [título, artista, álbum, duração=215s]",
                          "/api/search [track_name, artist_name]",
                          "/api/get [título, artista, duração=215s, título normalizado]",
                          "/api/search [track_name, artist_name, título normalizado]",
                          "/api/search [q, título normalizado]",
                      }));
}

TEST(LyricsAttemptTest, GetLabelListsOnlyTheFieldsSent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<std::string> album;
        std::optional<double> duration;
        std::string label;
    };
    // The duration rows probe the sent range: 0.4 and 0.99 fall below one second, 1.5 rounds up to
    // 2, and 3600 is the inclusive top. 3600.4, NaN and 1e300 are dropped.
    const std::vector<Case> cases = {
        {"", 0.4, "/api/get [título, artista]"},
        {std::nullopt, 1.5, "/api/get [título, artista, duração=2s]"},
        {std::nullopt, 1.0, "/api/get [título, artista, duração=1s]"},
        {std::nullopt, 0.99, "/api/get [título, artista]"},
        {std::nullopt, 3600.0, "/api/get [título, artista, duração=3600s]"},
        {std::nullopt, 3600.4, "/api/get [título, artista]"},
        {std::nullopt, nan, "/api/get [título, artista]"},
        {std::nullopt, 1e300, "/api/get [título, artista]"},
        {"Mar", std::nullopt, "/api/get [título, artista, álbum]"},
        // A blank album is not sent, so it is not listed either.
        {" \t", std::nullopt, "/api/get [título, artista]"},
    };
    for (const Case& c : cases) {
        // Title and artist stay fixed; only the album and duration vary per case.
        const LyricsAttempt attempt{AttemptKind::get, {"t", "a", c.album, c.duration}, false};
        EXPECT_EQ(attempt.label(), c.label);
    }
}

TEST(LookupStepTest, Text) {
    // With no result count and no note, only the arrow and status follow the label.
    EXPECT_EQ((LookupStep{"/api/get [título, artista]", 404, std::nullopt, std::nullopt}).text(),
              "/api/get [título, artista] \u2192 HTTP 404");
    EXPECT_EQ(
        (LookupStep{"/api/search [track_name, artist_name]", 200, 3, std::string(LookupNote::candidateChosen)}).text(),
        "/api/search [track_name, artist_name] \u2192 HTTP 200, 3 resultado(s), candidato escolhido");
    // A transport failure has no status, so the note follows the label directly after a comma.
    EXPECT_EQ(
        (LookupStep{"/api/search [q]", std::nullopt, std::nullopt, LookupNote::error(LyricsFailure::timeout())}).text(),
        "/api/search [q], erro: timeout");
    // A count of zero is still shown, since only an absent count is left out.
    EXPECT_EQ((LookupStep{"/api/search [q]", 200, 0, std::string(LookupNote::empty)}).text(),
              "/api/search [q] \u2192 HTTP 200, 0 resultado(s), vazio");
}

}  // namespace
}  // namespace kelo
