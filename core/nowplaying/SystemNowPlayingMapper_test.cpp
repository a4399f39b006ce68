/*
 * Tests mapping a state to a source, the id helpers, a state's track, the display-name table and
 * the control policy. The sample state sets every field to a distinct value, so any copied field
 * can be checked.
 */
#include "core/nowplaying/SystemNowPlayingMapper.hpp"

#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Capabilities = std::set<MediaCapability>;

// bundleID is an instance id under its parent, so the cases can show which of the two ids gets
// elected.
SystemNowPlayingState sampleState() {
    SystemNowPlayingState state;
    state.bundleID = "org.mozilla.firefox.instance123";
    state.parentBundleID = "org.mozilla.firefox";
    state.title = "Video";
    state.artist = "Channel";
    state.album = "Album";
    state.isPlaying = true;
    state.duration = 215;
    state.elapsedAtReference = 12.5;
    state.referenceDate = Date(std::chrono::seconds(1'700'000'000));
    state.playbackRate = 1.5;
    state.artworkData = Bytes{1, 2, 3};
    state.artworkMimeType = "image/png";
    state.uniqueID = "/org/mpris/MediaPlayer2/track/7";
    return state;
}

TEST(SystemNowPlayingMapperTest, SourceOfTheElectedApplication) {
    const auto state = sampleState();
    const MediaSource source = SystemNowPlayingMapper::source(state, 0);
    EXPECT_EQ(source.id, "system:org.mozilla.firefox");
    EXPECT_EQ(source.kind, MediaSourceKind::systemNowPlaying);
    EXPECT_EQ(source.title, "Video");
    EXPECT_EQ(source.subtitle, "Channel");
    // The name comes from the parent id, which is elected over the instance id.
    EXPECT_EQ(source.originName, "Firefox (Now Playing)");
    EXPECT_EQ(source.state, MediaPlaybackState::playing);
    EXPECT_EQ(source.capabilities, (Capabilities{MediaCapability::play, MediaCapability::pause, MediaCapability::next,
                                                 MediaCapability::previous}));
    // The source's bundleID is the elected id, not the state's raw bundleID.
    EXPECT_EQ(source.bundleID, "org.mozilla.firefox");
    EXPECT_EQ(source.parentBundleID, "org.mozilla.firefox");
    // host is never set for a system source.
    EXPECT_EQ(source.host, std::nullopt);

    auto paused = state;
    paused.isPlaying = false;
    paused.parentBundleID = "";  // an empty parent names nobody
    // One send failure empties the capabilities. The empty parent makes the instance id the
    // elected id, and its display name is its last dot-separated part.
    const MediaSource own = SystemNowPlayingMapper::source(paused, 1);
    EXPECT_EQ(own.id, "system:org.mozilla.firefox.instance123");
    EXPECT_EQ(own.originName, "instance123 (Now Playing)");
    EXPECT_EQ(own.state, MediaPlaybackState::paused);
    EXPECT_TRUE(own.capabilities.empty());
    EXPECT_EQ(own.bundleID, "org.mozilla.firefox.instance123");
    EXPECT_EQ(own.parentBundleID, "");

    // A parent that is absent, rather than empty, stays absent on the source.
    paused.parentBundleID.reset();
    EXPECT_EQ(SystemNowPlayingMapper::source(paused, 0).parentBundleID, std::nullopt);
}

TEST(SystemNowPlayingMapperTest, Identifiers) {
    EXPECT_EQ(SystemNowPlayingMapper::sourceID("com.spotify.client"), "system:com.spotify.client");
    EXPECT_TRUE(SystemNowPlayingMapper::isSystemID("system:x"));
    // The bare prefix matches, and the match is case-sensitive.
    EXPECT_TRUE(SystemNowPlayingMapper::isSystemID("system:"));
    EXPECT_FALSE(SystemNowPlayingMapper::isSystemID("System:x"));
    EXPECT_FALSE(SystemNowPlayingMapper::isSystemID("safari:1:2:host"));
}

TEST(SystemNowPlayingMapperTest, TrackOfAState) {
    const auto state = sampleState();
    // The track copies the state's fields, takes the elected id as sourceBundleID and leaves
    // artworkURL unset.
    const NowPlayingTrack track = state.track();
    EXPECT_EQ(track.title, "Video");
    EXPECT_EQ(track.artist, "Channel");
    EXPECT_EQ(track.album, "Album");
    EXPECT_EQ(track.duration, 215);
    EXPECT_TRUE(track.isPlaying);
    EXPECT_EQ(track.elapsedAtReference, 12.5);
    EXPECT_EQ(track.referenceDate, state.referenceDate);
    EXPECT_EQ(track.playbackRate, 1.5);
    EXPECT_EQ(track.sourceBundleID, "org.mozilla.firefox");
    EXPECT_EQ(track.artworkData, (Bytes{1, 2, 3}));
    EXPECT_EQ(track.trackID, "/org/mpris/MediaPlayer2/track/7");
    EXPECT_EQ(track.artworkURL, std::nullopt);

    auto noLength = state;
    noLength.duration = 0;  // a state built in code: still never a zero duration on the track
    EXPECT_EQ(noLength.track().duration, std::nullopt);
}

// Known ids map through an exact, case-sensitive table. Other ids give their last non-empty
// dot-separated part ("com.example." gives "example"), and ids with no such part, such as "" and
// "...", come back unchanged.
TEST(SystemNowPlayingAppNamesTest, DisplayNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"com.apple.Music", "Música"},
        {"com.spotify.client", "Spotify"},
        {"company.thebrowser.Browser", "Arc"},
        {"com.google.Chrome.canary", "Chrome Canary"},
        {"com.colliderli.iina", "IINA"},
        {"com.apple.music", "music"},  // exact, case-sensitive
        {"com.example.Player", "Player"},
        {"com.example.", "example"},
        {"org.mpris.MediaPlayer2.mpv", "mpv"},
        {"mpv", "mpv"},
        {"", ""},
        {"...", "..."},
        {".x.", "x"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(SystemNowPlayingAppNames::displayName(id), name) << id;
}

// playpause, play and pause share one id chosen by isPlaying (1 while playing, 0 otherwise). The
// track verbs get fixed ids, and any other verb, including a wrong case, gets none. Zero or
// negative failures give four controls without seek; one failure gives none.
TEST(SystemNowPlayingControlPolicyTest, CommandNumbersCapabilitiesAndNotes) {
    using namespace SystemNowPlayingControlPolicy;
    const struct {
        const char* verb;
        bool isPlaying;
        std::optional<int> id;
    } cases[] = {
        {"playpause", true, 1}, {"playpause", false, 0}, {"play", true, 1},         {"play", false, 0},
        {"pause", true, 1},     {"pause", false, 0},     {"next track", false, 4},  {"previous track", true, 5},
        {"stop", true, {}},     {"", false, {}},         {"Next Track", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(commandID(c.verb, c.isPlaying), c.id) << c.verb;
    EXPECT_EQ(sendCommandID(true), 1);
    EXPECT_EQ(sendCommandID(false), 0);
    EXPECT_EQ(capabilities(-1).size(), 4u);
    EXPECT_FALSE(capabilities(0).count(MediaCapability::seek));
    EXPECT_TRUE(capabilities(1).empty());
    EXPECT_EQ(note(0), "vai para o player eleito pelo Now Playing do sistema (MPRIS)");
    EXPECT_EQ(note(1), "controle indisponível para esta fonte");
}

}  // namespace
}  // namespace kelo
