/*
 * Tests SafariTabTracker in two ways. The static source builder is checked field by field. Then
 * scripted scans run through a fresh tracker with a 600-second retention, and each scan's
 * published sources are cut down to id, state, title and subtitle and compared with the expected
 * list. The scripts cover the retention window for paused tabs, the fallback to remembered title
 * and artist, unreadable and no-media readings, tabs missing from a scan, reading order, and
 * reset.
 */
#include "core/nowplaying/SafariTabTracker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelo {
namespace {

using P = SafariTabPlayback;
using S = MediaPlaybackState;

// A fixed origin for every scan time, so each script's times read as seconds after it.
const Date kT0{std::chrono::seconds(1'800'000'000)};

Date trackerTime(double seconds) {
    // duration_cast truncates toward zero, so any part finer than Date's tick is dropped.
    return kT0 + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

// Both keys share a window and have neighbouring indices. Only kTube's host gets the next
// capability.
const SafariTabKey kTube{5, 3, "www.youtube.com"};
const SafariTabKey kCloud{5, 4, "soundcloud.com"};

// Title and artist default to empty, which is the case where the tracker must fall back to its
// memory or to the host.
SafariTabReading reading(const SafariTabKey& key, P playback, std::string title = "", std::string artist = "") {
    return {key, playback, std::move(title), std::move(artist)};
}

// (id, state, title, subtitle) of each listed source, enough to see what the tracker decided.
struct Listed {
    std::string id;
    S state;
    std::string title;
    std::string subtitle;
    bool operator==(const Listed&) const = default;
};

// Keeps the sources' order, so each comparison also checks that update keeps the order of the
// readings.
std::vector<Listed> listed(const std::vector<MediaSource>& sources) {
    std::vector<Listed> out;
    for (const auto& s : sources) out.push_back({s.id, s.state, s.title, s.subtitle});
    return out;
}

TEST(SafariTabTrackerTest, SourceOfOneTab) {
    EXPECT_EQ(kTube.sourceID(), "safari:5:3:www.youtube.com");
    // A negative window and a zero index are printed as they are, and the host keeps its case;
    // sourceID checks nothing.
    EXPECT_EQ((SafariTabKey{-2, 0, "H.example"}).sourceID(), "safari:-2:0:H.example");

    const MediaSource tube = SafariTabTracker::source(kTube, "Video", "Channel", S::playing);
    EXPECT_EQ(tube.id, "safari:5:3:www.youtube.com");
    EXPECT_EQ(tube.kind, MediaSourceKind::safariTab);
    EXPECT_EQ(tube.title, "Video");
    // With an artist the subtitle is "artist · host"; with none, as in the case below, it is the
    // host alone.
    EXPECT_EQ(tube.subtitle, "Channel \u00B7 www.youtube.com");
    EXPECT_EQ(tube.originName, "Safari \u00B7 www.youtube.com");
    EXPECT_EQ(tube.state, S::playing);
    // The other host below gets play and pause only, without next.
    EXPECT_EQ(tube.capabilities,
              (std::set<MediaCapability>{MediaCapability::play, MediaCapability::pause, MediaCapability::next}));
    EXPECT_EQ(tube.bundleID, "com.apple.Safari");
    EXPECT_EQ(tube.parentBundleID, std::nullopt);
    EXPECT_EQ(tube.host, "www.youtube.com");

    // An empty title becomes the host, and an empty artist leaves the host alone as the subtitle.
    const MediaSource cloud = SafariTabTracker::source(kCloud, "", "", S::paused);
    EXPECT_EQ(cloud.title, "soundcloud.com");
    EXPECT_EQ(cloud.subtitle, "soundcloud.com");
    EXPECT_EQ(cloud.capabilities, (std::set<MediaCapability>{MediaCapability::play, MediaCapability::pause}));
    // A title of blanks is not empty.
    EXPECT_EQ(SafariTabTracker::source(kCloud, " ", "", S::paused).title, " ");
    // The host keeps its case in the source; the next-button rule does not care.
    const SafariTabKey upper{1, 1, "Music.YouTube.com"};
    EXPECT_EQ(SafariTabTracker::source(upper, "", "", S::paused).host, "Music.YouTube.com");
    // This host differs from kTube's in case and in its first label, yet it still gets next.
    EXPECT_TRUE(SafariTabTracker::source(upper, "", "", S::paused).can(MediaCapability::next));
}

// Each step is one scan: its readings, its time after T0, and what is listed.
struct TrackerStep {
    std::vector<SafariTabReading> readings;
    double time;
    std::vector<Listed> expected;
};

// Each call builds its own tracker with retention 600, so scripts share no memory. The scan index
// in the failure message points at the step that diverged.
void runTracker(const char* name, const std::vector<TrackerStep>& steps) {
    SafariTabTracker tracker(600);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(listed(tracker.update(steps[i].readings, trackerTime(steps[i].time))), steps[i].expected)
            << name << ", scan " << i;
    }
}

const std::string kTubeID = "safari:5:3:www.youtube.com";
const std::string kCloudID = "safari:5:4:soundcloud.com";

TEST(SafariTabTrackerTest, PausedTabsStayForTheRetention) {
    // The tab played at 0, so when paused at 600 it is still listed, because 600 − 0 is not beyond
    // the retention. It drops at 600.5 and stays out at 700, and the playing reading at 800 brings
    // it back.
    runTracker("paused at the retention's edge", {
                                              {{reading(kTube, P::playing, "Song", "Band")},
                                               0,
                                               {{kTubeID, S::playing, "Song", "Band · www.youtube.com"}}},
                                              {{reading(kTube, P::paused, "Song", "Band")},
                                               600,
                                               {{kTubeID, S::paused, "Song", "Band · www.youtube.com"}}},
                                              {{reading(kTube, P::paused, "Song", "Band")}, 600.5, {}},
                                              {{reading(kTube, P::paused, "Song", "Band")}, 700, {}},
                                              {{reading(kTube, P::playing, "Song", "Band")},
                                               800,
                                               {{kTubeID, S::playing, "Song", "Band · www.youtube.com"}}},
                                          });
    // A tab never seen playing has no last-playing time, so a pause never lists it.
    runTracker("paused without having played", {
                                            {{reading(kTube, P::paused, "Song")}, 0, {}},
                                            {{reading(kTube, P::paused, "Song")}, 10, {}},
                                        });
    // Paused readings take the remembered texts field by field. At 6 the new title wins, while the
    // empty artist still shows "Band".
    runTracker("paused with empty texts takes the remembered ones",
        {
            {{reading(kTube, P::playing, "Song", "Band")},
             0,
             {{kTubeID, S::playing, "Song", "Band · www.youtube.com"}}},
            {{reading(kTube, P::paused, "", "")}, 5, {{kTubeID, S::paused, "Song", "Band · www.youtube.com"}}},
            {{reading(kTube, P::paused, "New", "")}, 6, {{kTubeID, S::paused, "New", "Band · www.youtube.com"}}},
        });
    // Nothing was remembered but empty strings, so both title and subtitle fall back to the host.
    runTracker("paused with nothing remembered shows the host",
        {
            {{reading(kTube, P::playing)}, 0, {{kTubeID, S::playing, "www.youtube.com", "www.youtube.com"}}},
            {{reading(kTube, P::paused)}, 1, {{kTubeID, S::paused, "www.youtube.com", "www.youtube.com"}}},
        });
    // At 1 the playing reading stores the empty artist. The pause at 2 then has only the title to
    // recall, and the subtitle is the host alone.
    runTracker("a playing reading overwrites the artist, even with nothing",
        {
            {{reading(kTube, P::playing, "Song", "Band")},
             0,
             {{kTubeID, S::playing, "Song", "Band · www.youtube.com"}}},
            {{reading(kTube, P::playing, "Song", "")}, 1, {{kTubeID, S::playing, "Song", "www.youtube.com"}}},
            {{reading(kTube, P::paused, "", "")}, 2, {{kTubeID, S::paused, "Song", "www.youtube.com"}}},
        });
}

TEST(SafariTabTrackerTest, UnreadableAndNoMedia) {
    // Once listed, an unreadable reading keeps the tab with state unknown and the remembered
    // texts. This holds even at 5000, far past the 600-second retention.
    runTracker("unreadable after listed stays, with what was remembered",
        {
            {{reading(kTube, P::playing, "Song", "Band")},
             0,
             {{kTubeID, S::playing, "Song", "Band · www.youtube.com"}}},
            {{reading(kTube, P::unreadable)}, 5, {{kTubeID, S::unknown, "Song", "Band · www.youtube.com"}}},
            {{reading(kTube, P::unreadable)}, 5000, {{kTubeID, S::unknown, "Song", "Band · www.youtube.com"}}},
        });
    // None of these readings lists the tab, since no earlier scan listed it. The titles they carry
    // are not used.
    runTracker("unreadable without being listed", {
                                               {{reading(kTube, P::unreadable, "Song")}, 0, {}},
                                               {{reading(kTube, P::noMedia, "Song")}, 1, {}},
                                               {{reading(kTube, P::unreadable, "Song")}, 2, {}},
                                           });
    // The noMedia reading at 10 unlists the tab without storing "Other", so the unreadable reading
    // at 11 stays hidden. The pause at 20, within 600 s of the play at 0, lists the tab again with
    // "Song".
    runTracker("no media keeps the memory for a later pause",
        {
            {{reading(kTube, P::playing, "Song")}, 0, {{kTubeID, S::playing, "Song", "www.youtube.com"}}},
            {{reading(kTube, P::noMedia, "Other")}, 10, {}},
            {{reading(kTube, P::unreadable)}, 11, {}},  // not listed by the previous scan
            {{reading(kTube, P::paused)}, 20, {{kTubeID, S::paused, "Song", "www.youtube.com"}}},
        });
}

TEST(SafariTabTrackerTest, AbsentTabsLoseTheirMemory) {
    // kTube is missing from scan 1 and loses its memory, so its pause at 2 is not listed. kCloud
    // was listed at 1, so it stays as unknown when unreadable at 2 and keeps "Mix".
    runTracker("a tab missing from one scan",
        {
            {{reading(kTube, P::playing, "Song"), reading(kCloud, P::playing, "Mix")},
             0,
             {{kTubeID, S::playing, "Song", "www.youtube.com"}, {kCloudID, S::playing, "Mix", "soundcloud.com"}}},
            {{reading(kCloud, P::paused)}, 1, {{kCloudID, S::paused, "Mix", "soundcloud.com"}}},
            {{reading(kTube, P::paused), reading(kCloud, P::unreadable)},
             2,
             {{kCloudID, S::unknown, "Mix", "soundcloud.com"}}},
        });
    // The output follows the order of the readings, so cloud comes first here.
    runTracker("order follows the readings", {
                                          {{reading(kCloud, P::playing), reading(kTube, P::playing)},
                                           0,
                                           {{kCloudID, S::playing, "soundcloud.com", "soundcloud.com"},
                                            {kTubeID, S::playing, "www.youtube.com", "www.youtube.com"}}},
                                      });
}

TEST(SafariTabTrackerTest, EmptyScanAndReset) {
    SafariTabTracker tracker(600);
    EXPECT_TRUE(tracker.update({}, kT0).empty());
    EXPECT_EQ(tracker.update({reading(kTube, P::playing, "Song")}, trackerTime(1)).size(), 1u);
    // reset forgets every tab but keeps the retention. The pause and unreadable readings that
    // follow find no history and list nothing.
    tracker.reset();
    EXPECT_EQ(tracker.retention(), 600);
    EXPECT_TRUE(tracker.update({reading(kTube, P::paused, "Song")}, trackerTime(2)).empty());
    EXPECT_TRUE(tracker.update({reading(kTube, P::unreadable)}, trackerTime(3)).empty());

    // An empty scan drops everything: the next pause is not listed.
    EXPECT_EQ(tracker.update({reading(kTube, P::playing, "Song")}, trackerTime(4)).size(), 1u);
    // The empty scan removes kTube's memory like any absent tab, so the pause at 6 finds no
    // last-playing time.
    EXPECT_TRUE(tracker.update({}, trackerTime(5)).empty());
    EXPECT_TRUE(tracker.update({reading(kTube, P::paused, "Song")}, trackerTime(6)).empty());
}

}  // namespace
}  // namespace kelo
