/*
 * Table tests for MediaCommandPlanner::resolve, the user notices of MediaControlResult and
 * MediaSourceMapper::appSource. Each row is built with a small helper and checked on its own
 * against one expected result.
 */
#include "core/music/MediaCommand.hpp"
#include "core/music/MediaControlResult.hpp"
#include "core/music/MediaSourceMapper.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Caps = std::set<MediaCapability>;
constexpr auto playing = MediaPlaybackState::playing;
constexpr auto paused = MediaPlaybackState::paused;
constexpr auto unknown = MediaPlaybackState::unknown;
constexpr auto kPlay = MediaCapability::play;
constexpr auto kPause = MediaCapability::pause;

// Only state and capabilities vary between cases; the id is fixed because resolve does not read
// it.
MediaSource source(MediaPlaybackState state, Caps capabilities) {
    MediaSource s;
    s.id = "system:org.videolan.vlc";
    s.state = state;
    s.capabilities = std::move(capabilities);
    return s;
}

TEST(MediaCommandPlannerTest, FitsTheCommandToWhatTheSourceTakes) {
    struct Case {
        MediaCommand requested;
        MediaPlaybackState state;
        Caps capabilities;
        std::optional<MediaCommand> expected;
    };
    // A command the capabilities don't list gives nothing, whatever the state: for example play on
    // a source with only pause, or pause on one with only play.
    const Case cases[] = {
        {MediaCommand::play, paused, {kPlay}, MediaCommand::play},
        {MediaCommand::play, playing, {kPause}, std::nullopt},
        {MediaCommand::pause, playing, {kPause}, MediaCommand::pause},
        {MediaCommand::pause, unknown, {kPlay}, std::nullopt},
        // A toggle turns into the one command that changes the known state.
        {MediaCommand::togglePlayPause, playing, {kPlay, kPause}, MediaCommand::pause},
        {MediaCommand::togglePlayPause, playing, {kPlay}, std::nullopt},
        {MediaCommand::togglePlayPause, paused, {kPlay, kPause}, MediaCommand::play},
        {MediaCommand::togglePlayPause, paused, {kPause}, std::nullopt},
        // An unknown state keeps the toggle, and needs both halves.
        {MediaCommand::togglePlayPause, unknown, {kPlay, kPause}, MediaCommand::togglePlayPause},
        {MediaCommand::togglePlayPause, unknown, {kPlay}, std::nullopt},
        {MediaCommand::next, playing, {MediaCapability::next}, MediaCommand::next},
        {MediaCommand::next, playing, {kPlay, kPause, MediaCapability::previous}, std::nullopt},
        {MediaCommand::previous, paused, {MediaCapability::previous}, MediaCommand::previous},
        {MediaCommand::previous, paused, {kPlay, kPause, MediaCapability::next}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaCommandPlanner::resolve(c.requested, source(c.state, c.capabilities)), c.expected)
            << toString(c.requested) << " on " << toString(c.state);
    }
}

TEST(MediaControlResultTest, NoticesNameTheSource) {
    struct Case {
        MediaControlResult result;
        std::optional<std::string> expected;
    };
    // A failed code is printed as a plain integer with its sign, so -1708 and 8 both appear as
    // given; ok alone gives no notice.
    const Case cases[] = {
        {MediaControlResult::ok(), std::nullopt},
        {MediaControlResult::blocked("a aba não tem mídia"), "Safari: a aba não tem mídia"},
        {MediaControlResult::failed(-1708), "Não consegui enviar o comando a Safari (erro -1708)."},
        {MediaControlResult::failed(8), "Não consegui enviar o comando a Safari (erro 8)."},
        {MediaControlResult::unsupported(), "Safari não aceita esse comando."},
        {MediaControlResult::notRunning(), "Safari não está aberto."},
        {MediaControlResult::needsPermission(), "Para controlar Safari, libere a Automação e toque de novo."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.userMessage("Safari"), c.expected);
    // Equality compares the code and the reason, not only the kind.
    EXPECT_NE(MediaControlResult::failed(1), MediaControlResult::failed(2));
    EXPECT_NE(MediaControlResult::blocked("a"), MediaControlResult::blocked("b"));
}

// Title and artist are fixed, so each case differs only in play state and duration.
NowPlayingTrack track(bool playing, std::optional<double> duration) {
    NowPlayingTrack t;
    t.title = "Wave";
    t.artist = "Tom Jobim";
    t.isPlaying = playing;
    t.duration = duration;
    return t;
}

TEST(MediaSourceMapperTest, AppPlayersTakeTheirCommandsAndOthersNone) {
    using Cap = MediaCapability;
    struct Case {
        std::string bundleID;
        std::optional<double> duration;
        MediaSourceKind kind;
        std::string origin;
        Caps capabilities;
    };
    // Seek appears only with a duration above zero: 200.0 and 1.0 add it, while no duration and
    // 0.0 do not. The two known bundle IDs get play, pause and next; an unlisted one maps to
    // generic with no capabilities.
    const Case cases[] = {
        {"com.spotify.client", 200.0, MediaSourceKind::spotify, "Spotify", {kPlay, kPause, Cap::next, Cap::seek}},
        {"com.spotify.client", std::nullopt, MediaSourceKind::spotify, "Spotify", {kPlay, kPause, Cap::next}},
        {"com.spotify.client", 0.0, MediaSourceKind::spotify, "Spotify", {kPlay, kPause, Cap::next}},
        {"com.apple.Music", 1.0, MediaSourceKind::music, "Música", {kPlay, kPause, Cap::next, Cap::seek}},
        {"org.videolan.vlc", 200.0, MediaSourceKind::generic, "Outro player (experimental)", {}},
    };
    // Every mapped source carries the bundle ID as its id and the track's title and artist as
    // title and subtitle. It leaves bundleID empty and never offers previous.
    for (const Case& c : cases) {
        const MediaSource s = MediaSourceMapper::appSource(track(true, c.duration), c.bundleID);
        EXPECT_EQ(s.id, c.bundleID);
        EXPECT_EQ(s.kind, c.kind) << c.bundleID;
        EXPECT_EQ(s.originName, c.origin);
        EXPECT_EQ(s.capabilities, c.capabilities) << c.bundleID;
        EXPECT_EQ(s.title, "Wave");
        EXPECT_EQ(s.subtitle, "Tom Jobim");
        EXPECT_EQ(s.bundleID, std::nullopt);
        EXPECT_FALSE(s.can(Cap::previous));
    }
    // The state follows the track's isPlaying: true gives playing, and false gives paused.
    EXPECT_EQ(MediaSourceMapper::appSource(track(true, 1.0), "com.apple.Music").state, playing);
    EXPECT_EQ(MediaSourceMapper::appSource(track(false, 1.0), "com.apple.Music").state, paused);
}

}  // namespace
}  // namespace kelo
