#include "core/lyrics/LyricsService.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

LRCLIBTrack record(std::optional<std::string> synced, std::optional<std::string> plain,
                   std::optional<bool> instrumental) {
    LRCLIBTrack track;
    track.id = 1;
    track.syncedLyrics = std::move(synced);
    track.plainLyrics = std::move(plain);
    track.instrumental = instrumental;
    return track;
}

TEST(LyricsServiceMapTest, RecordToResult) {
    EXPECT_EQ(LyricsService::map(std::nullopt), LyricsResult::notFound());

    const LyricsResult synced = LyricsService::map(record("\n[00:01.00]Oi\n", "Oi", true));
    ASSERT_EQ(synced.kind, LyricsResult::Kind::synced) << "lyrics win over the instrumental flag";
    EXPECT_EQ(synced.document.lines, (std::vector<LyricLine>{{1.0, "Oi"}}));

    // Synced text without a single time tag falls back to the plain text, kept untrimmed.
    EXPECT_EQ(LyricsService::map(record("just words", "  Oi\n", std::nullopt)), LyricsResult::plain("  Oi\n"));
    EXPECT_EQ(LyricsService::map(record("   ", "Oi", std::nullopt)), LyricsResult::plain("Oi"));
    EXPECT_EQ(LyricsService::map(record(std::nullopt, std::nullopt, true)), LyricsResult::instrumental());
    EXPECT_EQ(LyricsService::map(record(" \n", "\t", true)), LyricsResult::instrumental());
    EXPECT_EQ(LyricsService::map(record(std::nullopt, std::nullopt, false)), LyricsResult::notFound());
    EXPECT_EQ(LyricsService::map(record("just words", std::nullopt, std::nullopt)), LyricsResult::notFound());
}

}  // namespace
}  // namespace kelo
