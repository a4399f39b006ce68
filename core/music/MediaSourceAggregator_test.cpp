/*
 * Checks the aggregator's ordering over sequences of updates, the records it keeps as sources
 * play, pause and vanish, and how repeated ids and pins are handled. Each sequence runs on a fresh
 * aggregator, so earlier steps shape later rankings only within that sequence.
 */
#include "core/music/MediaSourceAggregator.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr auto kPlaying = MediaPlaybackState::playing;
constexpr auto kPaused = MediaPlaybackState::paused;
constexpr auto kUnknown = MediaPlaybackState::unknown;

MediaSource src(std::string id, MediaPlaybackState state) {
    MediaSource s;
    s.id = std::move(id);
    s.state = state;
    return s;
}

// Minutes after 10:00 of some day.
Date at(int minutes) {
    return Date{} + std::chrono::hours(10) + std::chrono::minutes(minutes);
}

std::vector<std::string> ids(const MediaSourceList& list) {
    std::vector<std::string> out;
    for (const MediaSource& s : list.ordered) out.push_back(s.id);
    return out;
}

using Ids = std::vector<std::string>;

// Each step feeds one update and checks the returned ids and isPinned; the step's minute becomes
// the update's time.
TEST(MediaSourceAggregatorTest, SequencesOfUpdates) {
    struct Step {
        std::vector<MediaSource> sources;
        std::optional<std::string> pin;
        int minute;
        Ids expected;
        bool pinned = false;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // In the fourth sequence both sources start at minute 0 and keep that start, so first-sight
    // numbers x=0 and y=1 decide even when they are listed as y, x. In the fifth, a and b play at
    // minute 0, so at minute 2 a's last play at minute 1 beats b's at minute 0, while n1 and n2
    // never played and follow their numbers 0 and 2.
    const Sequence sequences[] = {
        {"the latest start of play leads; a pause drops behind any player",
         {
             {{src("spotify", kPlaying)}, std::nullopt, 0, {"spotify"}},
             {{src("spotify", kPlaying), src("tab", kPlaying)}, std::nullopt, 5, {"tab", "spotify"}},
             {{src("spotify", kPlaying), src("tab", kPaused)}, std::nullopt, 7, {"spotify", "tab"}},
         }},
        {"playing before paused before unknown, whatever the input order",
         {
             {{src("u", kUnknown), src("p", kPaused), src("s", kPlaying)}, std::nullopt, 0, {"s", "p", "u"}},
         }},
        {"a source that keeps playing keeps its start; one that starts later leads",
         {
             {{src("a", kPlaying), src("b", kPaused)}, std::nullopt, 0, {"a", "b"}},
             {{src("a", kPlaying), src("b", kPlaying)}, std::nullopt, 1, {"b", "a"}},
             {{src("a", kPlaying), src("b", kPlaying)}, std::nullopt, 2, {"b", "a"}},
         }},
        {"two that start together follow the order they were listed in",
         {
             {{src("x", kPlaying), src("y", kPlaying)}, std::nullopt, 0, {"x", "y"}},
             {{src("y", kPlaying), src("x", kPlaying)}, std::nullopt, 1, {"x", "y"}},
         }},
        {"among paused ones the latest to play leads; never-played ones follow by first sight",
         {
             {{src("n1", kPaused), src("a", kPlaying), src("n2", kPaused), src("b", kPlaying)},
              std::nullopt,
              0,
              {"a", "b", "n1", "n2"}},
             {{src("n1", kPaused), src("a", kPlaying), src("n2", kPaused), src("b", kPaused)},
              std::nullopt,
              1,
              {"a", "b", "n1", "n2"}},
             {{src("n2", kPaused), src("n1", kPaused), src("a", kPaused), src("b", kPaused)},
              std::nullopt,
              2,
              {"a", "b", "n1", "n2"}},
         }},
        {"a source that vanishes for one update comes back as newly seen",
         {
             {{src("back", kPaused), src("old", kPaused)}, std::nullopt, 0, {"back", "old"}},
             {{src("old", kPaused)}, std::nullopt, 1, {"old"}},
             {{src("back", kPaused), src("old", kPaused)}, std::nullopt, 2, {"old", "back"}},
         }},
        {"a pinned paused source goes ahead of a playing one",
         {
             {{src("a", kPlaying), src("b", kPaused)}, "b", 0, {"b", "a"}, true},
             {{src("a", kPlaying), src("b", kPaused), src("c", kPlaying)}, "b", 1, {"b", "c", "a"}, true},
         }},
        {"a pin that is not listed leaves the ranking alone",
         {
             {{src("a", kPaused), src("b", kPlaying)}, "gone", 0, {"b", "a"}, false},
             {{}, "gone", 1, {}, false},
         }},
    };
    // A new aggregator per sequence keeps records and numbering from leaking between sequences.
    for (const Sequence& sequence : sequences) {
        MediaSourceAggregator aggregator;
        int stepNumber = 0;
        for (const Step& step : sequence.steps) {
            const MediaSourceList list = aggregator.update(step.sources, step.pin, at(step.minute));
            // The sequence name and step index identify a failing step.
            EXPECT_EQ(ids(list), step.expected) << sequence.name << ", step " << stepNumber;
            EXPECT_EQ(list.isPinned, step.pinned) << sequence.name << ", step " << stepNumber;
            ++stepNumber;
        }
    }
}

TEST(MediaSourceAggregatorTest, RecordsFollowPlayAndVanish) {
    MediaSourceAggregator aggregator;
    // a gets first-sight number 0 and b gets 1; b never played, so it has no last moment of play.
    aggregator.update({src("a", kPlaying), src("b", kPaused)}, std::nullopt, at(0));
    const auto& a0 = aggregator.records().at("a");
    EXPECT_EQ(a0.order, 0);
    EXPECT_EQ(a0.playingSince, at(0));
    EXPECT_EQ(a0.lastPlayingAt, at(0));
    EXPECT_EQ(aggregator.records().at("b").lastPlayingAt, std::nullopt);

    aggregator.update({src("a", kPlaying), src("b", kPaused)}, std::nullopt, at(1));
    EXPECT_EQ(aggregator.records().at("a").playingSince, at(0));
    EXPECT_EQ(aggregator.records().at("a").lastPlayingAt, at(1));

    // Paused: the run ends but the last moment of play stays.
    aggregator.update({src("a", kPaused)}, std::nullopt, at(2));
    EXPECT_EQ(aggregator.records().at("a").playingSince, std::nullopt);
    EXPECT_EQ(aggregator.records().at("a").lastPlayingAt, at(1));
    // b was missing from the update at minute 2, so its record is gone.
    EXPECT_EQ(aggregator.records().count("b"), 0u);

    // Back after a gap: a new first-sight number and a new start of play.
    aggregator.update({src("b", kPlaying), src("a", kPaused)}, std::nullopt, at(3));
    // b returns with number 2 because numbers 0 and 1 were handed out at minute 0.
    EXPECT_EQ(aggregator.records().at("b").order, 2);
    EXPECT_EQ(aggregator.records().at("b").playingSince, at(3));
    EXPECT_EQ(aggregator.nextOrder(), 3);

    // An empty update forgets every record and returns an empty, unpinned list.
    const MediaSourceList empty = aggregator.update({}, std::nullopt, at(4));
    EXPECT_EQ(empty, MediaSourceList{});
    EXPECT_TRUE(aggregator.records().empty());
    EXPECT_EQ(aggregator.nextOrder(), 3);  // numbers are not given back

    aggregator.reset();
    // Equality compares both the records and the next number, so reset must restore both.
    EXPECT_EQ(aggregator, MediaSourceAggregator{});
}

TEST(MediaSourceAggregatorTest, RepeatedIdsShareOneRecordAndKeepBothEntries) {
    MediaSourceAggregator aggregator;
    // Both entries with id a share one record: the paused entry clears the run, then the playing
    // entry starts it at minute 0. The playing entry ranks first by state, so the pin finds it
    // first.
    const MediaSourceList list = aggregator.update({src("a", kPaused), src("a", kPlaying)}, "a", at(0));
    ASSERT_EQ(list.ordered.size(), 2u);
    EXPECT_EQ(list.ordered[0].state, kPlaying);  // the pin takes the first of them after ranking
    EXPECT_TRUE(list.isPinned);
    EXPECT_EQ(aggregator.records().size(), 1u);
}

}  // namespace
}  // namespace kelo
