#include "core/music/MediaSourceAggregator.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr auto playing = MediaPlaybackState::playing;
constexpr auto paused = MediaPlaybackState::paused;
constexpr auto unknown = MediaPlaybackState::unknown;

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
    const Sequence sequences[] = {
        {"the latest start of play leads; a pause drops behind any player",
         {
             {{src("spotify", playing)}, std::nullopt, 0, {"spotify"}},
             {{src("spotify", playing), src("tab", playing)}, std::nullopt, 5, {"tab", "spotify"}},
             {{src("spotify", playing), src("tab", paused)}, std::nullopt, 7, {"spotify", "tab"}},
         }},
        {"playing before paused before unknown, whatever the input order",
         {
             {{src("u", unknown), src("p", paused), src("s", playing)}, std::nullopt, 0, {"s", "p", "u"}},
         }},
        {"a source that keeps playing keeps its start; one that starts later leads",
         {
             {{src("a", playing), src("b", paused)}, std::nullopt, 0, {"a", "b"}},
             {{src("a", playing), src("b", playing)}, std::nullopt, 1, {"b", "a"}},
             {{src("a", playing), src("b", playing)}, std::nullopt, 2, {"b", "a"}},
         }},
        {"two that start together follow the order they were listed in",
         {
             {{src("x", playing), src("y", playing)}, std::nullopt, 0, {"x", "y"}},
             {{src("y", playing), src("x", playing)}, std::nullopt, 1, {"x", "y"}},
         }},
        {"among paused ones the latest to play leads; never-played ones follow by first sight",
         {
             {{src("n1", paused), src("a", playing), src("n2", paused), src("b", playing)},
              std::nullopt,
              0,
              {"a", "b", "n1", "n2"}},
             {{src("n1", paused), src("a", playing), src("n2", paused), src("b", paused)},
              std::nullopt,
              1,
              {"a", "b", "n1", "n2"}},
             {{src("n2", paused), src("n1", paused), src("a", paused), src("b", paused)},
              std::nullopt,
              2,
              {"a", "b", "n1", "n2"}},
         }},
        {"a source that vanishes for one update comes back as newly seen",
         {
             {{src("back", paused), src("old", paused)}, std::nullopt, 0, {"back", "old"}},
             {{src("old", paused)}, std::nullopt, 1, {"old"}},
             {{src("back", paused), src("old", paused)}, std::nullopt, 2, {"old", "back"}},
         }},
        {"a pinned paused source goes ahead of a playing one",
         {
             {{src("a", playing), src("b", paused)}, "b", 0, {"b", "a"}, true},
             {{src("a", playing), src("b", paused), src("c", playing)}, "b", 1, {"b", "c", "a"}, true},
         }},
        {"a pin that is not listed leaves the ranking alone",
         {
             {{src("a", paused), src("b", playing)}, "gone", 0, {"b", "a"}, false},
             {{}, "gone", 1, {}, false},
         }},
    };
    for (const Sequence& sequence : sequences) {
        MediaSourceAggregator aggregator;
        int stepNumber = 0;
        for (const Step& step : sequence.steps) {
            const MediaSourceList list = aggregator.update(step.sources, step.pin, at(step.minute));
            EXPECT_EQ(ids(list), step.expected) << sequence.name << ", step " << stepNumber;
            EXPECT_EQ(list.isPinned, step.pinned) << sequence.name << ", step " << stepNumber;
            ++stepNumber;
        }
    }
}

TEST(MediaSourceAggregatorTest, RecordsFollowPlayAndVanish) {
    MediaSourceAggregator aggregator;
    aggregator.update({src("a", playing), src("b", paused)}, std::nullopt, at(0));
    const auto& a0 = aggregator.records().at("a");
    EXPECT_EQ(a0.order, 0);
    EXPECT_EQ(a0.playingSince, at(0));
    EXPECT_EQ(a0.lastPlayingAt, at(0));
    EXPECT_EQ(aggregator.records().at("b").lastPlayingAt, std::nullopt);

    aggregator.update({src("a", playing), src("b", paused)}, std::nullopt, at(1));
    EXPECT_EQ(aggregator.records().at("a").playingSince, at(0));
    EXPECT_EQ(aggregator.records().at("a").lastPlayingAt, at(1));

    // Paused: the run ends but the last moment of play stays.
    aggregator.update({src("a", paused)}, std::nullopt, at(2));
    EXPECT_EQ(aggregator.records().at("a").playingSince, std::nullopt);
    EXPECT_EQ(aggregator.records().at("a").lastPlayingAt, at(1));
    EXPECT_EQ(aggregator.records().count("b"), 0u);

    // Back after a gap: a new first-sight number and a new start of play.
    aggregator.update({src("b", playing), src("a", paused)}, std::nullopt, at(3));
    EXPECT_EQ(aggregator.records().at("b").order, 2);
    EXPECT_EQ(aggregator.records().at("b").playingSince, at(3));
    EXPECT_EQ(aggregator.nextOrder(), 3);

    const MediaSourceList empty = aggregator.update({}, std::nullopt, at(4));
    EXPECT_EQ(empty, MediaSourceList{});
    EXPECT_TRUE(aggregator.records().empty());
    EXPECT_EQ(aggregator.nextOrder(), 3);  // numbers are not given back

    aggregator.reset();
    EXPECT_EQ(aggregator, MediaSourceAggregator{});
}

TEST(MediaSourceAggregatorTest, RepeatedIdsShareOneRecordAndKeepBothEntries) {
    MediaSourceAggregator aggregator;
    const MediaSourceList list = aggregator.update({src("a", paused), src("a", playing)}, "a", at(0));
    ASSERT_EQ(list.ordered.size(), 2u);
    EXPECT_EQ(list.ordered[0].state, playing);  // the pin takes the first of them after ranking
    EXPECT_TRUE(list.isPinned);
    EXPECT_EQ(aggregator.records().size(), 1u);
}

}  // namespace
}  // namespace kelo
