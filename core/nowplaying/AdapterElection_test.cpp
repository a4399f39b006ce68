/*
 * Drives AdapterElection through tables of reports, departures and elections, each case on a fresh
 * object, and checks every election's answer, with "" standing for nobody. A second test checks
 * the mapping of reply text to statuses, including the fallback to paused.
 */
#include "core/nowplaying/AdapterElection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo {
namespace {

using Status = AdapterElection::Status;

// One step of a table: a report, a departure, or an election and its answer.
struct Step {
    // For an elect step, name holds the expected winner rather than a player to act on.
    enum class Kind { update, remove, elect } kind;
    std::string name;
    Status status = Status::stopped;
    // Defaults to true so most reports take part; cases pass false to test exclusion.
    bool hasTrack = true;
};

Step report(std::string name, Status status, bool hasTrack = true) {
    return {Step::Kind::update, std::move(name), status, hasTrack};
}
Step leaves(std::string name) {
    // A departure needs only the name; status and hasTrack keep their defaults and are ignored.
    return {Step::Kind::remove, std::move(name)};
}
// Elects; "" means nobody.
Step elects(std::string name) {
    // elect returns an empty optional for nobody, which the loop compares as "" through value_or.
    return {Step::Kind::elect, std::move(name)};
}

// Traced for "the last elected left": a and b pause with stamps 1 and 2, c plays with stamp 3 and
// wins; once c leaves nobody plays and the last elected is gone, so b, the latest paused, wins.
TEST(AdapterElectionTest, ThePlayerThatLastTurnedPlayingThenTheLastElectedThenTheLastPaused) {
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"nobody", {elects("")}},
        {"the only player, playing or paused",
         {report("a", Status::playing), elects("a"), report("a", Status::paused), elects("a")}},
        {"the latest to start playing wins",
         {report("a", Status::playing), report("b", Status::playing), elects("b"), report("a", Status::paused),
          report("a", Status::playing), elects("a")}},
        {"a player still playing wins over the last elected that paused",
         {report("a", Status::playing), report("b", Status::playing), elects("b"), report("b", Status::paused),
          elects("a")}},
        {"with nobody playing the last elected stays, even when another paused later",
         {report("a", Status::playing), elects("a"), report("b", Status::playing), report("b", Status::paused),
          report("a", Status::paused), elects("a")}},
        {"the last elected left: the most recently paused",
         {report("a", Status::paused), report("b", Status::paused), report("c", Status::playing), elects("c"),
          leaves("c"), elects("b")}},
        {"a report that does not change the status keeps its time",
         {report("a", Status::playing), report("b", Status::playing), report("a", Status::playing), elects("b")}},
        {"players without a track take no part",
         {report("a", Status::playing, false), elects(""), report("b", Status::paused), elects("b"),
          report("a", Status::playing, true), elects("a")}},
        {"the last elected losing its track gives way",
         {report("a", Status::paused), report("b", Status::paused), elects("b"), report("b", Status::paused, false),
          elects("a"), report("a", Status::stopped, false), elects("")}},
        {"a stopped last elected with a track stays",
         {report("a", Status::playing), elects("a"), report("b", Status::paused), report("a", Status::stopped),
          elects("a")}},
        {"a stopped player is never elected otherwise", {report("a", Status::stopped), elects("")}},
        {"everyone left", {report("a", Status::playing), elects("a"), leaves("a"), elects("")}},
    };
    // Each case builds its own election so stamps and the last elected never carry over between
    // cases.
    for (const auto& c : cases) {
        AdapterElection election;
        // Counts every step, not only elections, so a failure names the step's position in the
        // list.
        int index = 0;
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::Kind::update:
                    election.update(step.name, step.status, step.hasTrack);
                    break;
                case Step::Kind::remove:
                    election.remove(step.name);
                    break;
                case Step::Kind::elect:
                    EXPECT_EQ(election.elect().value_or(""), step.name) << c.name << ", step " << index;
                    break;
            }
            ++index;
        }
    }
}

TEST(AdapterElectionTest, StatusesAsThePlayerStateAnswers) {
    EXPECT_EQ(AdapterElection::status("playing"), Status::playing);
    EXPECT_EQ(AdapterElection::status("paused"), Status::paused);
    EXPECT_EQ(AdapterElection::status("stopped"), Status::stopped);
    // Unknown text falls back to paused.
    EXPECT_EQ(AdapterElection::status("anything"), Status::paused);
}

}  // namespace
}  // namespace kelo
